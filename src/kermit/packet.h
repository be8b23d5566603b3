// Kermit packets: their layout, block checks, Send-Init fields and the prefixed data encoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using KermitBytes = std::vector<uint8_t>;

constexpr uint8_t KermitMark = 1;              // SOH, the first byte of every packet
constexpr int KermitShortestPacket = 10;       // the smallest packet length a peer may ask for
constexpr int KermitLongestPacket = 94;        // the largest length field of a short packet
constexpr uint8_t KermitControlPrefix = '#';   // the control prefix this side uses
constexpr uint8_t KermitEighthBitPrefix = '&';
constexpr uint8_t KermitRepeatPrefix = '~';

// A printable character for a number 0-94, and back.
constexpr uint8_t ToChar(int value)
{
    return static_cast<uint8_t>(value + 32);
}
constexpr int UnChar(uint8_t c)
{
    return c - 32;
}
// A control character for a printable one and back (flips bit 6).
constexpr uint8_t Ctl(uint8_t c)
{
    return static_cast<uint8_t>(c ^ 64);
}

// The CRC of a type-3 block check (CCITT, bits taken low first, starting at 0).
uint16_t KermitCrc(const uint8_t* bytes, size_t count);
// The block check of the given type (1, 2 or 3) over bytes, as the characters sent.
KermitBytes BlockCheck(int type, const uint8_t* bytes, size_t count);

// One packet as its fields.
struct KermitPacket {
    uint8_t Type = 0;   // 'S', 'F', 'D', 'Z', 'B', 'Y', 'N', 'E', 'R', 'A', 'X', 'I'
    int Sequence = 0;   // 0-63
    KermitBytes Data;   // the data field as sent (still prefixed)
};

// The bytes of a packet: mark, length, sequence, type, data, check, then the end-of-line byte.
KermitBytes EncodePacket(const KermitPacket& packet, int checkType, uint8_t endOfLine);

// What the reader made of the bytes up to a packet's end.
enum class PacketRead : uint8_t {
    Incomplete,   // more bytes are needed
    Good,         // a packet with a good check
    Bad,          // a packet that cannot be right: wrong check, cut short, a byte out of range
};
// Takes one packet from the front of pending: bytes before a mark are skipped, and the bytes of a
// complete packet (good or bad) are removed. A packet of type S, I, R or E whose check fails with
// checkType is tried with a type-1 check, as those come before or outside the agreed check.
PacketRead TakePacket(KermitBytes& pending, int checkType, KermitPacket& packet);

// The Send-Init fields, as this side offers them or as the peer sent them.
struct KermitInit {
    int MaxLength = KermitLongestPacket;   // the longest packet this side takes (length field)
    int TimeoutSeconds = 5;                // how long the other side waits for this one
    int Padding = 0;                       // pad characters wanted before each packet
    uint8_t PadChar = 0;                   // the pad character
    uint8_t EndOfLine = 13;                // the byte wanted after each packet
    uint8_t ControlPrefix = '#';           // the control prefix this side sends with
    uint8_t EighthBit = 'Y';               // 'Y' will if asked, 'N' will not, or the prefix wanted
    int CheckType = 1;                     // the block check proposed or accepted
    uint8_t Repeat = ' ';                  // the repeat prefix offered, ' ' for none
};
KermitBytes EncodeInit(const KermitInit& init);
// The fields of a Send-Init data field; missing fields take their defaults.
KermitInit DecodeInit(const KermitBytes& data);

// The prefixes in force on a link, after the Send-Init exchange.
struct KermitPrefixes {
    uint8_t Control = '#';   // the control prefix of the side sending the data
    uint8_t EighthBit = 0;   // the 8th-bit prefix, 0 when bytes go with their 8th bit
    uint8_t Repeat = 0;      // the repeat prefix, 0 when repeat counts are off
};
// The 8th-bit prefix both sides agree on (0 for none) given each one's field.
uint8_t AgreedEighthBit(uint8_t mine, uint8_t theirs);
// The repeat prefix both sides agree on (0 for none).
uint8_t AgreedRepeat(uint8_t mine, uint8_t theirs);

// Encodes bytes from position into a data field of at most room characters; returns how many
// bytes it took (never splitting a byte's prefixes).
size_t EncodeData(const uint8_t* bytes, size_t count, size_t position, size_t room, const KermitPrefixes& prefixes,
                  KermitBytes& field);
// Decodes a data field into bytes (appended); false when the field ends inside a prefix.
bool DecodeData(const KermitBytes& field, const KermitPrefixes& prefixes, KermitBytes& bytes);
