// Tests of the two file formats read from and written to bytes in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/document.h"
#include "formats/document_format.h"
#include "formats/encoding.h"
#include "formats/font_format.h"
#include "support/document_bytes.h"

namespace {

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

const std::vector<uint8_t> Header(CalcHeader.begin(), CalcHeader.end());
const std::vector<uint8_t> Prologue(ProgramPrologue.begin(), ProgramPrologue.end());
const std::vector<uint8_t> Grob(GrobHeader.begin(), GrobHeader.end());

// A header that differs from "HPHP48-" at byte index.
std::vector<uint8_t> HeaderWrongAt(size_t index)
{
    std::vector<uint8_t> bytes = Header;
    bytes[index] ^= 0x20;
    return bytes;
}

std::vector<uint8_t> Wrong(std::vector<uint8_t> bytes, size_t index)
{
    bytes[index] ^= 0x01;
    return bytes;
}

struct RefusalCase {
    const char* Name;             // readable case name
    std::vector<uint8_t> Bytes;   // the file
    size_t Offset;                // where the refusal points
    const char* Reason;           // the reason given
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Both formats share the first header; the second one is the prologue or the graphics header.
const std::vector<RefusalCase> DocumentRefusals = {
    {"Empty", {}, 0, "the bytes end before the HP 48 binary transfer header \"HPHP48-\""},
    {"TextFile", {'h', 'e', 'l', 'l', 'o', '\n'}, 0, "no HP 48 binary transfer header \"HPHP48-\""},
    {"HeaderWrongAtByte6", HeaderWrongAt(6), 6, "no HP 48 binary transfer header \"HPHP48-\""},
    {"HeaderOnly", Header, 8, "the bytes end before the calculator program after the header"},
    {"PrologueWrongAtByte3", Concat({Header, Wrong(Prologue, 3)}), 11, "no calculator program after the header"},
};
const std::vector<RefusalCase> FontRefusals = {
    {"Empty", {}, 0, "the bytes end before the HP 48 binary transfer header \"HPHP48-\""},
    {"HeaderWrongAtByte0", HeaderWrongAt(0), 0, "no HP 48 binary transfer header \"HPHP48-\""},
    {"DocumentFile", Concat({Header, Prologue}), 8, "no header of a graphics object of 8 x 2048 pixels"},
    {"GraphicsHeaderCut", Concat({Header, {Grob.begin(), Grob.begin() + 4}}), 12,
     "the bytes end before the header of a graphics object of 8 x 2048 pixels"},
};

class DocumentRefusalTest : public testing::TestWithParam<RefusalCase> {};
class FontRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(DocumentRefusalTest, NamesTheReasonAndItsOffset)
{
    const ParsedDocument parsed = ParseDocumentBytes(GetParam().Bytes);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_EQ(parsed.Offset, GetParam().Offset);
    EXPECT_EQ(parsed.Reason, GetParam().Reason);
    EXPECT_EQ(LastNonBlankLine(parsed.Document), 0) << "a refused file gives a blank document";
}

TEST_P(FontRefusalTest, NamesTheReasonAndItsOffset)
{
    const ParsedFont parsed = ParseFontBytes(GetParam().Bytes);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_EQ(parsed.Offset, GetParam().Offset);
    EXPECT_EQ(parsed.Reason, GetParam().Reason);
}

std::string CaseName(const testing::TestParamInfo<RefusalCase>& info)
{
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Formats, DocumentRefusalTest, testing::ValuesIn(DocumentRefusals), CaseName);
INSTANTIATE_TEST_SUITE_P(Formats, FontRefusalTest, testing::ValuesIn(FontRefusals), CaseName);

// What the reader reports of a file beyond its lines.
struct ReadingCase {
    const char* Name;             // readable case name
    std::vector<uint8_t> Bytes;   // the file
    DocumentReading Expected;     // what the reader reports
};

void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Fields: length field, text length, text end, missing, after the text, wrapped, past line 496.
const std::vector<ReadingCase> Readings = {
    {"EditorsFile", DocumentFileWithText("abc\n"), {13, 4, 22, 0, 11, 0, 0}},
    {"LineOf44", DocumentFileWithText(std::string(44, 'w')), {93, 44, 62, 0, 11, 0, 0}},
    {"LineOf45", DocumentFileWithText(std::string(45, 'w')), {95, 45, 63, 0, 11, 1, 0}},
    {"LineOf100", DocumentFileWithText(std::string(100, 'w') + "\n"), {207, 101, 119, 0, 11, 2, 0}},
    {"MarkBeforeThe45thCharacter",
     DocumentFileWithText(std::string(44, 'w') + "\x0B"
                                                 "Bx"),
     {99, 47, 65, 0, 11, 1, 0}},
    {"Lines500", DocumentFileWithText(std::string(500, '\n')), {1005, 500, 518, 0, 11, 0, 4}},
    {"WrappedPastLine496",
     DocumentFileWithText(std::string(495, '\n') + std::string(100, 'w')),
     {1195, 595, 613, 0, 11, 2, 2}},
    {"CutShort", DocumentFileWithText("abc\n", 41, "x"), {41, 18, 36, 13, 0, 0, 0}},
    {"DataAfterTheText", DocumentFileWithText("abc\n", -1, std::string(40, 'q')), {13, 4, 22, 0, 40, 0, 0}},
    {"FieldGivesNoText", DocumentFileWithText("", 1), {1, 0, 18, 0, 11, 0, 0}},
    // The length field itself is past the end: its three bytes read as 26, and so do the 53,454
    // characters of one line that it gives.
    {"EndsAfterThePrologue", Cut(DocumentFileWithText("abc\n"), 15), {106913, 53454, 53472, 53454, 0, 1214, 719}},
};

class DocumentReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(DocumentReadingTest, ReportsTheFieldTheTextEndAndWhatItChanged)
{
    const ParsedDocument parsed = ParseDocumentBytes(GetParam().Bytes);
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    const DocumentReading& got = parsed.Reading;
    const DocumentReading& expected = GetParam().Expected;
    EXPECT_EQ(got.LengthField, expected.LengthField);
    EXPECT_EQ(got.StringLength, expected.StringLength);
    EXPECT_EQ(got.TextEnd, expected.TextEnd);
    EXPECT_EQ(got.MissingBytes, expected.MissingBytes);
    EXPECT_EQ(got.BytesAfterText, expected.BytesAfterText);
    EXPECT_EQ(got.WrappedLines, expected.WrappedLines);
    EXPECT_EQ(got.LinesPast496, expected.LinesPast496);
}

INSTANTIATE_TEST_SUITE_P(Formats, DocumentReadingTest, testing::ValuesIn(Readings),
                         [](const testing::TestParamInfo<ReadingCase>& test) { return std::string(test.param.Name); });

// The kind tests say what the parsers would say, from the headers alone.
TEST(FileKindTest, DocumentAndFontFilesAreKnownByTheirHeaders)
{
    const std::vector<uint8_t> document = DocumentFileWithText("a\n"), font = EncodeFontBytes(GlyphTable{});
    for (const auto& c : DocumentRefusals)
        EXPECT_FALSE(IsDocumentFile(c.Bytes)) << c.Name;
    for (const auto& c : FontRefusals)
        EXPECT_FALSE(IsFontFile(c.Bytes)) << c.Name;
    EXPECT_TRUE(IsDocumentFile(document));
    EXPECT_TRUE(IsDocumentFile(Cut(document, ProgramPrologue.size() + CalcHeader.size())));
    EXPECT_FALSE(IsFontFile(document));
    EXPECT_TRUE(IsFontFile(font));
    EXPECT_TRUE(IsFontFile(Cut(font, FontRowsOffset)));
    EXPECT_FALSE(IsDocumentFile(font));
}

TEST(DocumentFormatTest, EncodesAValueAndReadsItBackWithoutTouchingTheEditedDocument)
{
    // The edited document is out of the formats' reach: this binary links them alone, with no
    // session to touch. What they are given is theirs to read, not to change.
    DocumentBuffer value;
    ClearDocument(value);
    value.LastLine = 7;   // stale on purpose: encoding measures the text itself
    value.Text[3][2] = 'x';
    value.Text[44][2] = 'y';
    value.Bold[2] = value.Underline[2] = value.Inverse[2] = 1;

    const std::vector<uint8_t> bytes = EncodeDocumentBytes(value);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(ContentLength(value) + DocumentFileOverhead));
    EXPECT_EQ(value.LastLine, 7);
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_EQ(parsed.Document.LastLine, 2);
    EXPECT_EQ(parsed.Document.Text[3][2], 'x');
    EXPECT_EQ(parsed.Document.Text[44][2], 'y');
    EXPECT_EQ(parsed.Document.Bold[2] + parsed.Document.Underline[2] + parsed.Document.Inverse[2], 3);
    EXPECT_EQ(value.Text[3][2], 'x');
    EXPECT_EQ(value.Bold[2] + value.Underline[2] + value.Inverse[2], 3);
}

TEST(DocumentFormatTest, AFullDocumentWithADifferentCharacterInEveryCellReadsBackCellForCell)
{
    // Every cell of all 496 lines and 44 columns is told apart from its neighbours in both
    // directions, and the attributes differ from line to line.
    DocumentBuffer value{};
    ClearDocument(value);
    for (int column = 1; column <= MaxColumns; ++column)
        for (int line = 1; line <= MaxLines; ++line)
            value.Text[column][line] = static_cast<uint8_t>(33 + (column * 7 + line * 13) % 220);
    for (int line = 1; line <= MaxLines; ++line) {
        value.Bold[line] = static_cast<uint8_t>(line % 2);
        value.Underline[line] = static_cast<uint8_t>(line % 3 == 0);
        value.Inverse[line] = static_cast<uint8_t>(line % 5 == 0);
    }
    value.LastLine = MaxLines;

    const ParsedDocument parsed = ParseDocumentBytes(EncodeDocumentBytes(value));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_EQ(parsed.Document.LastLine, MaxLines);
    for (int column = 1; column <= MaxColumns; ++column)
        for (int line = 1; line <= MaxLines; ++line)
            ASSERT_EQ(parsed.Document.Text[column][line], value.Text[column][line])
                << "column " << column << ", line " << line;
    EXPECT_EQ(std::memcmp(&parsed.Document, &value, sizeof value), 0);
}

TEST(DocumentFormatTest, AnyVersionLetterAndATextCutShortRead26)
{
    // The length announces 3 text bytes, the file holds one: the two missing ones read as 26.
    std::vector<uint8_t> bytes = Concat({Header, Prologue});
    bytes[CalcSignatureLength] = 'Z';
    std::vector<uint8_t> nibbles(6, 0);
    Field5ToNibbles(2 * 3 + 5, nibbles.data() + 1);
    const std::vector<uint8_t> length = PackNibbles(nibbles);
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.push_back('a');
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_EQ(parsed.Document.Text[1][1], 'a');
    EXPECT_EQ(parsed.Document.Text[2][1], PastEndByte);
    EXPECT_EQ(parsed.Document.Text[3][1], PastEndByte);
    EXPECT_EQ(parsed.Document.Text[4][1], ' ');
}

TEST(FontFormatTest, RowsRoundTripWithTheirHighBitsAndAShortFileReads26)
{
    GlyphTable font{};
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            font.Rows[code][row] = static_cast<uint8_t>(code * 7 + row * 31);
    const std::vector<uint8_t> bytes = EncodeFontBytes(font);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FontFileSize));
    EXPECT_EQ(bytes[FontRowsOffset], font.Rows[0][1]);

    const ParsedFont full = ParseFontBytes(bytes);
    ASSERT_TRUE(full.Ok) << full.Reason;
    EXPECT_EQ(std::memcmp(&full.Font, &font, sizeof font), 0);

    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + FontRowsOffset + 1);
    const ParsedFont shortFile = ParseFontBytes(cut);
    ASSERT_TRUE(shortFile.Ok) << shortFile.Reason;
    EXPECT_EQ(shortFile.Font.Rows[0][1], font.Rows[0][1]);
    EXPECT_EQ(shortFile.Font.Rows[0][2], PastEndByte);
    EXPECT_EQ(shortFile.Font.Rows[255][8], PastEndByte);
}

}   // namespace

