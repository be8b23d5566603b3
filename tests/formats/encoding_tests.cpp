// Tests of the calculator object encoding: constants, nibbles, powers, 5-nibble fields.
#include <gtest/gtest.h>

#include "formats/encoding.h"
#include "support/temp_dir.h"

// Pins the file format's building blocks to fixed values: whole byte strings, then the nibble and
// power helpers, and last the 5-nibble fields, first alone and then packed into bytes behind an
// odd nibble.
TEST(Encoding, ConstantsAreTheCalculatorByteStrings)
{
    auto bytes = [](auto array) { return std::vector<uint8_t>(array.begin(), array.end()); };
    EXPECT_EQ(bytes(CalcHeader), HexBytes("48 50 48 50 34 38 2D 53"));
    EXPECT_EQ(bytes(ProgramPrologue), HexBytes("9D 2D E0 61 23 2C 2A"));
    EXPECT_EQ(bytes(ProgramEpilogue), HexBytes("92 2E 00 64 00 90 63 23 2B 31 00"));
    EXPECT_EQ(bytes(GrobHeader), HexBytes("1E 2B F0 00 01 00 08 80 00 00"));
}

TEST(Encoding, NibblesSplitEveryByte)
{
    EXPECT_EQ(LowNibble(0x9D), 13);
    EXPECT_EQ(HighNibble(0x9D), 9);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b <= 255; b++) {
        uint8_t byte = static_cast<uint8_t>(b);
        ASSERT_EQ(16 * HighNibble(byte) + LowNibble(byte), b) << b;
        ASSERT_LE(HighNibble(byte), 15);
        ASSERT_LE(LowNibble(byte), 15);
    }
}

TEST(Encoding, IntPowerIsOneForExponentZeroOrBelow)
{
    struct Case {
        int16_t Base, Exponent, Result;
    };
    for (Case c : {Case{2, 0, 1}, Case{2, 3, 8}, Case{2, -1, 1}, Case{16, 3, 4096}, Case{-3, 3, -27}, Case{0, 0, 1}})
        EXPECT_EQ(IntPower(c.Base, c.Exponent), c.Result) << c.Base << "^" << c.Exponent;
}

TEST(Encoding, FiveNibbleFieldsLeastSignificantFirst)
{
    uint8_t nibbles[5];
    Field5ToNibbles(0x0D525, nibbles);
    // The value's hex digits 0 D 5 2 5 come out in reverse, the lowest first.
    EXPECT_EQ(std::vector<uint8_t>(nibbles, nibbles + 5), (std::vector<uint8_t>{5, 2, 5, 0xD, 0}));
    // 65536 is 0x10000, the smallest value that needs the fifth nibble.
    for (uint32_t v : {0u, 1u, 13u, 4111u, 54565u, 65536u, Field5Max}) {
        Field5ToNibbles(v, nibbles);
        EXPECT_EQ(Field5FromNibbles(nibbles), v);
    }
}

TEST(Encoding, FieldAfterAHalfByteSharesItsBytes)
{
    // Length 13 after the string prologue's last nibble 0.
    std::vector<uint8_t> stream(6, 0);
    // The stream's first nibble stays 0 and the field follows as D 0 0 0 0. Packing puts the
    // earlier nibble in the low half, so 0 and D make the byte D0.
    Field5ToNibbles(13, stream.data() + 1);
    EXPECT_EQ(PackNibbles(stream), HexBytes("D0 00 00"));
    // An odd nibble count ends with a fill nibble 0.
    EXPECT_EQ(PackNibbles({1, 2, 3}), HexBytes("21 03"));
}
