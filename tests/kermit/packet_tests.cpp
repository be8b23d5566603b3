// Tests of Kermit packets: block checks, packet reading, Send-Init fields and data prefixing.
#include <gtest/gtest.h>

#include "kermit/packet.h"

namespace {

// Text from a literal stops at its first zero byte, so cases that contain zeros list their bytes
// directly instead.
KermitBytes B(const std::string& text)
{
    return KermitBytes(text.begin(), text.end());
}

TEST(KermitCrc, MatchesTheKnownCheckValue)
{
    std::string text = "123456789";
    // 0x2189 is the check value commonly listed for this CRC over the digits 1 to 9. A different
    // start value or bit order would give another number.
    EXPECT_EQ(KermitCrc(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0x2189);
}

// Packets as C-Kermit and G-Kermit write them, one per block check.
struct WirePacket {
    const char* Name;      // the case
    KermitPacket Packet;   // the fields
    int Check;             // the block check
    std::string Wire;      // the bytes, from the mark to the end of line
};

class PacketOnTheWire : public testing::TestWithParam<WirePacket> {};

TEST_P(PacketOnTheWire, EncodesAndReadsBack)
{
    const WirePacket& c = GetParam();
    // For the NAK, '#' is length 3 (sequence, type and check) plus 32, and the blank is sequence
    // 0. The check sums 35 + 32 + 78 = 145, adds its top two bits (2) to get 147, keeps the low
    // six bits (19) and adds 32: '3'.
    KermitBytes bytes = EncodePacket(c.Packet, c.Check, 13);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.Wire);
    KermitPacket read;
    KermitBytes pending = bytes;
    ASSERT_EQ(TakePacket(pending, c.Check, read), PacketRead::Good);
    EXPECT_EQ(read.Type, c.Packet.Type);
    EXPECT_EQ(read.Sequence, c.Packet.Sequence);
    EXPECT_EQ(read.Data, c.Packet.Data);
    // TakePacket removes what it has read, up to the last check character; the carriage return
    // stays in the buffer.
    EXPECT_EQ(pending, KermitBytes{13});
}

// The type-1 check of the first packet is the protocol manual's example "^A# N3" (a NAK of 0); the
// type-2 sum and the CRC of the others were worked out apart from this code.
INSTANTIATE_TEST_SUITE_P(Kermit, PacketOnTheWire,
                         testing::Values(WirePacket{"NakType1", {'N', 0, {}}, 1, "\x01# N3\r"},
                                         WirePacket{"AckType2", {'Y', 5, {}}, 2, "\x01$%Y\"B\r"},
                                         WirePacket{"DataType3", {'D', 1, B("ab")}, 3, "\x01'!Dab)HK\r"}),
                         [](const auto& param) { return std::string(param.param.Name); });

// Faults a packet reader must see: each makes the packet bad, and a good packet after it is read.
struct DamagedPacket {
    const char* Name;   // the case
    // Changes the encoded packet in place, before it is joined to the noise and the good packet.
    std::function<void(KermitBytes&)> Damage;
};

class DamagedPackets : public testing::TestWithParam<DamagedPacket> {};

TEST_P(DamagedPackets, AreBadAndTheNextIsRead)
{
    // With check type 3 the bytes are: mark at 0, length at 1, sequence at 2, type at 3, "hello"
    // at 4 to 8, check at 9 to 11 and carriage return at 12. The damage functions rely on these
    // positions.
    KermitBytes first = EncodePacket({'D', 3, B("hello")}, 3, 13);
    GetParam().Damage(first);
    KermitBytes next = EncodePacket({'D', 4, B("world")}, 3, 13);
    KermitBytes pending = B("noise");
    pending.insert(pending.end(), first.begin(), first.end());
    pending.insert(pending.end(), next.begin(), next.end());
    KermitPacket packet;
    // The noise before the mark is passed over without a report of its own: the first call already
    // reports the damaged packet, and the second must deliver the good one.
    EXPECT_EQ(TakePacket(pending, 3, packet), PacketRead::Bad);
    PacketRead read = TakePacket(pending, 3, packet);
    EXPECT_EQ(read, PacketRead::Good);
    EXPECT_EQ(packet.Sequence, 4);
    EXPECT_EQ(packet.Data, B("world"));
}

// Length 2 is too short because sequence, type and a three-character check need 5. The cut packet
// keeps 4 of the 10 bytes its length promises; the next packet's bytes must not be used up to fill
// the gap.
INSTANTIATE_TEST_SUITE_P(Kermit, DamagedPackets,
                         testing::Values(DamagedPacket{"WrongCheck", [](KermitBytes& b) { b[b.size() - 2] ^= 1; }},
                                         DamagedPacket{"ChangedData", [](KermitBytes& b) { b[5] = 'X'; }},
                                         DamagedPacket{"LostByte", [](KermitBytes& b) { b.erase(b.begin() + 6); }},
                                         DamagedPacket{"LengthTooShort", [](KermitBytes& b) { b[1] = ToChar(2); }},
                                         DamagedPacket{"EighthBitSet", [](KermitBytes& b) { b[6] |= 0x80; }},
                                         DamagedPacket{"CutBeforeNextMark", [](KermitBytes& b) { b.resize(6); }}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(TakePacket, TakesControlCharactersThatASenderLeftUnprefixed)
{
    // C-Kermit sends backspace, escape and bytes with the 8th bit as they are.
    KermitBytes pending = EncodePacket({'D', 2, {'H', 8, 0x1B, 0xF0, 0x80}}, 3, 13);
    KermitPacket packet;
    EXPECT_EQ(TakePacket(pending, 3, packet), PacketRead::Good);
    EXPECT_EQ(packet.Data, (KermitBytes{'H', 8, 0x1B, 0xF0, 0x80}));
}

TEST(TakePacket, TakesTheLength95ThatCKermitSends)
{
    // The length counts sequence, type, 90 data bytes and three check characters: 95. With 32
    // added it is 127, the byte 0x7F.
    KermitPacket long95{'D', 7, KermitBytes(95 - 5, 'a')};
    KermitBytes pending = EncodePacket(long95, 3, 13);
    ASSERT_EQ(pending[1], 0x7F);
    KermitPacket packet;
    EXPECT_EQ(TakePacket(pending, 3, packet), PacketRead::Good);
    // The first read consumed the buffer, so the packet is encoded again. Its length byte then
    // becomes 0x80, which stands for 96, one more than is accepted.
    pending = EncodePacket(long95, 3, 13);
    pending[1] = 0x7F + 1;
    EXPECT_EQ(TakePacket(pending, 3, packet), PacketRead::Bad);
}

TEST(TakePacket, WaitsForTheRestOfAPacket)
{
    KermitBytes whole = EncodePacket({'Y', 1, {}}, 1, 13);
    // Only mark, length and sequence have arrived. An incomplete packet must stay in the buffer,
    // since the rest is appended to it and the second call reads the whole.
    KermitBytes pending(whole.begin(), whole.begin() + 3);
    KermitPacket packet;
    EXPECT_EQ(TakePacket(pending, 1, packet), PacketRead::Incomplete);
    pending.insert(pending.end(), whole.begin() + 3, whole.end());
    EXPECT_EQ(TakePacket(pending, 1, packet), PacketRead::Good);
}

TEST(TakePacket, ReadsASendInitWithTheTypeOneCheckWhateverIsAgreed)
{
    // The Send-Init is what settles the check type, so it must be readable before both sides agree
    // on one. The data packet below gets no such exception: with a one-character check its length
    // is 4, too short for type 3.
    KermitBytes pending = EncodePacket({'S', 0, B("~* @-#Y3~")}, 1, 13);
    KermitPacket packet;
    EXPECT_EQ(TakePacket(pending, 3, packet), PacketRead::Good);
    pending = EncodePacket({'D', 0, B("x")}, 1, 13);
    EXPECT_EQ(TakePacket(pending, 3, packet), PacketRead::Bad);
}

TEST(SendInit, RoundTripsAndFillsMissingFields)
{
    KermitInit init;
    init.MaxLength = 90;
    init.TimeoutSeconds = 7;
    init.EighthBit = '&';
    init.CheckType = 3;
    init.Repeat = '~';
    KermitBytes data = EncodeInit(init);
    // Numbers are sent with 32 added: 90 becomes 'z' and 7 an apostrophe. The blank is no padding,
    // '-' is carriage return (13 + 32), and '@' is a zero byte with bit 6 flipped.
    EXPECT_EQ(std::string(data.begin(), data.end()), "z' @-#&3~");
    KermitInit back = DecodeInit(data);
    EXPECT_EQ(back.MaxLength, 90);
    EXPECT_EQ(back.TimeoutSeconds, 7);
    EXPECT_EQ(back.EighthBit, '&');
    EXPECT_EQ(back.CheckType, 3);
    EXPECT_EQ(back.Repeat, '~');
    // A basic peer sends only the first fields: no 8th-bit prefixing, type 1, no repeats.
    KermitInit basic = DecodeInit(B("H* @-#"));
    // 'H' is 72, and 72 - 32 = 40. The six fields end with the control prefix; the values checked
    // below are the ones filled in for the absent fields.
    EXPECT_EQ(basic.MaxLength, 40);
    EXPECT_EQ(basic.EighthBit, 'N');
    EXPECT_EQ(basic.CheckType, 1);
    EXPECT_EQ(basic.Repeat, ' ');
}

struct Agreement {
    const char* Name;   // the case
    uint8_t Mine, Theirs, Agreed;
};

class EighthBitAgreement : public testing::TestWithParam<Agreement> {};

TEST_P(EighthBitAgreement, FollowsTheRules)
{
    // 'Y' means willing, 'N' refuses, and another character asks for prefixing with that
    // character. A request holds if the other side is willing or asks for the same one; 0 means no
    // prefixing.
    EXPECT_EQ(AgreedEighthBit(GetParam().Mine, GetParam().Theirs), GetParam().Agreed);
}

INSTANTIATE_TEST_SUITE_P(
    Kermit, EighthBitAgreement,
    testing::Values(Agreement{"BothWillingNone", 'Y', 'Y', 0}, Agreement{"TheyAskIWill", 'Y', '&', '&'},
                    Agreement{"IAskTheyWill", '&', 'Y', '&'}, Agreement{"IAskTheyRefuse", '&', 'N', 0},
                    Agreement{"BothAskTheSame", '&', '&', '&'}, Agreement{"AskDifferent", '&', '`', 0}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(RepeatAgreement, NeedsTheSamePrefixOnBothSides)
{
    EXPECT_EQ(AgreedRepeat('~', '~'), '~');
    // A blank offers no repeats. Agreement is reported as 0, never as a blank, so two blanks do
    // not count as a common prefix.
    EXPECT_EQ(AgreedRepeat('~', ' '), 0);
    EXPECT_EQ(AgreedRepeat(' ', ' '), 0);
}

// Data fields: bytes, prefixes in force, and the field written.
struct DataCase {
    const char* Name;          // the case
    KermitBytes Bytes;         // the file's bytes
    KermitPrefixes Prefixes;   // in force
    std::string Field;         // the data field
};

class DataFields : public testing::TestWithParam<DataCase> {};

TEST_P(DataFields, EncodeAndDecode)
{
    const DataCase& c = GetParam();
    KermitBytes field;
    // The arguments after the size are the index to start from and the room in the field. The
    // result is the number of source bytes used, here all of them.
    EXPECT_EQ(EncodeData(c.Bytes.data(), c.Bytes.size(), 0, 94, c.Prefixes, field), c.Bytes.size());
    EXPECT_EQ(std::string(field.begin(), field.end()), c.Field);
    KermitBytes back;
    ASSERT_TRUE(DecodeData(field, c.Prefixes, back));
    EXPECT_EQ(back, c.Bytes);
}

// The members are the control, 8th-bit and repeat prefixes in that order; 0 switches one off.
const KermitPrefixes Plain{'#', 0, 0};
const KermitPrefixes All{'#', '&', '~'};

// A control byte is sent as '#' and the byte with bit 6 flipped: 13 becomes "#M", 127 "#?". A
// count is sent with 32 added, so five b's give "~%b"; two b's stay, as the prefixed form takes
// three characters. 94 is the largest count, so 100 x's are split into 94 and 6. Prefixes combine
// in the order repeat, 8th bit, control: four bytes 0x80 give "~$&#@".
INSTANTIATE_TEST_SUITE_P(
    Kermit, DataFields,
    testing::Values(DataCase{"Printable", B("HPHP48-E"), Plain, "HPHP48-E"},
                    DataCase{"Controls", {0, 13, 127, 'a'}, Plain, "#@#M#?a"},
                    DataCase{"ControlPrefixItself", B("#"), Plain, "##"},
                    DataCase{"EighthBitUnprefixed", {0xC1, 0x8D, 0xA3}, Plain, "\xC1#\xCD#\xA3"},
                    DataCase{"EighthBitPrefixed", {0xC1, 0x8D, '&'}, {'#', '&', 0}, "&A&#M#&"},
                    DataCase{"RepeatCount", B("abbbbbc"), {'#', 0, '~'}, "a~%bc"},
                    DataCase{"ShortRunStaysPlain", B("abbc"), {'#', 0, '~'}, "abbc"},
                    DataCase{"RepeatedControls", KermitBytes(10, 0), {'#', 0, '~'}, "~*#@"},
                    DataCase{"RepeatPrefixItself", B("~"), {'#', 0, '~'}, "#~"},
                    DataCase{"RunLongerThan94", KermitBytes(100, 'x'), {'#', 0, '~'}, "~~x~&x"},
                    DataCase{"EverythingAtOnce", {0x80, 0x80, 0x80, 0x80, '~', '&', '#'}, All, "~$&#@#~#&##"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(EncodeData, FillsTheRoomWithoutSplittingAPrefix)
{
    KermitBytes bytes{'a', 1, 'b'};
    KermitBytes field;
    // After 'a' one place is left, but the byte 1 needs two ("#A"), so encoding stops and reports
    // one byte used.
    EXPECT_EQ(EncodeData(bytes.data(), bytes.size(), 0, 2, Plain, field), 1u);
    EXPECT_EQ(field, B("a"));
    // Resuming at index 1, the result is 2, a count of bytes and not the index reached. The field
    // holds only the new text, without the earlier "a".
    EXPECT_EQ(EncodeData(bytes.data(), bytes.size(), 1, 3, Plain, field), 2u);
    EXPECT_EQ(field, B("#Ab"));
}

TEST(DecodeData, RefusesAFieldThatEndsInsideAPrefix)
{
    // In turn: a control prefix with nothing after it, a repeat prefix without its count, a count
    // without its character, and an 8th-bit prefix without its character.
    for (const char* field : {"a#", "~", "~%", "&"}) {
        KermitBytes bytes;
        EXPECT_FALSE(DecodeData(B(field), All, bytes)) << field;
    }
}

}   // namespace
