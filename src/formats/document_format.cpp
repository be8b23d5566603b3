// The document file's bytes: reading them into a document with the reader's rules, and writing them.
#include "formats/document_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/byte_stream.h"
#include "formats/encoding.h"
#include "formats/text_rows.h"

namespace {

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

// The offset of the first line end or mark among the count bytes, count when there is none. The
// bytes are looked at 16 or 8 at a time, as far as available bytes (at least count) may be read;
// a byte is 10 or 11 when it is 10 with its lowest bit cleared. Eight at a time: a word has a
// zero byte when subtracting one from every byte borrows into a byte whose top bit was clear; a
// borrow only runs upwards, so the lowest byte flagged is the first zero byte.
[[gnu::always_inline]] inline size_t FirstControl(const uint8_t* bytes, size_t count, size_t available)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i evens = _mm_set1_epi8(static_cast<char>(0xFE)), lineEnds = _mm_set1_epi8(LineEndByte);
    for (; i < count && i + 16 <= available; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const unsigned found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, evens), lineEnds)));
        if (found != 0)
            return std::min(count, i + size_t(std::countr_zero(found)));
    }
#endif
    constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
    if constexpr (std::endian::native == std::endian::little)
        for (; i < count && i + 8 <= available; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            const uint64_t differ = (word & ~Ones) ^ (Ones * LineEndByte);
            const uint64_t zeros = (differ - Ones) & ~differ & Tops;
            if (zeros != 0)
                return std::min(count, i + size_t(std::countr_zero(zeros)) / 8);
        }
    while (i < count && !IsControl(bytes[i]))
        ++i;
    return std::min(i, count);
}