namespace {

// The reader's rules taken a byte at a time, as plainly as they can be said: the reference that
// the reader, which takes stretches of text and whole words of bytes at once, must agree with.
struct PlainReading {
    DocumentBuffer Document{};   // all zero, then the text cells blank
    int64_t Wrapped = 0, PastLast = 0;
};

PlainReading ReadPlainly(const std::vector<uint8_t>& text, size_t count)
{
    PlainReading r;
    for (int column = 1; column <= MaxColumns; ++column)
        for (int line = 1; line <= MaxLines; ++line)
            r.Document.Text[column][line] = ' ';
    int line = 1, column = 1;
    auto nextLine = [&] {
        if (line < MaxLines)
            ++line;
        else
            ++r.PastLast;
        column = 1;
    };
    auto store = [&](uint8_t b) {
        if (column > MaxColumns) {
            ++r.Wrapped;
            nextLine();
        }
        r.Document.Text[column++][line] = b;
    };
    auto byteAt = [&](size_t i) { return i < text.size() ? text[i] : PastEndByte; };
    for (size_t i = 0; i < count;) {
        const uint8_t b = byteAt(i++);
        const bool last = i == count;
        if (b == LineEndByte) {
            if (last)
                column = 1;
            else
                nextLine();
        } else if (b == MarkByte && !last && (byteAt(i) == 'B' || byteAt(i) == 'I' || byteAt(i) == 'U')) {
            const uint8_t letter = byteAt(i++);
            (letter == 'B' ? r.Document.Bold : letter == 'I' ? r.Document.Inverse : r.Document.Underline)[line] = 1;
        } else {
            store(b);
        }
    }
    r.Document.LastLine = static_cast<int16_t>(line);
    return r;
}

// The next number of a congruential series from seed, below below.
uint32_t NextBelow(uint32_t& seed, uint32_t below)
{
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) % below;
}

