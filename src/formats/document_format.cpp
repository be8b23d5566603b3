// The document file's bytes: reading them into a document with the reader's rules, and writing them.
#include "formats/document_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "formats/byte_stream.h"
#include "formats/encoding.h"
#include "formats/text_rows.h"

namespace {

// The attributes that the marks of each line set, bit 0 bold, 1 inverse, 2 underline: [line].
using LineAttributes = uint8_t[MaxLines + 1];

// Where the next character goes, and what the reading changed so far.
struct TextCursor {
    int Line = 1;           // line being filled, 1 to 496
    int Column = 1;         // next column, 1 to 45 (45: the line is full)
    int64_t Wrapped = 0;    // lines continued on the next one for being over 44 characters
    int64_t PastLast = 0;   // lines begun after line 496, each written over it
    unsigned Pending = 0;   // attribute bits set by the marks of the line being filled, not yet stored
};

// The line being filled is done: its marks' attributes are stored (a line past 496 adds its own
// to line 496's) and the next character goes to the start of the next line.
[[gnu::always_inline]] inline void NextLine(TextCursor& at, LineAttributes& attributes)
{
    attributes[at.Line] |= uint8_t(at.Pending);
    at.Pending = 0;
    if (at.Line < MaxLines)
        at.Line++;
    else
        at.PastLast++;
    at.Column = 1;
}

// A character comes after column 44: the line goes on at the start of the next one.
[[gnu::always_inline]] inline void WrapLine(TextCursor& at, LineAttributes& attributes)
{
    at.Wrapped++;
    NextLine(at, attributes);
}

[[gnu::always_inline]] inline void StoreChar(TextRows& rows, TextCursor& at, LineAttributes& attributes,
                                             uint8_t character)
{
    if (at.Column > MaxColumns)
        WrapLine(at, attributes);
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

#if defined(__SSE2__)
// The bytes looked at together by the reader's main loop: the line ends and marks among them are
// found at once, and each is then a step of its own.
constexpr size_t Window = 64;

// Bit k set when byte k of the Window bytes is a line end or a mark (10 or 11: 10 with its lowest
// bit cleared).
[[gnu::always_inline]] inline uint64_t ControlBits(const uint8_t* bytes)
{
    const __m128i evens = _mm_set1_epi8(static_cast<char>(0xFE)), lineEnds = _mm_set1_epi8(LineEndByte);
    uint64_t bits = 0;
#pragma GCC unroll 4
    for (size_t k = 0; k < Window; k += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        const auto found = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, evens), lineEnds)));
        bits |= uint64_t{found} << k;
    }
    return bits;
}
#endif

