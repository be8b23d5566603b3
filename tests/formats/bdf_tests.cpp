// Tests of BDF fonts: the calculator font written and read back, and foreign fonts placed in the cell.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <span>
#include <vector>

#include "formats/bdf.h"

namespace {

// Turns the Name of a case into the last part of a parameterised test's name. Any case struct with
// a Name works, but googletest accepts only letters, digits and underscores there, and each name
// must be unique within its suite.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

// Parses text that a test needs to be valid. A refusal is reported here with its line and message,
// but EXPECT_TRUE doesn't end the calling test, so callers wrap the result in ASSERT_TRUE before
// they use the font.
bool Parse(const std::string& text, BdfFont& font)
{
    TextRefusal refusal{};
    bool ok = ParseBdf(text, font, refusal);
    EXPECT_TRUE(ok) << refusal.Line << ": " << refusal.Message;
    return ok;
}

TEST(Bdf, CalculatorFontRoundTripsWithBits6And7)
{
    // Row 0 stays zero because the fill starts at row 1. The memcmp below covers the whole array,
    // so the import has to leave row 0 zero as well.
    GlyphTable glyphs{};
    for (int code = 0; code < GlyphCount; ++code)
        for (int row = 1; row <= GlyphRows; ++row)
            glyphs.Rows[code][row] = static_cast<uint8_t>(code * 8 + row * 37);
    // The pattern reaches the two bits above the six pixel columns: code 0 gives 74 (0x4A, bit 6
    // set) in row 2 and 148 (0x94, bit 7 set) in row 4. Sums over 255 wrap in the cast, so row 7
    // of code 0 is 259 - 256 = 3.
    for (BdfCharset charset : {BdfCharset::Unicode, BdfCharset::Calculator}) {
        SCOPED_TRACE(charset == BdfCharset::Unicode ? "ISO10646-1" : "HP48-1");
        BdfFont font;
        ASSERT_TRUE(Parse(FontToBdf(glyphs, charset), font));
        EXPECT_EQ(font.Registry, charset == BdfCharset::Unicode ? "ISO10646" : "HP48");
        EXPECT_EQ(font.Encoding, "1");
        EXPECT_EQ(font.Glyphs.size(), 256u);
        BdfImport import;
        std::string message;
        // The base is blank and clipping is off, so each non-zero row in the result must have come
        // from the font, and a glyph that doesn't fit would make the import fail instead of losing
        // pixels.
        ASSERT_TRUE(ImportBdf(font, GlyphTable{}, false, import, message)) << message;
        EXPECT_EQ(0, std::memcmp(import.Glyphs.Rows, glyphs.Rows, sizeof glyphs.Rows));
        EXPECT_EQ(std::count(std::begin(import.Covered), std::end(import.Covered), true), 256);
    }
}

struct EncodingCase {
    const char* Name;
    int Code;                    // calculator code
    // Each string holds the STARTCHAR and ENCODING lines together, so the name and number must
    // belong to the same glyph. The final line break matters: without it "ENCODING 5" would also
    // match "ENCODING 57349".
    std::string Unicode, Hp48;   // how its glyph starts in each character set
};
// googletest finds this overload by argument type and prints the case's name in failure messages
// instead of a dump of its members.
void PrintTo(const EncodingCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BdfEncoding : public ::testing::TestWithParam<EncodingCase> {};

// A code is written as its character in the Unicode font, as itself in the HP48 one.
TEST_P(BdfEncoding, NamesEachCodeByItsCharacter)
{
    // A blank table is enough, since only the glyph headers are searched.
    const GlyphTable glyphs{};
    EXPECT_NE(FontToBdf(glyphs, BdfCharset::Unicode).find(GetParam().Unicode), std::string::npos);
    EXPECT_NE(FontToBdf(glyphs, BdfCharset::Calculator).find(GetParam().Hp48), std::string::npos);
}

// The glyph name is the same in both sets and only the number can differ. A code without a
// character gets 0xE000 plus the code in the Unicode font: 57344 + 5 = 57349 and 57344 + 129 =
// 57473. Code 31 shows that a low code can still have a character, here U+2026 (8230).
INSTANTIATE_TEST_SUITE_P(
    Codes, BdfEncoding,
    ::testing::Values(
        EncodingCase{"Letter", 65, "STARTCHAR uni0041\nENCODING 65\n", "STARTCHAR uni0041\nENCODING 65\n"},
        EncodingCase{"Pi", 135, "STARTCHAR uni03C0\nENCODING 960\n", "STARTCHAR uni03C0\nENCODING 135\n"},
        EncodingCase{"Ellipsis", 31, "STARTCHAR uni2026\nENCODING 8230\n", "STARTCHAR uni2026\nENCODING 31\n"},
        EncodingCase{"ControlCodeInPrivateUse", 5, "STARTCHAR code005\nENCODING 57349\n",
                     "STARTCHAR code005\nENCODING 5\n"},
        EncodingCase{"XBarInPrivateUse", 129, "STARTCHAR xbar\nENCODING 57473\n", "STARTCHAR xbar\nENCODING 129\n"},
        EncodingCase{"NoBreakSpace", 160, "STARTCHAR uni00A0\nENCODING 160\n", "STARTCHAR uni00A0\nENCODING 160\n"}),
    CaseName<EncodingCase>);

TEST(Bdf, WritesRowsLeftmostPixelInTheHighBit)
{
    // The table keeps the leftmost pixel in bit 0 and BDF keeps it in bit 7, so column n moves
    // from bit n to bit 7 - n: 0x01 becomes 80, and 0x20 (bit 5) becomes 04.
    GlyphTable glyphs{};
    glyphs.Rows[65][1] = 0x01;   // leftmost pixel
    glyphs.Rows[65][2] = 0x20;   // sixth pixel
    std::string text = FontToBdf(glyphs, BdfCharset::Unicode);
    // The box is 6 by 8 with its bottom one row under the baseline, which puts rows 1 to 7 above
    // the baseline and row 8 below it. The third row, 00, is an untouched one.
    EXPECT_NE(text.find("STARTCHAR uni0041\nENCODING 65\nSWIDTH 720 0\nDWIDTH 6 0\nBBX 6 8 0 -1\nBITMAP\n80\n04\n00\n"),
              std::string::npos);
    EXPECT_NE(text.find("CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"), std::string::npos);
    EXPECT_NE(text.find("-iso10646-1\n"), std::string::npos);
}

// A code point of the Private Use Area stands for a code only where that code has no character.
TEST(Bdf, PrivateUseAreaHoldsOnlyTheCodesWithoutCharacter)
{
    std::string text = "STARTFONT 2.1\nFONTBOUNDINGBOX 6 8 0 -1\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\n"
                       "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 3\n";
    // Codes 30 and 129 have no character of their own, while 65 is the letter A and is reached
    // only through U+0041.
    for (int encoding : {0xE000 + 30, 0xE000 + 65, 0xE000 + 129})
        text += "STARTCHAR g\nENCODING " + std::to_string(encoding) + "\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n";
    BdfFont font;
    ASSERT_TRUE(Parse(text + "ENDFONT\n", font));
    BdfImport import;
    std::string message;
    // The glyph at U+E041 stands for no code, yet it doesn't make the import fail; it is passed
    // over.
    ASSERT_TRUE(ImportBdf(font, GlyphTable{}, false, import, message)) << message;
    EXPECT_TRUE(import.Covered[30]);
    EXPECT_TRUE(import.Covered[129]);
    EXPECT_FALSE(import.Covered[65]) << "A is U+0041, not U+E041";
    // The total of 2 also rules out that the passed-over glyph landed on some other code.
    EXPECT_EQ(std::count(std::begin(import.Covered), std::end(import.Covered), true), 2);
}

// A Unicode BDF with one glyph.
std::string OneGlyphFont(const std::string& registry, int encoding, const std::string& bbx,
                         const std::vector<std::string>& rows, int ascent = 7, int descent = 1)
{
    std::string text = "STARTFONT 2.1\nFONTBOUNDINGBOX 6 9 0 -2\nSTARTPROPERTIES 4\nCHARSET_REGISTRY \"" + registry +
                       "\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " +
                       std::to_string(descent) + "\nENDPROPERTIES\nCHARS 1\nSTARTCHAR test\nENCODING " +
                       std::to_string(encoding) + "\nBBX " + bbx + "\nBITMAP\n";
    // The rows go in unchecked, so the caller must make them agree with the box: one string per
    // row of its height, with two hex digits for every started 8 pixels of its width.
    for (const std::string& row : rows)
        text += row + "\n";
    return text + "ENDCHAR\nENDFONT\n";
}

// One foreign glyph and what becomes of it in the cell. Rows and Code together choose which of
// three outcomes the test checks: refused, imported without filling a code, or placed.
struct PlaceCase {
    const char* Name;
    std::string Font;            // BDF text
    bool Clip;                   // --clip
    int Code;                    // the code filled, -1 for none
    // An empty list means a refusal, so a case that succeeds without filling a code still needs
    // some element here, as the {0} of CharacterWithoutCode.
    std::vector<uint8_t> Rows;   // its rows, or empty when the import is refused
    std::string Says;            // part of the refusal
};
void PrintTo(const PlaceCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BdfPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BdfPlacement, PutsTheGlyphOnTheBaseline)
{
    BdfFont font;
    ASSERT_TRUE(Parse(GetParam().Font, font));
    GlyphTable base{};
    // A marker in a code that none of the cases fills, to show that the import starts from the
    // base table.
    base.Rows[200][4] = 0x15;
    BdfImport import;
    std::string message;
    bool ok = ImportBdf(font, base, GetParam().Clip, import, message);
    if (GetParam().Rows.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_NE(message.find(GetParam().Says), std::string::npos) << message;
        return;
    }
    ASSERT_TRUE(ok) << message;
    EXPECT_EQ(import.Glyphs.Rows[200][4], 0x15) << "an uncovered code keeps the base glyph";
    EXPECT_FALSE(import.Covered[200]);
    // The import succeeded, but the glyph's character has no calculator code, so no code may be
    // marked as covered.
    if (GetParam().Code < 0) {
        EXPECT_EQ(std::count(std::begin(import.Covered), std::end(import.Covered), true), 0);
        return;
    }
    EXPECT_TRUE(import.Covered[GetParam().Code]);
    // Copies rows 1 to 8, leaving out the unused row 0; the end pointer is one past row 8.
    std::vector<uint8_t> rows(import.Glyphs.Rows[GetParam().Code] + 1, import.Glyphs.Rows[GetParam().Code] + 9);
    EXPECT_EQ(rows, GetParam().Rows);
}

// F8 sets the five leftmost pixels and 80 the first one, which become 0x1F and 0x01 in the table's
// bit order.
const std::vector<std::string> Bar5x7 = {"F8", "80", "80", "80", "80", "80", "F8"};   // a C, 5 wide, 7 high
// With ascent 7 and descent 1 the baseline lies under row 7, so a glyph's bottom row lands in row
// 7 minus its y offset. "1 1 2 3" gives row 7 - 3 = 4 and column 2, hence 0x04. "1 3 0 -2" ends in
// row 9, outside the cell, and is refused or, with clipping, loses that row. BlankMarginsFit
// overhangs on all sides but sets no pixel there, so it fits; in SeventhColumnRefused, 02 sets the
// pixel just past the sixth column.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, BdfPlacement,
    ::testing::Values(
        PlaceCase{"CapitalOnBaseline",
                  OneGlyphFont("ISO10646", 'C', "5 7 0 0", Bar5x7),
                  false,
                  'C',
                  {0x1F, 0x01, 0x01, 0x01, 0x01, 0x01, 0x1F, 0x00},
                  ""},
        PlaceCase{"ShiftedRightAndUp",
                  OneGlyphFont("ISO10646", 'C', "1 1 2 3", {"80"}),
                  false,
                  'C',
                  {0, 0, 0, 0x04, 0, 0, 0, 0},
                  ""},
        PlaceCase{"OneRowDescender",
                  OneGlyphFont("ISO10646", 'g', "1 2 0 -1", {"80", "80"}),
                  false,
                  'g',
                  {0, 0, 0, 0, 0, 0, 0x01, 0x01},
                  ""},
        PlaceCase{"TwoRowDescenderRefused",
                  OneGlyphFont("ISO10646", 'g', "1 3 0 -2", {"80", "80", "80"}),
                  false,
                  'g',
                  {},
                  "glyph \"test\" (line 10) does not fit"},
        PlaceCase{"TwoRowDescenderClipped",
                  OneGlyphFont("ISO10646", 'g', "1 3 0 -2", {"80", "80", "80"}),
                  true,
                  'g',
                  {0, 0, 0, 0, 0, 0, 0x01, 0x01},
                  ""},
        PlaceCase{"SeventhColumnRefused", OneGlyphFont("ISO10646", 'W', "7 1 0 0", {"02"}), false, 'W', {}, "--clip"},
        PlaceCase{"BlankMarginsFit",
                  OneGlyphFont("ISO10646", 'W', "9 12 -1 -3", std::vector<std::string>(12, "0000")),
                  false,
                  'W',
                  {0, 0, 0, 0, 0, 0, 0, 0},
                  ""},
        PlaceCase{"AccentedLetter",
                  OneGlyphFont("ISO10646", 0xE9, "1 1 0 6", {"80"}),
                  false,
                  233,
                  {1, 0, 0, 0, 0, 0, 0, 0},
                  ""},
        PlaceCase{"Pi", OneGlyphFont("ISO10646", 0x03C0, "1 1 0 0", {"80"}), false, 135, {0, 0, 0, 0, 0, 0, 1, 0}, ""},
        PlaceCase{"RightArrow",
                  OneGlyphFont("ISO10646", 0x2192, "1 1 0 0", {"80"}),
                  false,
                  141,
                  {0, 0, 0, 0, 0, 0, 1, 0},
                  ""},
        PlaceCase{"Latin1Registry",
                  OneGlyphFont("ISO8859", 0xE9, "1 1 0 0", {"80"}),
                  false,
                  233,
                  {0, 0, 0, 0, 0, 0, 1, 0},
                  ""},
        PlaceCase{"NoDescentBaselineUnderRow8",
                  OneGlyphFont("ISO10646", 'C', "1 8 0 0", std::vector<std::string>(8, "80"), 8, 0),
                  false,
                  'C',
                  {1, 1, 1, 1, 1, 1, 1, 1},
                  ""},
        PlaceCase{"CharacterWithoutCode", OneGlyphFont("ISO10646", 0x20AC, "1 1 0 0", {"80"}), false, -1, {0}, ""},
        PlaceCase{"UnknownRegistry", OneGlyphFont("KOI8", 'C', "1 1 0 0", {"80"}), false, 'C', {}, "KOI8-1"}),
    CaseName<PlaceCase>);

struct ParseRefusalCase {
    const char* Name;
    std::string Text;   // BDF text
    int Line;           // where it is refused
    std::string Says;   // part of the message
};
void PrintTo(const ParseRefusalCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BdfRefusal : public ::testing::TestWithParam<ParseRefusalCase> {};

// The message is matched only in part, so its wording may change around the key words. The ASSERT
// stops the test when the text is accepted, as there is then no refusal to inspect.
TEST_P(BdfRefusal, SaysWhereAndWhy)
{
    BdfFont font;
    TextRefusal refusal{};
    ASSERT_FALSE(ParseBdf(GetParam().Text, font, refusal));
    EXPECT_EQ(refusal.Line, GetParam().Line);
    EXPECT_NE(refusal.Message.find(GetParam().Says), std::string::npos) << refusal.Message;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BdfRefusal,
    ::testing::Values(
        ParseRefusalCase{"NotBdf", "hello\n", 1, "STARTFONT"}, ParseRefusalCase{"Empty", "", 1, "STARTFONT"},
        ParseRefusalCase{"BadHex", "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 1 0 0\nBITMAP\nZZ\nENDCHAR\nENDFONT\n", 5, "hex"},
        ParseRefusalCase{"ShortRow", "STARTFONT 2.1\nSTARTCHAR a\nBBX 9 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n", 5,
                         "4 hex"},
        ParseRefusalCase{"RowsMissing", "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 2 0 0\nBITMAP\nFF\n", 5, "inside glyph a"},
        ParseRefusalCase{"HugeBox", "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 100000 0 0\n", 3, "BBX"},
        ParseRefusalCase{"FarOffset", "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 1 2147483647 0\n", 3, "-1024 to 1024"},
        ParseRefusalCase{"NegativeFontBox", "STARTFONT 2.1\nFONTBOUNDINGBOX -9 8 0 0\n", 2, "FONTBOUNDINGBOX"},
        ParseRefusalCase{"NoEndFont", "STARTFONT 2.1\nCHARS 0\n", 2, "ENDFONT"},
        ParseRefusalCase{"EndCharMissing", "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 2 0 0\nSTARTCHAR b\n", 4,
                         "ENDCHAR is missing"},
        ParseRefusalCase{"BoxWidenedAfterBitmap",
                         "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 1 0 0\nBITMAP\nFF\nBBX 24 1 0 0\nENDCHAR\nENDFONT\n", 7,
                         "BBX changed"}),
    CaseName<ParseRefusalCase>);

struct BitmapCase {
    const char* Name;
    std::string Text;                            // BDF text
    std::vector<std::vector<uint8_t>> Bitmaps;   // each glyph's bitmap, in file order
};
void PrintTo(const BitmapCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BdfBitmaps : public ::testing::TestWithParam<BitmapCase> {};

// The glyphs' bitmaps lie side by side in one block: each glyph gets its own rows and nothing
// else, whatever CHARS announces and wherever it stands.
TEST_P(BdfBitmaps, EachGlyphHasItsOwnRows)
{
    BdfFont font;
    ASSERT_TRUE(Parse(GetParam().Text, font));
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(font.Glyphs.size(), GetParam().Bitmaps.size());
    for (size_t i = 0; i < font.Glyphs.size(); ++i) {
        // The span only views the font's data, so the font has to outlive it. It is copied into a
        // vector because std::span has no equality operator.
        const std::span<const uint8_t> bitmap = GlyphBitmap(font, font.Glyphs[i]);
        EXPECT_EQ(std::vector<uint8_t>(bitmap.begin(), bitmap.end()), GetParam().Bitmaps[i]) << "glyph " << i;
    }
}

// Both bitmaps take two bytes but in different shapes, two rows of one byte and one row of two.
// All four bytes differ, so a wrong start or length shows up.
const std::string TwoGlyphs = "STARTCHAR a\nBBX 8 2 0 0\nBITMAP\n81\n7E\nENDCHAR\n"
                              "STARTCHAR b\nBBX 16 1 0 0\nBITMAP\nA55A\nENDCHAR\n";

// CHARS is tried missing, too large, too small, not numeric, and inside and between glyphs; the
// glyphs actually present decide the result each time. In EmptyBitmapBetween the 0 by 0 box yields
// an empty bitmap, and the glyph after it must still get its own 02.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, BdfBitmaps,
    ::testing::Values(
        BitmapCase{"NoChars", "STARTFONT 2.1\n" + TwoGlyphs + "ENDFONT\n", {{0x81, 0x7E}, {0xA5, 0x5A}}},
        BitmapCase{"CharsFarTooMany",
                   "STARTFONT 2.1\nCHARS 100000000\n" + TwoGlyphs + "ENDFONT\n",
                   {{0x81, 0x7E}, {0xA5, 0x5A}}},
        BitmapCase{"CharsTooFew", "STARTFONT 2.1\nCHARS 1\n" + TwoGlyphs + "ENDFONT\n", {{0x81, 0x7E}, {0xA5, 0x5A}}},
        BitmapCase{
            "CharsNotANumber", "STARTFONT 2.1\nCHARS many\n" + TwoGlyphs + "ENDFONT\n", {{0x81, 0x7E}, {0xA5, 0x5A}}},
        BitmapCase{"CharsInsideAGlyph",
                   "STARTFONT 2.1\nSTARTCHAR a\nCHARS 5000\nBBX 8 1 0 0\nBITMAP\nC3\nENDCHAR\nCHARS 9\n"
                   "STARTCHAR b\nBBX 8 1 0 0\nCHARS 7\nBITMAP\n3C\nENDCHAR\nENDFONT\n",
                   {{0xC3}, {0x3C}}},
        BitmapCase{"EmptyBitmapBetween",
                   "STARTFONT 2.1\nSTARTCHAR a\nBBX 8 1 0 0\nBITMAP\n01\nENDCHAR\nSTARTCHAR b\nBBX 0 0 0 0\n"
                   "BITMAP\nENDCHAR\nSTARTCHAR c\nBBX 8 1 0 0\nBITMAP\n02\nENDCHAR\nENDFONT\n",
                   {{0x01}, {}, {0x02}}}),
    CaseName<BitmapCase>);

// A refused parse still leaves the unfinished glyph in the font, with the bytes decoded so far.
// The row has the 8 digits that 32 pixels need, so it is the x that is refused, not the length; A1
// and B2 come before it, and the bitmap is 2 bytes long, not 4.
TEST(Bdf, ABadDigitKeepsTheRowBytesBeforeIt)
{
    BdfFont font;
    TextRefusal refusal{};
    ASSERT_FALSE(
        ParseBdf("STARTFONT 2.1\nSTARTCHAR a\nBBX 32 1 0 0\nBITMAP\nA1B2xC3D\nENDCHAR\nENDFONT\n", font, refusal));
    EXPECT_EQ(refusal.Line, 5);
    ASSERT_EQ(font.Glyphs.size(), 1u);
    const std::span<const uint8_t> bitmap = GlyphBitmap(font, font.Glyphs[0]);
    EXPECT_EQ(std::vector<uint8_t>(bitmap.begin(), bitmap.end()), (std::vector<uint8_t>{0xA1, 0xB2}));
}

}   // namespace
