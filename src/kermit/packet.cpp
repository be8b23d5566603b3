// Kermit packets: layout, block checks 1-3, Send-Init fields, control/8th-bit prefixes, repeats.
#include "kermit/packet.h"

#include <algorithm>

// Turns packets into the bytes sent on a line and back, and settles the options two sides use. On
// the way out, EncodeData fills a data field with prefixed bytes and EncodePacket frames it with a
// length and a block check. On the way in, TakePacket cuts one packet from the received bytes and
// tests its check, and DecodeData undoes the prefixes. DecodeInit and the Agreed functions supply
// the values for the prefixes, which both directions must share. The functions keep no state
// between calls; unfinished input stays in the caller's pending buffer.
uint16_t KermitCrc(const uint8_t* bytes, size_t count)
{
    unsigned crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    return static_cast<uint16_t>(crc);
}

KermitBytes BlockCheck(int type, const uint8_t* bytes, size_t count)
{
    if (type == 3) {
        unsigned crc = KermitCrc(bytes, count);
        // The 16 bits go out as 4, 6 and 6, high bits first: 0xABCD gives 10, 47 and 13, sent as
        // '*', 'O' and '-'.
        return {ToChar(static_cast<int>((crc >> 12) & 0x0F)), ToChar(static_cast<int>((crc >> 6) & 0x3F)),
                ToChar(static_cast<int>(crc & 0x3F))};
    }
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    if (type == 2)
        return {ToChar(static_cast<int>((sum >> 6) & 0x3F)), ToChar(static_cast<int>(sum & 0x3F))};
    // Bits 6 and 7 of the sum are folded into the low six, so that they count too: a sum of 197
    // adds 3, and 200 & 63 leaves 8, sent as '('.
    return {ToChar(static_cast<int>((sum + ((sum & 0xC0) >> 6)) & 0x3F))};
}

KermitBytes EncodePacket(const KermitPacket& packet, int checkType, uint8_t endOfLine)
{
    KermitBytes bytes;
    bytes.reserve(packet.Data.size() + 8);
    bytes.push_back(KermitMark);
    // The length counts everything after itself except the end-of-line byte: 10 data bytes with a
    // type-3 check give 15, sent as '/'. The caller must keep the data short enough for the sum to
    // stay within 94.
    bytes.push_back(ToChar(static_cast<int>(packet.Data.size()) + 2 + checkType));
    bytes.push_back(ToChar(packet.Sequence & 63));
    bytes.push_back(packet.Type);
    bytes.insert(bytes.end(), packet.Data.begin(), packet.Data.end());
    // The check starts at the length character; the mark is left out.
    KermitBytes check = BlockCheck(checkType, bytes.data() + 1, bytes.size() - 1);
    bytes.insert(bytes.end(), check.begin(), check.end());
    bytes.push_back(endOfLine);
    return bytes;
}

namespace {

// True when the packet's check, of the given type, is right.
bool CheckMatches(const KermitBytes& body, int type)
{
    // body: length, sequence, type, data and check characters.
    size_t checkLength = static_cast<size_t>(type);
    // A length of 3 passes TakePacket but is too short for a type-3 check; without this test the
    // subtraction below would reach into the header or wrap around.
    if (body.size() < 3 + checkLength)
        return false;
    KermitBytes check = BlockCheck(type, body.data(), body.size() - checkLength);
    return std::equal(check.begin(), check.end(), body.end() - static_cast<long>(checkLength));
}

}   // namespace