// Copies count bytes, 1 to 44, in at most three moves that may overlap each other (never a byte
// outside the count on either side): a stretch of plain text without a call.
[[gnu::always_inline]] inline void CopyRun(uint8_t* to, const uint8_t* from, size_t count)
{
    uint8_t a[16], b[16], c[16];
    if (count >= 16) {
        std::memcpy(a, from, 16);
        std::memcpy(b, from + count - 16, 16);
        if (count > 32) {
            std::memcpy(c, from + 16, 16);
            std::memcpy(to + 16, c, 16);
        }
        std::memcpy(to, a, 16);
        std::memcpy(to + count - 16, b, 16);
    } else if (count >= 8) {
        std::memcpy(a, from, 8);
        std::memcpy(b, from + count - 8, 8);
        std::memcpy(to, a, 8);
        std::memcpy(to + count - 8, b, 8);
    } else if (count >= 4) {
        std::memcpy(a, from, 4);
        std::memcpy(b, from + count - 4, 4);
        std::memcpy(to, a, 4);
        std::memcpy(to + count - 4, b, 4);
    } else {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

// Copies the plain characters from text + i up to text + stop into the rows, wrapping the lines
// they overflow; returns stop.
[[gnu::always_inline]] inline size_t CopyPlain(TextRows& rows, TextCursor& at, LineAttributes& attributes,
                                               const uint8_t* text, size_t i, size_t stop)
{
    while (i < stop) {
        if (at.Column > MaxColumns)
            WrapLine(at, attributes);
        const size_t take = std::min(stop - i, size_t(MaxColumns + 1 - at.Column));
        CopyRun(&rows[at.Line][at.Column - 1], text + i, take);
        at.Column += int(take);
        i += take;
    }
    return i;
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

#if defined(__SSE2__)
// Reads the line ends and marks of the window at text + i, and the stretches of plain text up to
// the last of them (all of it when there is none), each control a step of its own; returns where
// it stopped. Every byte of the window must have its next byte in the text, so that a mark's
// letter needs no check. The next window starts after the last control, so that a stretch is cut
// only when it outgrows a window, and the windows of alike lines begin alike: their branches are
// foreseen.
[[gnu::always_inline]] inline size_t ReadWindow(const uint8_t* text, size_t i, TextRows& rows, TextCursor& at,
                                                LineAttributes& attributes)
{
    const size_t start = i;
    uint64_t controls = ControlBits(text + start);
    if (controls == 0)
        return CopyPlain(rows, at, attributes, text, i, start + Window);
    do {
        i = CopyPlain(rows, at, attributes, text, i, start + size_t(std::countr_zero(controls)));
        controls &= controls - 1;
        if (text[i] == LineEndByte) {
            NextLine(at, attributes);
            i++;
        } else if (const unsigned attribute = AttributeOfLetter.Of[text[i + 1]]; attribute != 0) {
            // The letter is no line end or mark, so no bit of controls stands for it.
            at.Pending |= attribute;
            i += 2;
        } else {
            StoreChar(rows, at, attributes, MarkByte);
            i++;
        }
    } while (controls != 0);
    return i;
}

// The line from text + i to its line end at text + end byte after byte, stretches of plain text
// at once, and the line end; every byte of it has its next byte in the text.
[[gnu::always_inline]] inline void ReadLineStepwise(const uint8_t* text, size_t i, size_t end, TextRows& rows,
                                                    TextCursor& at, LineAttributes& attributes)
{
    while (i < end)
        if (text[i] != MarkByte)
            i = CopyPlain(rows, at, attributes, text, i, i + FirstControl(text + i, end - i, end - i));
        else if (const unsigned attribute = AttributeOfLetter.Of[text[i + 1]]; attribute != 0) {
            at.Pending |= attribute;
            i += 2;
        } else {
            StoreChar(rows, at, attributes, MarkByte);
            i++;
        }
    NextLine(at, attributes);
}

// Window after window while each byte of one has its next byte in the text (the first inText
// bytes); returns where the windows stopped.
size_t ReadWindows(const uint8_t* text, size_t inText, TextRows& rows, TextCursor& cursor, LineAttributes& attributes)
{
    TextCursor at = cursor;   // in registers while the windows are read
    size_t i = 0;
    while (i + Window < inText)
        i = ReadWindow(text, i, rows, at, attributes);
    cursor = at;
    return i;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define NLEDIT_WIDE_WINDOWS "avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"

// Whether the processor compares 64 bytes at once and gathers the bytes a mask picks.
const bool WideWindows = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");

// The line from text + i to its line end at text + end, in one step when it is shorter than 64
// bytes and its characters fit the line being filled: the marks with letters are found by
// comparing all its bytes at once (a mark is followed by B, I or U), the bytes that are neither
// they nor their letters are gathered and stored at once, and the line end is taken. Returns
// false, having changed nothing, for any other line. The 64 bytes from text + i must be in the
// text.
[[gnu::target(NLEDIT_WIDE_WINDOWS)]] [[gnu::always_inline]] inline bool
ReadWideLine(const uint8_t* text, size_t i, size_t end, TextRows& rows, TextCursor& at, LineAttributes& attributes)
{
    if (end - i >= 64)
        return false;
    const __m512i bytes = _mm512_loadu_si512(text + i);
    const uint64_t before = _bzhi_u64(~uint64_t{0}, unsigned(end - i));
    const uint64_t marks = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(MarkByte)) & before;
    uint64_t kept = before;
    unsigned attribute = 0;
    if (marks != 0) {
        const uint64_t bold = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('B'));
        const uint64_t inverse = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('I'));
        const uint64_t underline = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('U'));
        // A letter is no mark, so no mark is another one's letter: each mark stands on its own.
        const uint64_t letters = (marks << 1) & (bold | inverse | underline);
        kept &= ~(letters | (letters >> 1));
        attribute = ((letters & bold) != 0 ? 1u : 0u) | ((letters & inverse) != 0 ? 2u : 0u) |
                    ((letters & underline) != 0 ? 4u : 0u);
    }
    const unsigned characters = unsigned(std::popcount(kept));
    if (characters > unsigned(MaxColumns + 1 - at.Column))
        return false;
    _mm512_mask_storeu_epi8(&rows[at.Line][at.Column - 1], _bzhi_u64(~uint64_t{0}, characters),
                            _mm512_maskz_compress_epi8(kept, bytes));
    at.Column += int(characters);
    at.Pending |= attribute;
    NextLine(at, attributes);
    return true;
}

