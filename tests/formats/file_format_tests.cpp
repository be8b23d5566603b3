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
