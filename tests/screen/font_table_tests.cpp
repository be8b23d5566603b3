// Tests of the font table: glyph positions, the ignored and the drawn high bits, the blanking bar.
#include <gtest/gtest.h>

#include "session/session.h"
#include "screen/font_table.h"
#include "screen_fixture.h"

namespace {

// Sets glyph row bytes in the session's font, draws with DrawFontTable or DrawTableGlyph, and
// reads the result back from the frame. The whole-table draw adds black pixels for bits 0 to 5
// over whatever is there, while the single-glyph draw first blanks a grey bar and then draws eight
// bits. Because the table draw erases nothing, the panel has to be painted grey before each
// picture that is counted. Counting black over the whole panel also catches pixels drawn in a
// wrong place.
class FontTableTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Paint(18, 405, 532, 446, LightGrey);   // the inside of the table's panel
    }

    // Rows are numbered 1 to 8. The default 0x3F sets bits 0 to 5, the six columns that the table
    // draw shows.
    static void FullGlyph(int code, uint8_t rowByte = 0x3F)
    {
        for (int i = 1; i <= 8; ++i)
            Session().Font.Rows[code][i] = rowByte;
    }
};

TEST_F(FontTableTest, GlyphsStandInRowsOf64)
{
    struct Case {
        int Code;
        int X1, Y1;   // top-left pixel of the glyph's six columns and eight rows
    };
    // The glyph's corner is (21 + 8 * (code % 64), 407 + 10 * (code / 64)): code 130 is column 2
    // of row 2, so (37, 427).
    const Case cases[] = {{0, 21, 407}, {1, 29, 407}, {63, 525, 407}, {64, 21, 417}, {130, 37, 427}, {255, 525, 437}};
    for (const Case& c : cases) {
        Session().Font = GlyphTable{};
        Paint(18, 405, 532, 446, LightGrey);
        FullGlyph(c.Code);
        DrawFontTable();
        EXPECT_TRUE(RegionIs(c.X1, c.Y1, c.X1 + 5, c.Y1 + 7, Black)) << "code " << c.Code;
        EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 48) << "code " << c.Code;
    }
}

TEST_F(FontTableTest, BitZeroIsLeftAndRowOneOnTop)
{
    Session().Font.Rows[0][1] = 0x01;
    Session().Font.Rows[0][8] = 0x20;
    DrawFontTable();
    EXPECT_EQ(FramePixel(21, 407), Black);
    EXPECT_EQ(FramePixel(26, 414), Black);
    EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 2);
}

TEST_F(FontTableTest, WholeTableDrawsBitsZeroToFiveOnly)
{
    for (int code = 0; code < 256; ++code)
        FullGlyph(code, 0xFF);
    DrawFontTable();
    EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 256 * 48);
    // Six drawn columns leave two of each 8-pixel step free: for c = 1 these are x = 27 and 28,
    // where bits 6 and 7 would fall.
    for (int c = 1; c <= 64; ++c) {
        EXPECT_EQ(FramePixel(8 * c + 19, 410), LightGrey) << "column " << c;
        EXPECT_EQ(FramePixel(8 * c + 20, 440), LightGrey) << "column " << c;
    }
}

TEST_F(FontTableTest, TableIsDrawnOverWhatIsThere)
{
    PutPixel(100, 430, White);
    DrawFontTable();
    EXPECT_EQ(FramePixel(100, 430), White);
}

TEST_F(FontTableTest, SingleGlyphDrawsAllEightBits)
{
    struct Case {
        int Code;
        int X1, Y1;   // pixel of bit 0 in row 1
    };
    for (const Case c : {Case{0, 21, 407}, Case{100, 309, 417}, Case{255, 525, 437}}) {
        Session().Font = GlyphTable{};
        Paint(18, 405, 532, 446, LightGrey);
        // Bits 7 and 6 get rows of their own, so the table draw shows just the two pixels of 0x21
        // (bits 0 and 5) and the single-glyph draw brings the count to four.
        Session().Font.Rows[c.Code][1] = 0x80;
        Session().Font.Rows[c.Code][2] = 0x40;
        Session().Font.Rows[c.Code][8] = 0x21;
        DrawFontTable();
        EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 2) << "code " << c.Code;
        DrawTableGlyph(uint8_t(c.Code));
        ExpectPixels({{c.X1 + 7, c.Y1, Black},
                      {c.X1 + 6, c.Y1 + 1, Black},
                      {c.X1, c.Y1 + 7, Black},
                      {c.X1 + 5, c.Y1 + 7, Black}});
        EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 4) << "code " << c.Code;
    }
}

TEST_F(FontTableTest, SingleGlyphBlanksSevenColumnsAndNineRows)
{
    struct Case {
        int Code;
        int X1, Y1, X2, Y2;   // the blanking bar
    };
    for (const Case c : {Case{0, 21, 407, 27, 415}, Case{255, 525, 437, 531, 445}, Case{65, 29, 417, 35, 425}}) {
        Paint(18, 405, 532, 446, White);
        DrawTableGlyph(uint8_t(c.Code));
        EXPECT_TRUE(RegionIs(c.X1, c.Y1, c.X2, c.Y2, LightGrey)) << "code " << c.Code;
        EXPECT_EQ(CountColour(18, 405, 532, 446, LightGrey), 7 * 9) << "code " << c.Code;
    }
}

TEST_F(FontTableTest, SingleGlyphRedrawReplacesTheOldShape)
{
    FullGlyph(65);
    DrawFontTable();
    FullGlyph(65, 0);
    // Code 65 has its corner at (29, 417), so bit 2 of row 4 is pixel (31, 420). A count of 1
    // shows that the 48 old pixels are gone.
    Session().Font.Rows[65][4] = 0x04;
    DrawTableGlyph(65);
    EXPECT_EQ(FramePixel(31, 420), Black);
    EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 1);
}

}   // namespace