// The text in a document file whose length field announces count bytes (the file ends with the
// text when that is more) is read as ReadPlainly reads it.
void ExpectReadPlainly(const std::string& text, size_t count)
{
    std::vector<uint8_t> bytes = DocumentFileWithText(text, long(2 * count + 5));
    if (count > text.size())
        bytes.resize(bytes.size() - ProgramEpilogue.size());
    const PlainReading plain = ReadPlainly(std::vector<uint8_t>(text.begin(), text.end()), count);
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    ASSERT_EQ(std::memcmp(&parsed.Document, &plain.Document, sizeof plain.Document), 0)
        << text.size() << " bytes, " << count << " announced";
    EXPECT_EQ(parsed.Reading.WrappedLines, plain.Wrapped);
    EXPECT_EQ(parsed.Reading.LinesPast496, plain.PastLast);
}

// Texts of the reader's hard parts: runs of marks, letters after them and alone, line ends, blanks,
// the byte 26 and high codes, short and full lines, more than 496 lines; some of them announced
// longer than they are.
struct TextKind {
    const char* Name;   // what the texts are like
    size_t MaxLength;   // the longest text
    int LineWeight;     // how often a line end comes, against the other bytes
};

const TextKind TextKinds[] = {
    {"ShortLinesAndManyMarks", 2000, 8},
    {"LongLinesThatWrap", 6000, 1},
    {"PastLine496", 40000, 12},
};