PacketRead TakePacket(KermitBytes& pending, int checkType, KermitPacket& packet)
{
    // With no mark at all, everything pending is dropped.
    auto mark = std::find(pending.begin(), pending.end(), KermitMark);
    pending.erase(pending.begin(), mark);
    if (pending.size() < 2)
        return PacketRead::Incomplete;
    int length = UnChar(pending[1]);
    // A mark inside the packet means bytes were lost: the packet ends there, and a new one may
    // start at that mark. Data may hold other control characters and bytes with the 8th bit set
    // (senders leave some unprefixed), but never a mark.
    // C-Kermit, told 94, sends a length of 95 (DEL) with a type-3 check: that is taken too.
    if (length < 3 || length > KermitLongestPacket + 1) {
        // Only the mark goes, so the next call searches the bytes behind it for another one.
        pending.erase(pending.begin(), pending.begin() + 1);
        return PacketRead::Bad;
    }
    // This scan runs before the test for completeness, so a packet cut short by a new mark is
    // reported at once instead of swallowing the start of the next one.
    for (size_t i = 1; i < pending.size() && i < static_cast<size_t>(length) + 2; ++i) {
        if (pending[i] == KermitMark) {
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(i));
            return PacketRead::Bad;
        }
    }
    if (pending.size() < static_cast<size_t>(length) + 2)
        return PacketRead::Incomplete;
    KermitBytes body(pending.begin() + 1, pending.begin() + length + 2);
    pending.erase(pending.begin(), pending.begin() + length + 2);
    uint8_t type = body[2];
    int used = checkType;
    if (!CheckMatches(body, used)) {
        bool outside = type == 'S' || type == 'I' || type == 'R' || type == 'E';
        if (!outside || checkType == 1 || !CheckMatches(body, 1))
            return PacketRead::Bad;
        used = 1;
    }
    packet.Sequence = UnChar(body[1]);
    packet.Type = type;
    packet.Data.assign(body.begin() + 3, body.end() - used);
    // The fields are already filled in here even when the result is Bad, so they count only after
    // Good.
    return packet.Sequence <= 63 ? PacketRead::Good : PacketRead::Bad;
}

KermitBytes EncodeInit(const KermitInit& init)
{
    // The order is the protocol: DecodeInit reads each field by its position. The pad character
    // goes through Ctl to be printable, 0 becoming '@'.
    return {ToChar(init.MaxLength),
            ToChar(init.TimeoutSeconds),
            ToChar(init.Padding),
            Ctl(init.PadChar),
            ToChar(init.EndOfLine),
            init.ControlPrefix,
            init.EighthBit,
            static_cast<uint8_t>('0' + init.CheckType),
            init.Repeat};
}

KermitInit DecodeInit(const KermitBytes& data)
{
    KermitInit init;
    // A space counts as a missing field, so the default stays.
    auto field = [&](size_t i) {
        return i < data.size() && data[i] != ' ' ? std::optional<uint8_t>(data[i]) : std::nullopt;
    };
    if (auto c = field(0))
        init.MaxLength = std::clamp(UnChar(*c), KermitShortestPacket, KermitLongestPacket);
    if (auto c = field(1))
        init.TimeoutSeconds = std::clamp(UnChar(*c), 0, 94);
    if (auto c = field(2))
        init.Padding = std::clamp(UnChar(*c), 0, 94);
    if (auto c = field(3))
        init.PadChar = Ctl(*c);
    if (auto c = field(4))
        init.EndOfLine = static_cast<uint8_t>(UnChar(*c) >= 1 && UnChar(*c) < 32 ? UnChar(*c) : 13);
    if (auto c = field(5))
        init.ControlPrefix = (*c > 32 && *c < 63) || (*c > 95 && *c < 127) ? *c : '#';
    // A peer that leaves this field out gets 'N', not the struct's 'Y', so no 8th-bit prefix is
    // agreed with it.
    init.EighthBit = field(6).value_or('N');
    if (auto c = field(7))
        init.CheckType = *c >= '1' && *c <= '3' ? *c - '0' : 1;
    init.Repeat = field(8).value_or(' ');
    return init;
}

namespace {

// A prefix character that a side may name: printable, not a letter or digit.
bool IsPrefixChar(uint8_t c)
{
    return (c > 32 && c < 63) || (c > 95 && c < 127);
}

}   // namespace