// The line attribute that a mark followed by a letter sets: bit 0 bold, 1 inverse, 2 underline,
// none for any other byte, which leaves the mark a character.
struct AttributeLetters {
    uint8_t Of[256];   // [the byte after the mark]
    constexpr AttributeLetters() : Of{}
    {
        Of['B'] = 1;
        Of['I'] = 2;
        Of['U'] = 4;
    }
};
constexpr AttributeLetters AttributeOfLetter;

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
    // First the bytes whose next byte is in the file: no control among them is the last byte and
    // a mark's letter needs no check, so each byte takes one of three plain steps. The cursor is
    // kept in locals and the attributes of the line being filled are gathered in bits, so that no
    // store into the document can make the compiler fetch them again.
    int line = 1, column = 1;
    int64_t wrapped = 0, pastLast = 0;
    unsigned pending = 0;   // attributes the marks of the line being filled set, AttributeOfLetter bits
    auto flush = [&] {
        if (pending != 0) {
            document.Bold[line] = (pending & 1) != 0 ? 1 : document.Bold[line];
            document.Inverse[line] = (pending & 2) != 0 ? 1 : document.Inverse[line];
            document.Underline[line] = (pending & 4) != 0 ? 1 : document.Underline[line];
            pending = 0;
        }
    };
    auto nextLine = [&] {
        flush();
        if (line < MaxLines)
            line++;
        else
            pastLast++;
        column = 1;
    };
    const size_t inText = std::min(inFile, count);
    while (i + 1 < inText) {
        const uint8_t b = text[i];
        if (b == MarkByte) {
            if (const unsigned attribute = AttributeOfLetter.Of[text[i + 1]]; attribute != 0) {
                pending |= attribute;
                i += 2;
                continue;
            }
            if (column > MaxColumns) {
                wrapped++;
                nextLine();
            }
            rows[line][column - 1] = MarkByte;
            column++;
            i++;
            continue;
        }
        if (b == LineEndByte) {
            nextLine();
            i++;
            continue;
        }
        if (column > MaxColumns) {
            wrapped++;
            nextLine();
        }
        const size_t take = FirstControl(text + i, std::min(size_t(MaxColumns + 1 - column), inText - i), inFile - i);
        std::memcpy(&rows[line][column - 1], text + i, take);
        column += int(take);
        i += take;
    }
    flush();
    at = TextCursor{line, column, wrapped, pastLast};
    // Then the rest, the last byte and the bytes past the end of the file among them.
    while (i < count) {
        const uint8_t b = i < inFile ? text[i] : PastEndByte;
        if (!IsControl(b)) {
            if (i >= inFile && at.Line == MaxLines && at.Column > MaxColumns && count - i > size_t(MaxColumns)) {
                // Past the file's end on a full last line: each further line of 26s is continued
                // over line 496 again, so all but the last of them are counted at once.
                const size_t rounds = (count - i - 1) / size_t(MaxColumns);
                at.Wrapped += int64_t(rounds);
                at.PastLast += int64_t(rounds);
                std::memset(rows[at.Line], PastEndByte, size_t(MaxColumns));
                i += rounds * size_t(MaxColumns);
            }
            if (at.Column > MaxColumns)
                WrapLine(at);
            size_t take = std::min(size_t(MaxColumns + 1 - at.Column), count - i);
            uint8_t* out = &rows[at.Line][at.Column - 1];
            if (i < inFile) {
                take = FirstControl(text + i, std::min(take, inFile - i), inFile - i);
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

uint64_t LoadWord(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// The first and last non-blank column of a row of text (0 for a blank line), found a word of
// eight columns at a time: the row's bytes past column 44 are blank.
struct RowExtent {
    int16_t First = 0;   // first non-blank column
    int16_t Last = 0;    // last non-blank column
};

RowExtent MeasureRow(const uint8_t* row)
{
    static_assert(TextRowWidth % 8 == 0);
    constexpr uint64_t Blanks = 0x2020202020202020;
    constexpr int Words = int(TextRowWidth / 8);
    int first = 0;
    while (first < Words && LoadWord(row + 8 * first) == Blanks)
        ++first;
    if (first == Words)
        return {};
    int last = Words - 1;
    while (LoadWord(row + 8 * last) == Blanks)
        --last;
    RowExtent extent;
    if constexpr (std::endian::native == std::endian::little) {
        extent.First = int16_t(8 * first + std::countr_zero(LoadWord(row + 8 * first) ^ Blanks) / 8 + 1);
        extent.Last = int16_t(8 * last + 8 - std::countl_zero(LoadWord(row + 8 * last) ^ Blanks) / 8);
    } else {
        int column = 8 * first;
        while (row[column] == ' ')
            ++column;
        extent.First = int16_t(column + 1);
        column = 8 * last + 7;
        while (row[column] == ' ')
            --column;
        extent.Last = int16_t(column + 1);
    }
    return extent;
}

// The count of lines rounded up to whole blocks of rows, 496 at most.
int16_t RoundToBlock(int16_t lines)
{
    return std::min<int16_t>(MaxLines, int16_t((lines + TextRowBlock - 1) / TextRowBlock * TextRowBlock));
}

}   // namespace

bool ParseDocumentInto(std::span<const uint8_t> bytes, DocumentBuffer& document, DocumentReading& reading)
{
    ByteStream stream{bytes};
    size_t offset = 0;
    std::string reason;
    if (!TakeHeaders(stream, offset, reason))
        return false;
    reading = DocumentReading{};
    uint8_t length[3] = {Take(stream), Take(stream), Take(stream)};
    // The low nibble of the first byte closes the string prologue and is not looked at.
    uint8_t nibbles[5] = {HighNibble(length[0]), LowNibble(length[1]), HighNibble(length[1]), LowNibble(length[2]),
                          HighNibble(length[2])};
    reading.LengthField = Field5FromNibbles(nibbles);
    reading.StringLength = std::max((int64_t{reading.LengthField} + 1) / 2 - 3, int64_t{0});
    const size_t count = size_t(reading.StringLength);
    reading.TextEnd = stream.Next + count;
    const size_t inFile = stream.Next < bytes.size() ? std::min(bytes.size() - stream.Next, count) : 0;
    reading.MissingBytes = int64_t(count - inFile);
    reading.BytesAfterText = bytes.size() > reading.TextEnd ? int64_t(bytes.size() - reading.TextEnd) : 0;
    // Every character is written by StoreColumns or blanked after it; the line attributes and the
    // unused index 0 are zero, as in a document value made afresh.
    std::memset(document.Text[0], 0, sizeof document.Text[0]);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        document.Text[column][0] = 0;
    std::memset(document.Underline, 0, sizeof document.Underline);
    std::memset(document.Inverse, 0, sizeof document.Inverse);
    std::memset(document.Bold, 0, sizeof document.Bold);
    // Each byte of the text moves the reading on by one line at most, so a short text fills only
    // the first rows: only those are blanked, read and copied, whole blocks of them.
    const int16_t reachable = RoundToBlock(count < size_t(MaxLines) ? int16_t(count + 1) : MaxLines);
    TextRows rows;
    std::memset(rows, ' ', sizeof rows[0] * size_t(reachable + 1));
    TextCursor at;
    if (count >= 1)
        at = ReadText(bytes.data() + std::min(stream.Next, bytes.size()), inFile, count, rows, document);
    reading.WrappedLines = at.Wrapped;
    reading.LinesPast496 = at.PastLast;
    const int16_t stored = RoundToBlock(int16_t(at.Line));
    StoreColumns(rows, document, stored);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        std::memset(&document.Text[column][stored + 1], ' ', size_t(MaxLines - stored));
    document.LastLine = static_cast<int16_t>(at.Line);
    return true;
}

ParsedDocument ParseDocumentBytes(std::span<const uint8_t> bytes)
{
    ParsedDocument result;
    result.Ok = ParseDocumentInto(bytes, result.Document, result.Reading);
    if (!result.Ok) {
        ByteStream stream{bytes};
        TakeHeaders(stream, result.Offset, result.Reason);
        ClearDocument(result.Document);
    }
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
    // The text line after line, each line's extent, and so the file's exact size, before a byte
    // is written: a line takes its marks (2 for bold, 4 each for underline and inverse), its
    // characters up to its last non-blank one and its line end.
    // Only the lines up to the last non-blank one are written, so only those are turned into rows.
    TextRows rows;
    const int16_t lastText = LastNonBlankLine(document);
    LoadRows(document, rows, lastText);
    RowExtent extents[MaxLines + 1];
    int16_t lastLine = 0;
    size_t textSize = 0;
    for (int16_t line = 1; line <= lastText; line++) {
        extents[line] = MeasureRow(rows[line]);
        if (extents[line].Last != 0) {
            lastLine = line;
            textSize += size_t(extents[line].Last) + (document.Bold[line] ? 2 : 0) +
                        (document.Underline[line] ? 4 : 0) + (document.Inverse[line] ? 4 : 0);
        }
    }
    textSize += size_t(lastLine);   // the line ends
    std::vector<uint8_t> bytes(CalcHeader.size() + ProgramPrologue.size() + 3 + textSize + ProgramEpilogue.size());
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
        const int16_t first = extents[line].First, last = extents[line].Last;
        if (last != 0) {
            const uint8_t* row = rows[line];
            if (document.Bold[line])
                mark('B');
            out = std::fill_n(out, first - 1, uint8_t{' '});
            if (document.Underline[line])
                mark('U');
            if (document.Inverse[line])
                mark('I');
            out = std::copy(row + first - 1, row + last, out);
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
    std::copy(ProgramEpilogue.begin(), ProgramEpilogue.end(), out);
    return bytes;
}