class ReaderAgreementTest : public testing::TestWithParam<TextKind> {};

}   // namespace

TEST_P(ReaderAgreementTest, ReadsAsTheRulesTakenByteByByte)
{
    const TextKind& kind = GetParam();
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t below) { return NextBelow(seed, below); };
    const uint8_t others[] = {MarkByte, MarkByte, 'B', 'I', 'U', 'a', 'z', ' ', 26, 0, 0xFF, 9};
    for (int n = 0; n < 300; ++n) {
        std::string text(next(uint32_t(kind.MaxLength)), 'x');
        for (char& ch : text)
            ch = next(100) < uint32_t(kind.LineWeight) ? char(LineEndByte)
                 : next(3) == 0                        ? char(others[next(sizeof others)])
                                                       : char('A' + next(26));
        // One text in four is announced longer than the file holds: the rest reads as 26.
        const size_t count = text.size() + (n % 4 == 0 ? next(60) : 0);
        ASSERT_NO_FATAL_FAILURE(ExpectReadPlainly(text, count)) << "text " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderAgreementTest, testing::ValuesIn(TextKinds),
                         [](const testing::TestParamInfo<TextKind>& test) { return std::string(test.param.Name); });

namespace {

// Texts made of lines as a writer makes them, each of a length in a range, with marks among the
// characters; the reader takes a whole short line at once, so these reach the lines that fill
// all 44 columns, the lines just over and under the 64 bytes it takes together, marks at their
// edges, and texts that end in a mark.
struct LineKind {
    const char* Name;   // what the lines are like
    int Lines;          // how many lines a text has, at most
    int Shortest;       // the fewest characters and marks a line has
    int Longest;        // the most
    int MarkPercent;    // how often an item of a line is a mark (with a letter or without)
    const char* End;    // what ends the text after the lines
};

const LineKind LineKinds[] = {
    {"WrittenLinesOfUpTo44Characters", 40, 0, 44, 8, ""},
    {"LinesAroundSixtyFourBytesEndingInAMark", 30, 50, 80, 15, "\x0B"},
    {"ManyMarksEndingInAMarkAndItsLetter", 30, 0, 64, 50,
     "\x0B"
     "B"},
    {"PastLine496EndingInALineEnd", 620, 0, 50, 10, "\n"},
};

class ReaderLinesTest : public testing::TestWithParam<LineKind> {};

}   // namespace

