// Tests of the readable font text: round trips with bits 6 and 7, the project's font, refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>

#include "formats/font_text.h"

namespace {

// Checks that glyph bitmaps written as readable text come back unchanged, that the text of the
// project's font encodes to the built font file byte for byte, and that malformed text is refused
// at the right place. The refusal tests take the text FontToText writes for a blank font, alter or
// cut it, and read it back. FontFromText reports through its last argument, a TextRefusal with
// line, column and message.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

// A glyph set that uses every row byte value, bits 6 and 7 included.
GlyphTable EveryByteValue()
{
    // The code supplies multiples of 8 and the 8 rows supply every remainder modulo 8 (37 leaves
    // 5, an odd step), so all 256 values occur. Code 1, row 1 gives 45; code 0, row 7 gives 259,
    // stored as 3.
    GlyphTable glyphs{};
    for (int code = 0; code < GlyphCount; ++code)
        for (int row = 1; row <= GlyphRows; ++row)
            glyphs.Rows[code][row] = static_cast<uint8_t>(code * 8 + row * 37);
    return glyphs;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares the whole table, including row index 0, which EveryByteValue leaves at zero. The sizeof
// serves as an element count only while an element is one byte.
bool SameGlyphs(const GlyphTable& a, const GlyphTable& b)
{
    return std::equal(&a.Rows[0][0], &a.Rows[0][0] + sizeof a.Rows, &b.Rows[0][0]);
}

TEST(FontText, EveryRowByteRoundTrips)
{
    GlyphTable glyphs = EveryByteValue(), back;
    TextRefusal refusal{};
    ASSERT_TRUE(FontFromText(FontToText(glyphs), back, refusal)) << refusal.Line << ": " << refusal.Message;
    EXPECT_TRUE(SameGlyphs(back, glyphs));
}

TEST(FontText, ShowsEachGlyphWithItsCharacter)
{
    GlyphTable glyphs{};
    glyphs.Rows[65][1] = 0x01;   // leftmost pixel
    glyphs.Rows[65][2] = 0xE0;   // bits 5, 6 and 7
    std::string text = FontToText(glyphs);
    // Bit 0 is the first character of a row. 0x01 needs only the usual six characters, while 0xE0
    // sets bits 5 to 7 and stretches its row to eight.
    EXPECT_NE(text.find("\n65 A\n#.....\n.....###\n......\n"), std::string::npos);
    EXPECT_NE(text.find("\n0\n......\n"), std::string::npos);
    EXPECT_NE(text.find("\n129 x\u0305\n"), std::string::npos);
}

TEST(FontText, TheProjectsFontReadsAsTheBuiltFontFile)
{
    GlyphTable glyphs;
    TextRefusal refusal{};
    ASSERT_TRUE(FontFromText(ReadFile(NLEDIT_SOURCE_DIR "/assets/font/font.txt"), glyphs, refusal)) << refusal.Message;
    std::string built = ReadFile(NLEDIT_BINARY_DIR "/FONT.");
    ASSERT_EQ(built.size(), 2066u);
    std::vector<uint8_t> bytes = EncodeFontBytes(glyphs);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), built);
}

struct RefusalCase {
    const char* Name;
    std::string Change;   // a line of the text of a blank font
    std::string With;     // what it is replaced with
    int Line, Column;     // where the refusal is
    std::string Says;     // part of its message
};
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.Name;
}

class FontTextRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Line numbers of the blank font's text: 3 comment lines, then glyph k's line at 5 + 10 k.
TEST_P(FontTextRefusal, SaysWhereAndWhy)
{
    std::string text = FontToText(GlyphTable{});
    // The line feeds in Change pin it to whole lines: "\n1\n" cannot match the start of glyph 10's
    // line.
    size_t at = text.find(GetParam().Change);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, GetParam().Change.size(), GetParam().With);
    GlyphTable glyphs;
    TextRefusal refusal{};
    ASSERT_FALSE(FontFromText(text, glyphs, refusal));
    EXPECT_EQ(refusal.Line, GetParam().Line);
    EXPECT_EQ(refusal.Column, GetParam().Column);
    EXPECT_NE(refusal.Message.find(GetParam().Says), std::string::npos) << refusal.Message;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FontTextRefusal,
    ::testing::Values(RefusalCase{"BadPixel", "\n1\n......\n", "\n1\n..x...\n", 16, 3, "only '#'"},
                      RefusalCase{"ShortRow", "\n1\n......\n", "\n1\n.....\n", 16, 6, "6 characters"},
                      RefusalCase{"SevenRows", "\n1\n......\n", "\n1\n", 24, 1, "glyph 1 has 7 rows"},
                      RefusalCase{"NineRows", "\n1\n......\n", "\n1\n......\n......\n", 24, 1, "outside a glyph"},
                      RefusalCase{"OutOfOrder", "\n2\n", "\n3\n", 25, 1, "code order"},
                      RefusalCase{"GlyphLineWithoutBlank", "\n2\n", "\n2x\n", 25, 1, "a blank and a name"},
                      RefusalCase{"RowBeforeGlyph", "\n0\n", "\n", 5, 1, "outside a glyph"}),
    CaseName<RefusalCase>);

TEST(FontText, TextCutShortIsRefusedAtItsLastLine)
{
    std::string text = FontToText(GlyphTable{});
    // The match takes 8 bytes, as U+00FF is two in UTF-8, and a row with its line feed takes 7.
    text = text.substr(0, text.find("\n255 \u00FF\n") + 15);   // glyph 255's line and one row
    GlyphTable glyphs;
    TextRefusal refusal{};
    ASSERT_FALSE(FontFromText(text, glyphs, refusal));
    // Glyph 255's line is 5 + 10 * 255 = 2555, and its single row follows.
    EXPECT_EQ(refusal.Line, 2556);
    EXPECT_NE(refusal.Message.find("ends in glyph 255 after 1 rows"), std::string::npos) << refusal.Message;
}

TEST(FontText, TellsFontTextFromDocumentText)
{
    EXPECT_TRUE(LooksLikeFontText(FontToText(GlyphTable{})));
    EXPECT_TRUE(LooksLikeFontText("; a font\n\n0 CONTROL 0\n#####.\n"));
    EXPECT_FALSE(LooksLikeFontText("0 items in stock\nnone\n"));
    EXPECT_FALSE(LooksLikeFontText("1\n......\n"));
    EXPECT_FALSE(LooksLikeFontText("Hello\n"));
    EXPECT_FALSE(LooksLikeFontText(""));
}

}   // namespace
