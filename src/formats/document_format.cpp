// The document file's bytes: reading them into a document with the reader's rules, and writing them.
#include "formats/document_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/byte_stream.h"
#include "formats/encoding.h"

namespace {

// The text as it is read: line after line, each line's characters side by side, so that a
// stretch of plain text is one copy. Turned into the document's column-major text at the end.
constexpr size_t RowWidth = 48;   // columns 1 to 44 at offsets 0 to 43, then 4 never shown
using TextRows = uint8_t[MaxLines + 1][RowWidth];

// Where the next character goes, and what the reading changed so far.
struct TextCursor {
    int Line = 1;           // line being filled, 1 to 496
    int Column = 1;         // next column, 1 to 45 (45: the line is full)
    int64_t Wrapped = 0;    // lines continued on the next one for being over 44 characters
    int64_t PastLast = 0;   // lines begun after line 496, each written over it
};

void NextLine(TextCursor& at)
{
    if (at.Line < MaxLines)
        at.Line++;
    else
        at.PastLast++;
    at.Column = 1;
}

// A character comes after column 44: the line goes on at the start of the next one.
void WrapLine(TextCursor& at)
{
    at.Wrapped++;
    NextLine(at);
}

void StoreChar(TextRows& rows, TextCursor& at, uint8_t character)
{
    if (at.Column > MaxColumns)
        WrapLine(at);
    rows[at.Line][at.Column - 1] = character;
    at.Column++;
}

bool IsControl(uint8_t b)
{
    return static_cast<uint8_t>(b - LineEndByte) <= MarkByte - LineEndByte;
}

// The offset of the first line end or mark among the count bytes, count when there is none;
// eight bytes at a time: a byte is 10 or 11 when it is 10 with its lowest bit cleared, and a word
// has a zero byte when subtracting one from every byte borrows into a byte whose top bit was
// clear. A borrow only runs upwards, so the lowest byte flagged is the first zero byte.
size_t FirstControl(const uint8_t* bytes, size_t count)
{
    constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            const uint64_t differ = (word & ~Ones) ^ (Ones * LineEndByte);
            const uint64_t zeros = (differ - Ones) & ~differ & Tops;
            if (zeros != 0)
                return i + size_t(std::countr_zero(zeros)) / 8;
        }
    while (i < count && !IsControl(bytes[i]))
        ++i;
    return i;
}

// Reads count text bytes from the file's bytes at text (the first inFile of them; the others
// read as 26) into rows and the document's line attributes; returns where the reading ended.
// A stretch of plain characters is copied a line's worth at a time. A line end goes to the next
// line, except as the last byte; a mark followed by B, I or U sets that attribute of the line
// being filled; any other mark, or a mark as the last byte, is a character, and the byte after
// it is read again on its own.
TextCursor ReadText(const uint8_t* text, size_t inFile, size_t count, TextRows& rows, DocumentBuffer& document)
{
    TextCursor at;
    size_t i = 0;
    while (i < count) {
        const uint8_t b = i < inFile ? text[i] : PastEndByte;
        if (!IsControl(b)) {
            if (at.Column > MaxColumns)
                WrapLine(at);
            size_t take = std::min(size_t(MaxColumns + 1 - at.Column), count - i);
            uint8_t* out = &rows[at.Line][at.Column - 1];
            if (i < inFile) {
                take = FirstControl(text + i, std::min(take, inFile - i));
                std::memcpy(out, text + i, take);
            } else {
                std::memset(out, PastEndByte, take);
            }
            at.Column += int(take);
            i += take;
            continue;
        }
        ++i;
        const bool last = i == count;
        if (b == LineEndByte) {
            if (last)
                at.Column = 1;
            else
                NextLine(at);
        } else if (last) {
            StoreChar(rows, at, MarkByte);
        } else {
            const uint8_t c = i < inFile ? text[i] : PastEndByte;
            ++i;
            if (c == 'B')
                document.Bold[at.Line] = 1;
            else if (c == 'I')
                document.Inverse[at.Line] = 1;
            else if (c == 'U')
                document.Underline[at.Line] = 1;
            else {
                StoreChar(rows, at, MarkByte);
                --i;
            }
        }
    }
    return at;
}