TEST_P(ReaderLinesTest, ReadsAsTheRulesTakenByteByByte)
{
    const LineKind& kind = GetParam();
    uint32_t seed = 4096;
    auto next = [&seed](uint32_t below) { return NextBelow(seed, below); };
    const char* const marks[] = {"\x0B"
                                 "B",
                                 "\x0B"
                                 "I",
                                 "\x0B"
                                 "U",
                                 "\x0B",
                                 "\x0B"
                                 "b",
                                 "\x0B\n"};
    for (int n = 0; n < 100; ++n) {
        std::string text;
        for (int line = int(next(uint32_t(kind.Lines))) + 1; line > 0; --line) {
            for (int item = kind.Shortest + int(next(uint32_t(kind.Longest - kind.Shortest + 1))); item > 0; --item)
                text += next(100) < uint32_t(kind.MarkPercent) ? std::string(marks[next(6)])
                                                               : std::string(1, char('A' + next(26)));
            text += '\n';
        }
        text += kind.End;
        // One text in four is announced longer than the file holds: the rest reads as 26.
        const size_t count = text.size() + (n % 4 == 0 ? next(100) : 0);
        ASSERT_NO_FATAL_FAILURE(ExpectReadPlainly(text, count)) << "text " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderLinesTest, testing::ValuesIn(LineKinds),
                         [](const testing::TestParamInfo<LineKind>& test) { return std::string(test.param.Name); });

// Read straight into a document, the bytes give the very document the parsed value holds, whatever
// the document held before; refused bytes leave it as it was.
TEST(DocumentFormatTest, ReadingIntoADocumentGivesTheParsedValueAndARefusalLeavesItAlone)
{
    const std::vector<uint8_t> bytes = DocumentFileWithText("\x0B"
                                                            "Bab\n\x0BUcd\x0BI\n" +
                                                            std::string(50, 'e'));
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    ASSERT_TRUE(parsed.Ok);
    DocumentBuffer into;
    std::memset(&into, 0x5A, sizeof into);
    DocumentReading reading;
    ASSERT_TRUE(ParseDocumentInto(bytes, into, reading));
    EXPECT_EQ(std::memcmp(&into, &parsed.Document, sizeof into), 0);
    EXPECT_EQ(reading.WrappedLines, parsed.Reading.WrappedLines);
    EXPECT_EQ(reading.TextEnd, parsed.Reading.TextEnd);

    DocumentBuffer before;
    std::memcpy(&before, &into, sizeof before);
    for (const RefusalCase& c : DocumentRefusals) {
        EXPECT_FALSE(ParseDocumentInto(c.Bytes, into, reading)) << c.Name;
        EXPECT_EQ(std::memcmp(&into, &before, sizeof into), 0) << c.Name;
    }
}

// The reader and the writer turn only the lines in use into rows, in blocks of 16: a document
// whose last line lies on either side of a block's edge is written and read back whole.
namespace {
class DocumentBlockEdgeTest : public testing::TestWithParam<int> {};
}   // namespace

TEST_P(DocumentBlockEdgeTest, TheLastLineIsWrittenAndReadBackAndTheRestIsBlank)
{
    const auto last = static_cast<int16_t>(GetParam());
    DocumentBuffer document{};
    ClearDocument(document);
    document.Text[1][1] = 'y';
    document.Text[MaxColumns][last] = 'x';
    document.Bold[last] = 1;
    document.LastLine = last;
    std::string text = last == 1 ? "" : "y\n" + std::string(static_cast<size_t>(last - 2), '\n');
    text += std::string("\x0B") + "B" + (last == 1 ? "y" : " ") + std::string(42, ' ') + "x\n";
    const std::vector<uint8_t> bytes = DocumentFileWithText(text);
    EXPECT_EQ(EncodeDocumentBytes(document), bytes);

    DocumentBuffer into;
    std::memset(&into, 'Z', sizeof into);   // a document full of text before: none of it is left
    DocumentReading reading;
    ASSERT_TRUE(ParseDocumentInto(bytes, into, reading));
    EXPECT_EQ(std::memcmp(&into, &document, sizeof into), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, DocumentBlockEdgeTest, testing::Values(1, 2, 15, 16, 17, 32, 33, 480, 481, 495, 496),
                         [](const testing::TestParamInfo<int>& edge) {
                             return "LastLine" + std::to_string(edge.param);
                         });