// The lines of the text that end before its last 127 bytes, line after line, each in one step by
// ReadWideLine when it can, else byte after byte; then the windows as ReadWindows reads them.
// The line ends are found first, a stretch of text at a time, so that the reading of a line does
// not wait for the end of the one before it to be found.
[[gnu::target(NLEDIT_WIDE_WINDOWS)]] size_t ReadWindowsWide(const uint8_t* text, size_t inText, TextRows& rows,
                                                            TextCursor& cursor, LineAttributes& attributes)
{
    TextCursor at = cursor;
    size_t i = 0;                      // where the next line begins
    constexpr size_t Stretch = 1024;   // bytes whose line ends are found at once
    uint32_t ends[Stretch];
    for (size_t scan = 0; scan + 2 * Window <= inText;) {
        size_t found = 0;
        for (const size_t stop = std::min(scan + Stretch, inText - 2 * Window + 1); scan + Window <= stop;
             scan += Window) {
            uint64_t lineEnds = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(text + scan), _mm512_set1_epi8(LineEndByte));
            for (; lineEnds != 0; lineEnds &= lineEnds - 1)
                ends[found++] = uint32_t(scan + size_t(std::countr_zero(lineEnds)));
        }
        for (size_t k = 0; k < found; ++k) {
            const size_t end = ends[k];
            if (!ReadWideLine(text, i, end, rows, at, attributes))
                ReadLineStepwise(text, i, end, rows, at, attributes);
            i = end + 1;
        }
        if (scan + Window > inText - 2 * Window)
            break;
    }
    while (i + Window < inText)
        i = ReadWindow(text, i, rows, at, attributes);
    cursor = at;
    return i;
}
#endif
#endif