// Swaps the quarters of the two words of a round: the bytes of a's upper half of each block of
// 2 x shift bits change places with those of b's lower half.
void SwapQuarters(uint64_t& a, uint64_t& b, unsigned shift, uint64_t mask)
{
    const uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Swaps the bytes of eight words as the cells of an 8 x 8 table across its diagonal: byte j of word
// i becomes byte i of word j. Three rounds, each swapping the two off-diagonal quarters of every
// block of 2, 4 and 8 bytes square.
void TransposeBlock(uint64_t& w0, uint64_t& w1, uint64_t& w2, uint64_t& w3, uint64_t& w4, uint64_t& w5, uint64_t& w6,
                    uint64_t& w7)
{
    constexpr uint64_t Bytes = 0x00FF00FF00FF00FF, Pairs = 0x0000FFFF0000FFFF, Quads = 0x00000000FFFFFFFF;
    SwapQuarters(w0, w1, 8, Bytes);
    SwapQuarters(w2, w3, 8, Bytes);
    SwapQuarters(w4, w5, 8, Bytes);
    SwapQuarters(w6, w7, 8, Bytes);
    SwapQuarters(w0, w2, 16, Pairs);
    SwapQuarters(w1, w3, 16, Pairs);
    SwapQuarters(w4, w6, 16, Pairs);
    SwapQuarters(w5, w7, 16, Pairs);
    SwapQuarters(w0, w4, 32, Quads);
    SwapQuarters(w1, w5, 32, Quads);
    SwapQuarters(w2, w6, 32, Quads);
    SwapQuarters(w3, w7, 32, Quads);
}

uint64_t LoadWord(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Copies the characters read into the document's column-major text, eight lines by eight columns
// at a time: eight loads, a transpose in registers and eight stores instead of 64 stores one text
// row apart.
void StoreColumns(const TextRows& rows, DocumentBuffer& document)
{
    static_assert(MaxLines % 8 == 0 && RowWidth % 8 == 0 && RowWidth >= size_t(MaxColumns));
    if constexpr (std::endian::native != std::endian::little) {
        for (int16_t column = 1; column <= MaxColumns; ++column)
            for (int16_t line = 1; line <= MaxLines; ++line)
                document.Text[column][line] = rows[line][column - 1];
        return;
    }
    // The eight lines of a block are stored column by column; the last block has four columns.
    for (size_t line = 1; line <= size_t(MaxLines); line += 8)
        for (size_t first = 0; first < size_t(MaxColumns); first += 8) {
            uint64_t w[8] = {LoadWord(&rows[line][first]),     LoadWord(&rows[line + 1][first]),
                             LoadWord(&rows[line + 2][first]), LoadWord(&rows[line + 3][first]),
                             LoadWord(&rows[line + 4][first]), LoadWord(&rows[line + 5][first]),
                             LoadWord(&rows[line + 6][first]), LoadWord(&rows[line + 7][first])};
            TransposeBlock(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
            const size_t columns = std::min(size_t(8), size_t(MaxColumns) - first);
            for (size_t i = 0; i < columns; ++i)
                std::memcpy(&document.Text[first + i + 1][line], &w[i], 8);
        }
}

// Takes the header "HPHP48-", the version letter and the program prologue; false with the offset
// of the first byte that does not fit and why.
bool TakeHeaders(ByteStream& stream, size_t& offset, std::string& reason)
{
    if (!Matches(stream, CalcHeader, CalcSignatureLength, offset)) {
        reason = MissingReason(offset, stream.Bytes.size(), "HP 48 binary transfer header \"HPHP48-\"");
        return false;
    }
    Take(stream);   // the version letter, any
    if (!Matches(stream, ProgramPrologue, ProgramPrologue.size(), offset)) {
        reason = MissingReason(offset, stream.Bytes.size(), "calculator program after the header");
        return false;
    }
    return true;
}

// The first and last non-blank column of each line (0 for a blank line), index 0 unused.
struct LineExtents {
    int16_t First[MaxLines + 1];   // first non-blank column
    int16_t Last[MaxLines + 1];    // last non-blank column
};

// One pass over the text in its own order, column after column, eight lines at a time, instead
// of a walk along each line that jumps a whole column's length at every character.
LineExtents MeasureLines(const DocumentBuffer& document)
{
    static_assert(MaxLines % 8 == 0);
    constexpr uint64_t Blanks = 0x2020202020202020;
    LineExtents extents{};
    for (int16_t column = 1; column <= MaxColumns; ++column) {
        const uint8_t* text = document.Text[column];
        for (int first = 1; first <= MaxLines; first += 8) {
            if (LoadWord(text + first) == Blanks)
                continue;
            for (int line = first; line < first + 8; ++line)
                if (text[line] != ' ') {
                    if (extents.First[line] == 0)
                        extents.First[line] = column;
                    extents.Last[line] = column;
                }
        }
    }
    return extents;
}

}   // namespace

ParsedDocument ParseDocumentBytes(std::span<const uint8_t> bytes)
{
    // The result starts all zero; a refusal clears it, and a document read has every character
    // written by StoreColumns, so only its line attributes and the unused index 0 keep those
    // zeros, as a cleared document has them.
    ParsedDocument result;
    TextRows rows;
    std::memset(rows, ' ', sizeof rows);
    ByteStream stream{bytes};
    if (!TakeHeaders(stream, result.Offset, result.Reason)) {
        ClearDocument(result.Document);
        return result;
    }
    uint8_t length[3] = {Take(stream), Take(stream), Take(stream)};
    // The low nibble of the first byte closes the string prologue and is not looked at.
    uint8_t nibbles[5] = {HighNibble(length[0]), LowNibble(length[1]), HighNibble(length[1]), LowNibble(length[2]),
                          HighNibble(length[2])};
    DocumentReading& reading = result.Reading;
    reading.LengthField = Field5FromNibbles(nibbles);
    reading.StringLength = std::max((int64_t{reading.LengthField} + 1) / 2 - 3, int64_t{0});
    const size_t count = size_t(reading.StringLength);
    reading.TextEnd = stream.Next + count;
    const size_t inFile = stream.Next < bytes.size() ? std::min(bytes.size() - stream.Next, count) : 0;
    reading.MissingBytes = int64_t(count - inFile);
    reading.BytesAfterText = bytes.size() > reading.TextEnd ? int64_t(bytes.size() - reading.TextEnd) : 0;
    TextCursor at;
    if (count >= 1)
        at = ReadText(bytes.data() + std::min(stream.Next, bytes.size()), inFile, count, rows, result.Document);
    reading.WrappedLines = at.Wrapped;
    reading.LinesPast496 = at.PastLast;
    StoreColumns(rows, result.Document);
    result.Document.LastLine = static_cast<int16_t>(at.Line);
    result.Ok = true;
    return result;
}

bool IsDocumentFile(std::span<const uint8_t> bytes)
{
    ByteStream stream{bytes};
    size_t offset = 0;
    std::string reason;
    return TakeHeaders(stream, offset, reason);
}

std::vector<uint8_t> EncodeDocumentBytes(const DocumentBuffer& document)
{
    const LineExtents extents = MeasureLines(document);
    int16_t lastLine = MaxLines;
    while (lastLine >= 1 && extents.Last[lastLine] == 0)
        --lastLine;
    // Written through a pointer into room for the longest text: every line full, with all its
    // marks (2 for bold, 4 each for underline and inverse) and its line end.
    constexpr size_t LongestText = size_t(MaxLines) * (MaxColumns + 2 + 4 + 4 + 1);
    std::vector<uint8_t> bytes(CalcHeader.size() + ProgramPrologue.size() + 3 + LongestText + ProgramEpilogue.size());
    uint8_t* out = std::copy(CalcHeader.begin(), CalcHeader.end(), bytes.data());
    out = std::copy(ProgramPrologue.begin(), ProgramPrologue.end(), out);
    uint8_t* const length = out;
    out += 3;   // the string length, known once the text is written
    uint8_t* const text = out;
    const auto mark = [&out](uint8_t letter) {
        *out++ = MarkByte;
        *out++ = letter;
    };
    for (int16_t line = 1; line <= lastLine; line++) {
        const int16_t first = extents.First[line], last = extents.Last[line];
        if (last != 0) {
            if (document.Bold[line])
                mark('B');
            out = std::fill_n(out, first - 1, uint8_t{' '});
            if (document.Underline[line])
                mark('U');
            if (document.Inverse[line])
                mark('I');
            for (int16_t column = first; column <= last; column++)
                *out++ = document.Text[column][line];
            if (document.Underline[line])
                mark('U');
            if (document.Inverse[line])
                mark('I');
        }
        *out++ = LineEndByte;
    }
    // The string prologue's last nibble 0, then the 5-nibble string length: the text's bytes,
    // which are ContentLength's count, as nibbles with the length field's own five.
    std::vector<uint8_t> nibbles(6, 0);
    Field5ToNibbles(static_cast<uint32_t>(2 * (out - text) + 5), nibbles.data() + 1);
    const std::vector<uint8_t> packed = PackNibbles(nibbles);
    std::copy(packed.begin(), packed.end(), length);
    out = std::copy(ProgramEpilogue.begin(), ProgramEpilogue.end(), out);
    bytes.resize(size_t(out - bytes.data()));
    return bytes;
}