uint8_t AgreedEighthBit(uint8_t mine, uint8_t theirs)
{
    // '&' against 'Y' or '&' gives '&'; two different prefixes give 0.
    if (IsPrefixChar(mine) && (theirs == 'Y' || theirs == mine))
        return mine;
    if (IsPrefixChar(theirs) && mine == 'Y')
        return theirs;
    return 0;
}

uint8_t AgreedRepeat(uint8_t mine, uint8_t theirs)
{
    return IsPrefixChar(mine) && mine == theirs ? mine : 0;
}

namespace {

// The characters of one byte, without a repeat count.
void EncodeByte(uint8_t byte, const KermitPrefixes& prefixes, uint8_t* out, size_t& length)
{
    length = 0;
    if (prefixes.EighthBit != 0 && (byte & 0x80) != 0) {
        out[length++] = prefixes.EighthBit;
        byte &= 0x7F;
    }
    // The 8th bit is ignored for this choice, as it may still be set when no prefix for it is in
    // force. With '&' and '#', 0x8D becomes "&#M", the longest form, three characters.
    uint8_t low = byte & 0x7F;
    if (low < 32 || low == 127) {
        out[length++] = prefixes.Control;
        byte = Ctl(byte);
    } else if (low == prefixes.Control || (prefixes.EighthBit != 0 && low == prefixes.EighthBit) ||
               (prefixes.Repeat != 0 && low == prefixes.Repeat)) {
        out[length++] = prefixes.Control;
    }
    out[length++] = byte;
}

}   // namespace

size_t EncodeData(const uint8_t* bytes, size_t count, size_t position, size_t room, const KermitPrefixes& prefixes,
                  KermitBytes& field)
{
    field.clear();
    size_t start = position;
    while (position < count) {
        uint8_t one[3];
        size_t length = 0;
        EncodeByte(bytes[position], prefixes, one, length);
        size_t run = 1;
        if (prefixes.Repeat != 0)
            while (run < 94 && position + run < count && bytes[position + run] == bytes[position])
                ++run;
        // A count must save room: three 'A's stay as they are (3 against 3), four become "~$A".
        bool repeat = run > 1 && 2 + length < run * length;
        size_t needed = repeat ? 2 + length : length;
        // Any single step needs at most 5 characters, so a smaller room may return 0 with bytes
        // left.
        if (field.size() + needed > room)
            break;
        if (repeat) {
            field.push_back(prefixes.Repeat);
            field.push_back(ToChar(static_cast<int>(run)));
        } else {
            run = 1;
        }
        field.insert(field.end(), one, one + length);
        position += run;
    }
    return position - start;
}

bool DecodeData(const KermitBytes& field, const KermitPrefixes& prefixes, KermitBytes& bytes)
{
    size_t i = 0;
    while (i < field.size()) {
        int count = 1;
        uint8_t c = field[i++];
        if (prefixes.Repeat != 0 && c == prefixes.Repeat) {
            if (i >= field.size())
                return false;
            count = UnChar(field[i++]);
            if (i >= field.size())
                return false;
            c = field[i++];
        }
        uint8_t high = 0;
        if (prefixes.EighthBit != 0 && c == prefixes.EighthBit) {
            if (i >= field.size())
                return false;
            high = 0x80;
            c = field[i++];
        }
        if (c == prefixes.Control) {
            if (i >= field.size())
                return false;
            c = field[i++];
            uint8_t low = c & 0x7F;
            // Only 63 to 95 stand for control characters; anything else, such as a quoted prefix
            // in "##", is meant literally.
            if (low > 62 && low < 96)
                c = Ctl(c);
        }
        // A count below zero, from a character under a space, adds nothing rather than turning
        // into a huge size.
        bytes.insert(bytes.end(), static_cast<size_t>(std::max(count, 0)), static_cast<uint8_t>(c | high));
    }
    return true;
}
