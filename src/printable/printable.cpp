// Names and file contents made safe to print in a message: control characters escaped, long values cut.
#include "printable/printable.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";   // U+2026
constexpr size_t MaxUnitBytes = 4;                      // the longest UTF-8 sequence

// One character of the output: a valid UTF-8 character of the text as it is, or one byte escaped.
struct Unit {
    size_t Offset;   // where it starts in the text
    size_t Length;   // its bytes in the text
    bool Escaped;    // shown as \xNN, one byte
};

// The length of the valid UTF-8 sequence at the start of text, 0 when it is not one.
size_t SequenceLength(std::string_view text)
{
    const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
        (lead == 0xF4 && byte(1) > 0x8F))
        return 0;
    return length;
}

bool IsControl(std::string_view character)
{
    const auto first = static_cast<uint8_t>(character[0]);
    if (character.size() == 1)
        return first < 0x20 || first == 0x7F;
    return character.size() == 2 && first == 0xC2 && static_cast<uint8_t>(character[1]) < 0xA0;
}

// The units of text from its start; at most count of them.
std::vector<Unit> UnitsOf(std::string_view text, size_t count)
{
    std::vector<Unit> units;
    size_t at = 0;
    while (at < text.size() && units.size() < count) {
        const size_t length = SequenceLength(text.substr(at, MaxUnitBytes));
        const bool escaped = length == 0 || IsControl(text.substr(at, length));
        if (escaped && length > 1)   // a control character of two bytes: each escaped
            for (size_t i = 0; i < length; ++i)
                units.push_back(Unit{at + i, 1, true});
        else
            units.push_back(Unit{at, length == 0 ? 1 : length, escaped});
        at += length == 0 ? 1 : length;
    }
    return units;
}

void Append(std::string& out, std::string_view text, const Unit& unit)
{
    if (!unit.Escaped) {
        out += text.substr(unit.Offset, unit.Length);
        return;
    }
    constexpr char Hex[] = "0123456789abcdef";
    const auto byte = static_cast<uint8_t>(text[unit.Offset]);
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
}

}   // namespace

std::string Printable(std::string_view text, size_t limit)
{
    if (limit == 0)
        limit = 1;
    // A unit takes at most 4 bytes of the text: the first limit + 1 units tell whether it must be cut.
    std::vector<Unit> units = UnitsOf(text, limit + 1);
    std::string out;
    if (units.size() <= limit) {
        for (const Unit& unit : units)
            Append(out, text, unit);
        return out;
    }
    // The start keeps two thirds, the end the rest: a name's end (its extension) stays in view.
    const size_t head = (limit - 1) * 2 / 3, tail = limit - 1 - head;
    for (size_t i = 0; i < head; ++i)
        Append(out, text, units[i]);
    out += Ellipsis;
    // The end's units, read from a piece of the text that holds them all: up to three bytes of a
    // character cut at the piece's start come before them and are left out with the rest.
    const size_t pieceSize = std::min(text.size(), tail * MaxUnitBytes + MaxUnitBytes - 1);
    const size_t pieceStart = text.size() - pieceSize;
    const std::string_view piece = text.substr(pieceStart);
    std::vector<Unit> end = UnitsOf(piece, piece.size());
    for (size_t i = end.size() - std::min(end.size(), tail); i < end.size(); ++i)
        Append(out, piece, end[i]);
    return out;
}