// Reads count text bytes from the file's bytes at text (the first inFile of them; the others
// read as 26) into rows and the lines' attributes; returns where the reading ended. A stretch of
// plain characters is copied a line's worth at a time. A line end goes to the next line, except
// as the last byte; a mark followed by B, I or U sets that attribute of the line being filled;
// any other mark, or a mark as the last byte, is a character, and the byte after it is read
// again on its own.
TextCursor ReadText(const uint8_t* text, size_t inFile, size_t count, TextRows& rows, LineAttributes& attributes)
{
    // First the bytes whose next byte is in the file: no control among them is the last byte and
    // a mark's letter needs no check, so each byte takes one of three plain steps. The cursor is a
    // local, which no store into the rows or attributes can change, and the attributes of the line
    // being filled are gathered in it: a line's marks make no chain of stores.
    TextCursor at;
    size_t i = 0;
    const size_t inText = std::min(inFile, count);
#if defined(NLEDIT_WIDE_WINDOWS)
    i = WideWindows ? ReadWindowsWide(text, inText, rows, at, attributes)
                    : ReadWindows(text, inText, rows, at, attributes);
#elif defined(__SSE2__)
    i = ReadWindows(text, inText, rows, at, attributes);
#endif
    while (i + 1 < inText) {
        const uint8_t b = text[i];
        if (b == MarkByte) {
            if (const unsigned attribute = AttributeOfLetter.Of[text[i + 1]]; attribute != 0) {
                at.Pending |= attribute;
                i += 2;
            } else {
                StoreChar(rows, at, attributes, MarkByte);
                i++;
            }
        } else if (b == LineEndByte) {
            NextLine(at, attributes);
            i++;
        } else {
            if (at.Column > MaxColumns)
                WrapLine(at, attributes);
            const size_t take =
                FirstControl(text + i, std::min(size_t(MaxColumns + 1 - at.Column), inText - i), inFile - i);
            CopyRun(&rows[at.Line][at.Column - 1], text + i, take);
            at.Column += int(take);
            i += take;
        }
    }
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
                WrapLine(at, attributes);
            size_t take = std::min(size_t(MaxColumns + 1 - at.Column), count - i);
            uint8_t* out = &rows[at.Line][at.Column - 1];
            if (i < inFile) {
                take = FirstControl(text + i, std::min(take, inFile - i), inFile - i);
                CopyRun(out, text + i, take);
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
                NextLine(at, attributes);
        } else if (last) {
            StoreChar(rows, at, attributes, MarkByte);
        } else {
            const uint8_t c = i < inFile ? text[i] : PastEndByte;
            ++i;
            if (const uint8_t attribute = AttributeOfLetter.Of[c]; attribute != 0) {
                at.Pending |= attribute;
            } else {
                StoreChar(rows, at, attributes, MarkByte);
                --i;
            }
        }
    }
    attributes[at.Line] |= uint8_t(at.Pending);
    return at;
}

// Each line's attribute bits into the document's three flags, eight lines in a word at a time
// (the lowest bit of each byte is a flag), the last line on its own.
void StoreAttributes(const LineAttributes& attributes, DocumentBuffer& document)
{
    static_assert(MaxLines % 8 == 0);
    constexpr uint64_t Lows = 0x0101010101010101;
    for (size_t line = 0; line < size_t(MaxLines); line += 8) {
        uint64_t bits;
        std::memcpy(&bits, &attributes[line], 8);
        const uint64_t bold = bits & Lows, inverse = (bits >> 1) & Lows, underline = (bits >> 2) & Lows;
        std::memcpy(&document.Bold[line], &bold, 8);
        std::memcpy(&document.Inverse[line], &inverse, 8);
        std::memcpy(&document.Underline[line], &underline, 8);
    }
    document.Bold[MaxLines] = attributes[MaxLines] & 1;
    document.Inverse[MaxLines] = (attributes[MaxLines] >> 1) & 1;
    document.Underline[MaxLines] = (attributes[MaxLines] >> 2) & 1;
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
    // Every character is written by StoreColumns or blanked after it, every attribute from the
    // marks' bits; the unused index 0 is zero, as in a document value made afresh.
    std::memset(document.Text[0], 0, sizeof document.Text[0]);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        document.Text[column][0] = 0;
    // Each byte of the text moves the reading on by one line at most, so a short text fills only
    // the first rows: only those are blanked, read and copied, whole blocks of them.
    const int16_t reachable = RoundToBlock(count < size_t(MaxLines) ? int16_t(count + 1) : MaxLines);
    TextRows rows;
    std::memset(rows, ' ', sizeof rows[0] * size_t(reachable + 1));
    LineAttributes attributes = {};
    TextCursor at;
    if (count >= 1)
        at = ReadText(bytes.data() + std::min(stream.Next, bytes.size()), inFile, count, rows, attributes);
    reading.WrappedLines = at.Wrapped;
    reading.LinesPast496 = at.PastLast;
    StoreAttributes(attributes, document);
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
