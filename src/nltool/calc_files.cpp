// The calculator's document and font files for the tool: their kinds, and what the editor's
// reader does to a document file beyond reading its lines.
#include "nltool/calc_files.h"

#include <algorithm>

#include "formats/encoding.h"

namespace {

constexpr size_t TextOffset = 18;   // header, program prologue and length field before the text

}   // namespace

bool IsDocumentFile(const std::vector<uint8_t>& bytes)
{
    return ParseDocumentBytes(bytes).Ok;
}

bool IsFontFile(const std::vector<uint8_t>& bytes)
{
    return ParseFontBytes(bytes).Ok;
}

DocumentReading ReadingOf(const std::vector<uint8_t>& bytes)
{
    DocumentReading reading;
    auto byte = [&bytes](size_t at) { return at < bytes.size() ? bytes[at] : PastEndByte; };
    uint8_t nibbles[5] = {HighNibble(byte(15)), LowNibble(byte(16)), HighNibble(byte(16)), LowNibble(byte(17)),
                          HighNibble(byte(17))};
    reading.StringLength = std::max((static_cast<int32_t>(Field5FromNibbles(nibbles)) + 1) / 2 - 3, 0);
    const size_t end = TextOffset + static_cast<size_t>(reading.StringLength);
    reading.MissingBytes = end > bytes.size() ? static_cast<int32_t>(end - std::max(bytes.size(), TextOffset)) : 0;
    reading.BytesAfterText = bytes.size() > end ? static_cast<int32_t>(bytes.size() - end) : 0;
    // Every byte 10 ends a line (a mark never takes it); a mark is byte 11 and B, U or I.
    int characters = 0, lines = 0;
    auto endLine = [&]() {
        int extra = characters > 0 ? (characters - 1) / MaxColumns : 0;
        reading.WrappedLines += extra;
        lines += 1 + extra;
        characters = 0;
    };
    for (size_t at = TextOffset; at < end; ++at) {
        uint8_t b = byte(at);
        if (b == LineEndByte) {
            endLine();
        } else if (b == MarkByte && at + 1 < end &&
                   (byte(at + 1) == 'B' || byte(at + 1) == 'U' || byte(at + 1) == 'I')) {
            ++at;
        } else {
            ++characters;
        }
    }
    if (characters > 0)
        endLine();
    reading.LinesPast496 = std::max(lines - MaxLines, 0);
    return reading;
}
