// Calculator object encoding: the file header, the program and graphics constants, nibbles.
#include "formats/encoding.h"

#include <cstddef>

// Holds the fixed byte strings of calculator objects and converts between bytes, numbers and
// nibbles. A number becomes five nibbles, lowest first, and PackNibbles joins such a stream into
// bytes in the same order.
const std::array<uint8_t, 8> CalcHeader = {0x48, 0x50, 0x48, 0x50, 0x34, 0x38, 0x2D, 0x53};
const std::array<uint8_t, 7> ProgramPrologue = {0x9D, 0x2D, 0xE0, 0x61, 0x23, 0x2C, 0x2A};
const std::array<uint8_t, 11> ProgramEpilogue = {0x92, 0x2E, 0x00, 0x64, 0x00, 0x90, 0x63, 0x23, 0x2B, 0x31, 0x00};
const std::array<uint8_t, 10> GrobHeader = {0x1E, 0x2B, 0xF0, 0x00, 0x01, 0x00, 0x08, 0x80, 0x00, 0x00};

int16_t IntPower(int16_t base, int16_t exponent)
{
    int16_t result = 1;
    // An exponent of 0 or less skips the loop and gives 1.
    for (int16_t i = 1; i <= exponent; i++)
        result = static_cast<int16_t>(result * base);
    return result;
}

// Adds the weights 8, 4, 2 and 1 for each set bit of the four bits starting at bit 'first'.
static uint8_t NibbleAt(uint8_t b, int first)
{
    uint8_t value = 0;
    for (int16_t bit = 3; bit >= 0; bit--)
        if (b & (1 << (first + bit)))
            value = static_cast<uint8_t>(value + IntPower(2, bit));
    return value;
}

uint8_t LowNibble(uint8_t b)
{
    return NibbleAt(b, 0);
}

uint8_t HighNibble(uint8_t b)
{
    return NibbleAt(b, 4);
}

void Field5ToNibbles(uint32_t value, uint8_t nibbles[5])
{
    // 0x12345 gives 5, 4, 3, 2, 1. What is left above 20 bits is dropped, so a value past
    // Field5Max does not come back.
    for (int i = 0; i < 5; i++) {
        nibbles[i] = static_cast<uint8_t>(value % 16);
        value /= 16;
    }
}

uint32_t Field5FromNibbles(const uint8_t nibbles[5])
{
    uint32_t value = 0;
    for (int i = 4; i >= 0; i--)
        value = value * 16 + (nibbles[i] & 0x0F);
    return value;
}

std::vector<uint8_t> PackNibbles(const std::vector<uint8_t>& nibbles)
{
    // The size rounds up and the bytes start at 0, so 1, 2, 3 pack to 0x21, 0x03.
    std::vector<uint8_t> bytes((nibbles.size() + 1) / 2, 0);
    for (std::size_t i = 0; i < nibbles.size(); i++)
        bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] | (nibbles[i] & 0x0F) << (i % 2 ? 4 : 0));
    return bytes;
}
