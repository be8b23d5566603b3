// Tests of the text view: glyphs at double size, line attributes, spans and the cursor.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/text_picture.h"
#include "machine/vga.h"
#include "machine/vga_plot.h"
#include "session/session.h"
#include "screen/text_view.h"
#include "screen_fixture.h"
#include "machine/machine.h"

namespace {

// Glyphs of the synthetic font.
constexpr uint8_t TopRow = 1;     // all six pixels of row 1
constexpr uint8_t HighBits = 2;   // only bits 6 and 7, in every row
constexpr uint8_t Corners = 3;    // bit 0 of row 1 and bit 5 of row 8
constexpr uint8_t Full = 4;       // every used pixel
constexpr uint8_t Space = 32;     // given pixels too, which must never show

// Each test starts with a text area of plain light grey and a font in which only the codes set
// below are given pixels, so counting black pixels afterwards measures exactly what the test
// itself drew.
class TextViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // This has to come first: it resets the session, font included, so glyph rows set before
        // it would be lost.
        ScreenTest::SetUp();
        // Glyph rows are numbered 1 to 8, and bit 0 is the leftmost pixel. 0x3F sets bits 0 to 5,
        // the whole width of six pixels.
        Session().Font.Rows[TopRow][1] = 0x3F;
        for (int i = 1; i <= 8; ++i) {
            Session().Font.Rows[HighBits][i] = 0xC0;
            Session().Font.Rows[Full][i] = 0x3F;
            Session().Font.Rows[Space][i] = 0xFF;
        }
        Session().Font.Rows[Corners][1] = 0x01;
        Session().Font.Rows[Corners][8] = 0x20;
        // Codes 0 and 255 each get a single pixel, so a test can tell whether the two ends of the
        // code range are painted like other glyphs.
        Session().Font.Rows[0][1] = 0x01;
        Session().Font.Rows[255][1] = 0x01;
        ClearTextArea();
    }

    // Writes straight into the document, indexed by column and then line, with both end columns
    // included. The screen stays as it is until a line is drawn.
    static void PutText(int16_t line, int16_t first, int16_t last, uint8_t code)
    {
        for (int16_t c = first; c <= last; ++c)
            Session().Document.Text[c][line] = code;
    }
};

TEST_F(TextViewTest, GlyphTopRowNormalAndBold)
{
    struct Case {
        uint8_t Bold;
        int LastX;   // last pixel column the top row reaches
    };
    // Six pixels at double width fill x 13 to 24. Bold reaches two screen pixels further right, to
    // 26.
    for (const Case c : {Case{0, 24}, Case{1, 26}}) {
        ClearTextArea();
        DrawGlyph(1, 1, TopRow, Black, c.Bold);
        EXPECT_TRUE(RegionIs(13, 13, c.LastX, 14, Black)) << "bold " << int(c.Bold);
        // RegionIs alone would miss paint outside its rectangle, so the count closes the gap: 12 x
        // 2 = 24 black pixels plain, 14 x 2 = 28 bold.
        EXPECT_EQ(CountColour(11, 11, 542, 398, Black), (c.LastX - 12) * 2) << "bold " << int(c.Bold);
    }
}

TEST_F(TextViewTest, GlyphPixelsLandInTheirCell)
{
    struct Case {
        int16_t Column, Row;
        uint8_t Bold;
    };
    const Case cases[] = {{1, 1, 0}, {5, 3, 0}, {44, 24, 0}, {1, 1, 1}, {5, 3, 1}, {44, 24, 1}};
    for (const Case& c : cases) {
        ClearTextArea();
        DrawGlyph(c.Column, c.Row, Corners, Black, c.Bold);
        // The top-left pixel of a cell. Column 5, row 3 starts at (61, 45) and, being 12 by 16
        // pixels, ends at (72, 60).
        const int x = 12 * c.Column + 1, y = 16 * c.Row - 3;
        const int width = c.Bold ? 4 : 2;
        // bit 0 of row 1 at the cell's top-left, bit 5 of row 8 at its bottom right (bold: past it)
        EXPECT_TRUE(RegionIs(x, y, x + width - 1, y + 1, Black)) << c.Column << ", " << c.Row;
        // Bit 5 is the sixth pixel, hence 10 to the right, and row 8 is 14 down. In column 5 a
        // plain dot covers x 71 and 72, while a bold one goes on to 74, two past the cell.
        EXPECT_TRUE(RegionIs(x + 10, y + 14, x + 9 + width, y + 15, Black)) << c.Column << ", " << c.Row;
        EXPECT_EQ(CountColour(11, 11, 542, 398, Black), 4 * width) << c.Column << ", " << c.Row;
    }
}

TEST_F(TextViewTest, BoldInLastColumnStaysInsideTheTextArea)
{
    // Blue outside the text area makes the whole frame countable, so a bold overhang leaking over
    // the right or lower edge would show in the black total.
    Paint(0, 0, 639, 479, Blue);
    ClearTextArea();
    DrawGlyph(44, 24, Full, Black, 1);
    EXPECT_TRUE(RegionIs(529, 381, 542, 396, Black));
    EXPECT_EQ(CountColour(0, 0, 639, 479, Black), 14 * 16);   // nothing past x 542 or y 396
}

TEST_F(TextViewTest, SpaceAndHighBitsPaintNothingButCodesZeroAnd255Paint)
{
    // The font gives the space a full bitmap here, so a blank result can only come from its code
    // being left out, not from empty rows.
    DrawGlyph(1, 1, Space, Black, 0);
    DrawGlyph(2, 1, Space, Black, 1);
    // Bits 6 and 7 lie beyond the six pixels of a glyph and must be ignored, also when bold widens
    // what is drawn.
    DrawGlyph(3, 1, HighBits, Black, 0);
    DrawGlyph(4, 1, HighBits, Black, 1);
    EXPECT_TRUE(RegionIs(11, 11, 542, 398, LightGrey));
    DrawGlyph(5, 2, 0, Black, 0);
    DrawGlyph(6, 2, 255, Black, 0);
    EXPECT_TRUE(RegionIs(61, 29, 62, 30, Black));
    EXPECT_TRUE(RegionIs(73, 29, 74, 30, Black));
    // Two glyphs of one font pixel each, doubled both ways: 2 x 4 = 8.
    EXPECT_EQ(CountColour(11, 11, 542, 398, Black), 8);
}

TEST_F(TextViewTest, GlyphTakesTheColourItIsGiven)
{
    // The usual light grey background would hide a light grey glyph, so this test starts from
    // black.
    Paint(11, 11, 542, 398, Black);
    DrawGlyph(1, 1, Full, LightGrey, 0);
    EXPECT_TRUE(RegionIs(13, 13, 24, 28, LightGrey));
    EXPECT_EQ(CountColour(11, 11, 542, 398, LightGrey), 12 * 16);
}

TEST_F(TextViewTest, BlankLineShowsNoAttribute)
{
    // All three attributes are set on a line with no text. They apply from the first to the last
    // non-blank column, and here there is no such span.
    Session().Document.Inverse[1] = Session().Document.Underline[1] = Session().Document.Bold[1] = 1;
    DrawTextLine(1, 1);
    EXPECT_TRUE(RegionIs(11, 11, 542, 398, LightGrey));
}

TEST_F(TextViewTest, InverseBarCoversFirstToLastNonBlankColumn)
{
    PutText(1, 3, 4, Full);
    Session().Document.Inverse[1] = 1;
    DrawTextLine(1, 1);
    EXPECT_TRUE(RegionIs(37, 13, 60, 28, LightGrey));   // full glyphs, light grey, hide the whole bar
    ClearTextArea();
    // With a glyph of only two dots in column 4, the black bar behind it becomes visible.
    Session().Document.Text[4][1] = Corners;
    DrawTextLine(1, 1);
    // Column 4 spans x 49 to 60. Its light grey dots sit at x 49, 50 on top and x 59, 60 at the
    // bottom, with black bar pixels beside them. The points at x 36 and 61 and at y 12 and 29 lie
    // just outside the bar.
    ExpectPixels({
        {37, 13, LightGrey},
        {58, 28, Black},
        {49, 13, LightGrey},
        {50, 14, LightGrey},
        {51, 13, Black},
        {59, 27, LightGrey},
        {60, 27, LightGrey},
        {57, 27, Black},
        {36, 20, LightGrey},
        {61, 20, LightGrey},
        {37, 12, LightGrey},
        {37, 29, LightGrey},
    });
    EXPECT_TRUE(RegionIs(13, 13, 36, 28, LightGrey));
    EXPECT_TRUE(RegionIs(61, 13, 540, 28, LightGrey));
}

TEST_F(TextViewTest, UnderlineUnderTheTextOnlyAndInTheGlyphColour)
{
    struct Case {
        uint8_t Inverse;
        uint8_t LineColour;   // colour of the underline
        uint8_t Around;       // colour of the cells' other pixels
    };
    for (const Case c : {Case{0, Black, LightGrey}, Case{1, LightGrey, Black}}) {
        // Clears the text and attributes of the previous case, so each case sets everything it
        // depends on.
        ClearDocument(Session().Document);
        ClearTextArea();
        // This glyph paints only y 13 and 14, which leaves y 15 to 26 as pure background and y 27
        // and 28 to the underline alone.
        PutText(1, 1, 3, TopRow);
        Session().Document.Underline[1] = 1;
        Session().Document.Inverse[1] = c.Inverse;
        DrawTextLine(1, 1);
        EXPECT_TRUE(RegionIs(13, 27, 48, 28, c.LineColour)) << "inverse " << int(c.Inverse);
        EXPECT_TRUE(RegionIs(13, 15, 48, 26, c.Around)) << "inverse " << int(c.Inverse);
        EXPECT_TRUE(RegionIs(49, 13, 542, 28, LightGrey)) << "inverse " << int(c.Inverse);
        EXPECT_TRUE(RegionIs(11, 27, 12, 28, LightGrey)) << "inverse " << int(c.Inverse);
    }
}

TEST_F(TextViewTest, UnderlineTakesTheColourPassedOverWhatIsThere)
{
    DrawGlyph(1, 1, Full, Black, 0);
    // The full glyph already fills the cell down to y 28; the underline must replace its last two
    // pixel rows and leave the rest.
    UnderlineRowSpan(1, 1, 1, White);
    EXPECT_TRUE(RegionIs(13, 27, 24, 28, White));
    EXPECT_TRUE(RegionIs(13, 13, 24, 26, Black));
}

TEST_F(TextViewTest, BoldInverseOverhangIsGreyOnGrey)
{
    PutText(1, 3, 4, TopRow);
    Session().Document.Inverse[1] = 1;
    Session().Document.Bold[1] = 1;
    // The bar ends with column 4 at x 60, but the bold glyph there runs on to x 62. Inverse text
    // is light grey, so the overhang merges with the paper instead of lengthening the bar.
    DrawTextLine(1, 1);
    ExpectPixels({
        {61, 13, LightGrey},
        {62, 13, LightGrey},
        {63, 13, LightGrey},
        {60, 15, Black},
        {60, 13, LightGrey},
        {37, 13, LightGrey},
        {37, 15, Black},
    });
    EXPECT_TRUE(RegionIs(61, 13, 540, 28, LightGrey));
}

TEST_F(TextViewTest, BoldLineWidensEveryGlyph)
{
    PutText(2, 1, 2, Corners);
    Session().Document.Bold[2] = 1;
    DrawTextLine(2, 5);
    // column 1, row 5: bit 0 of row 1 covers x 13 to 16 on y 77, 78
    EXPECT_TRUE(RegionIs(13, 77, 16, 78, Black));
    EXPECT_TRUE(RegionIs(25, 77, 28, 78, Black));
    EXPECT_TRUE(RegionIs(35, 91, 38, 92, Black));
    EXPECT_EQ(CountColour(11, 11, 542, 398, Black), 32);
}

TEST_F(TextViewTest, TextLineFromStartsAtTheColumn)
{
    PutText(1, 2, 5, TopRow);
    struct Case {
        int16_t Column;
        int Painted;   // cells painted
    };
    // Text stands in columns 2 to 5. Starting at 4 leaves columns 4 and 5, so 2 x 24 = 48 pixels;
    // starting at 6 or later leaves nothing.
    for (const Case c : {Case{1, 4}, Case{2, 4}, Case{4, 2}, Case{5, 1}, Case{6, 0}, Case{44, 0}}) {
        ClearTextArea();
        DrawTextLineFrom(1, 1, c.Column);
        EXPECT_EQ(CountColour(11, 11, 542, 398, Black), c.Painted * 24) << "column " << c.Column;
        if (c.Painted > 0) {
            // Column 5 is the last one with text, so it is painted in every case that paints at
            // all.
            EXPECT_TRUE(RegionIs(61, 13, 72, 14, Black)) << "column " << c.Column;
        }
    }
}

TEST_F(TextViewTest, TextLineFromHonoursBoldAndSkipsBlankLines)
{
    PutText(1, 3, 3, TopRow);
    Session().Document.Bold[1] = 1;
    DrawTextLineFrom(1, 2, 3);
    EXPECT_TRUE(RegionIs(37, 29, 50, 30, Black));
    ClearTextArea();
    Session().Document.Bold[2] = Session().Document.Inverse[2] = 1;
    DrawTextLineFrom(2, 3, 1);
    EXPECT_TRUE(RegionIs(11, 11, 542, 398, LightGrey));
}

TEST_F(TextViewTest, FirstPagePaintsLinesOneTo24Only)
{
    for (int16_t line = 1; line <= 25; ++line)
        Session().Document.Text[line % 44 + 1][line] = Corners;
    DrawFirstPage();
    for (int16_t row = 1; row <= 24; ++row) {
        const int x = 12 * (row % 44 + 1) + 1;
        EXPECT_EQ(FramePixel(x, 16 * row - 3), Black) << "row " << row;
    }
    EXPECT_EQ(CountColour(11, 11, 542, 398, Black), 24 * 8);
    EXPECT_TRUE(RegionIs(11, 397, 542, 398, LightGrey));
}

TEST_F(TextViewTest, SpansCoverExactlyTheirCells)
{
    struct Case {
        int16_t First, Last, Row;
    };
    const Case cases[] = {{1, 1, 1}, {3, 4, 1}, {1, 44, 24}, {44, 44, 12}};
    for (const Case& c : cases) {
        const int x1 = 12 * c.First + 1, x2 = 12 * c.Last + 12;
        const int y1 = 16 * c.Row - 3, y2 = 16 * c.Row + 12;
        const int area = (x2 - x1 + 1) * (y2 - y1 + 1);
        // On blue, both black and light grey can be counted over the whole frame. Columns 3 to 4
        // of row 1 give x 37 to 60 and y 13 to 28, an area of 24 x 16 = 384.
        Paint(0, 0, 639, 479, Blue);
        InverseRowSpan(c.First, c.Last, c.Row);
        EXPECT_TRUE(RegionIs(x1, y1, x2, y2, Black)) << c.First << "-" << c.Last;
        EXPECT_EQ(CountColour(0, 0, 639, 479, Black), area);
        // Clearing runs over the black span just drawn, so this also shows that no black is left
        // inside it.
        ClearRowSpan(c.First, c.Last, c.Row);
        EXPECT_TRUE(RegionIs(x1, y1, x2, y2, LightGrey)) << c.First << "-" << c.Last;
        EXPECT_EQ(CountColour(0, 0, 639, 479, LightGrey), area);
        Paint(0, 0, 639, 479, Blue);
        UnderlineRowSpan(c.First, c.Last, c.Row, Black);
        EXPECT_TRUE(RegionIs(x1, y2 - 1, x2, y2, Black)) << c.First << "-" << c.Last;
        EXPECT_EQ(CountColour(0, 0, 639, 479, Black), (x2 - x1 + 1) * 2);
    }
}

TEST_F(TextViewTest, ClearTextAreaPaintsTheWholeInside)
{
    Paint(0, 0, 639, 479, Blue);
    ClearTextArea();
    EXPECT_TRUE(RegionIs(11, 11, 542, 398, LightGrey));
    // Both edges are included: 542 - 11 + 1 = 532 wide and 398 - 11 + 1 = 388 high.
    EXPECT_EQ(CountColour(0, 0, 639, 479, LightGrey), 532 * 388);
}

TEST_F(TextViewTest, CursorBarUnderItsCell)
{
    struct Case {
        int16_t Column, Row;
        int X1, Y1;   // left end of the upper bar row
    };
    for (const Case c : {Case{1, 1, 13, 27}, Case{44, 24, 529, 395}, Case{5, 3, 61, 59}}) {
        ClearTextArea();
        DrawCursor(c.Column, c.Row);
        EXPECT_TRUE(RegionIs(c.X1, c.Y1, c.X1 + 11, c.Y1 + 1, White)) << c.Column << ", " << c.Row;
        // The bar is 12 pixels wide and 2 high, on the same two pixel rows that an underline uses.
        EXPECT_EQ(CountColour(0, 0, 639, 479, White), 24) << c.Column << ", " << c.Row;
    }
}

TEST_F(TextViewTest, CursorSavesThePixelsUnderItPairByPair)
{
    // Lays a different colour on each pixel of the upper row, and one three higher below it.
    // Swapped rows or shifted pairs would therefore give wrong values.
    for (int i = 1; i <= 12; ++i) {
        PutPixel(int16_t(60 + i), 59, uint8_t(i));
        PutPixel(int16_t(60 + i), 60, uint8_t((i + 3) % 16));
    }
    DrawCursor(5, 3);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(Session().CursorSave[i][0], i) << "pair " << i;
        EXPECT_EQ(Session().CursorSave[i][1], (i + 3) % 16) << "pair " << i;
    }
    // Leaving the cell must put back all 24 saved pixels before the bar appears at its new place.
    MoveCursor(5, 3, 7, 4);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(FramePixel(60 + i, 59), i) << "pair " << i;
        EXPECT_EQ(FramePixel(60 + i, 60), (i + 3) % 16) << "pair " << i;
    }
    EXPECT_TRUE(RegionIs(85, 75, 96, 76, White));
}

TEST_F(TextViewTest, MoveCursorAlongAnUnderlinedLineRestoresTheUnderline)
{
    PutText(3, 1, 10, TopRow);
    Session().Document.Underline[3] = 1;
    DrawTextLine(3, 3);
    DrawCursor(5, 3);
    // The underline and the cursor share y 59 and 60. Column 5 has to come back black from the
    // saved pixels, while column 6 turns white.
    MoveCursor(5, 3, 6, 3);
    EXPECT_TRUE(RegionIs(13, 59, 72, 60, Black));
    EXPECT_TRUE(RegionIs(73, 59, 84, 60, White));
    EXPECT_TRUE(RegionIs(85, 59, 132, 60, Black));
}

TEST_F(TextViewTest, MoveCursorToTheSameCellDrawsItAgain)
{
    DrawCursor(2, 2);
    MoveCursor(2, 2, 2, 2);
    EXPECT_TRUE(RegionIs(25, 43, 36, 44, White));
    // This second move is the real check. Had the move onto the same cell saved pixels before
    // restoring the old ones, it would have saved the white bar itself, and leaving would put
    // white back.
    MoveCursor(2, 2, 3, 2);
    EXPECT_TRUE(RegionIs(25, 43, 36, 44, LightGrey));
    EXPECT_EQ(CountColour(0, 0, 639, 479, White), 24);
}

// The text cells' scan lines on every plane, the latches, the registers and the change mark:
// all that drawing a glyph can leave behind.
struct CellRowState {
    uint8_t Lines[4][16 * BytesPerLine];   // scan lines CellTop to CellBottom of the row
    uint8_t Latch[4];                      // the latches
    uint8_t Gc[GcRegisterCount];           // Graphics Controller registers
    uint8_t GcIndex, SeqIndex, MapMask;
    bool Changed;   // the change mark

    // The default comparison covers every member and goes through arrays element by element, so a
    // field added here is compared too, but CellRowNow must also fill it.
    bool operator==(const CellRowState&) const = default;
};

CellRowState CellRowNow(int16_t row)
{
    CellRowState s{};
    for (int p = 0; p < 4; ++p)
        std::memcpy(s.Lines[p], &Machine().Vga.Plane[p][CellTop(row) * BytesPerLine], sizeof s.Lines[p]);
    std::memcpy(s.Latch, Machine().Vga.Latch, sizeof s.Latch);
    std::memcpy(s.Gc, Machine().Vga.Gc, sizeof s.Gc);
    s.GcIndex = Machine().Vga.GcIndex;
    s.SeqIndex = Machine().Vga.SeqIndex;
    s.MapMask = Machine().Vga.MapMask;
    s.Changed = Machine().Vga.Changed;
    return s;
}

// Puts back the pixels and latches only. The registers keep what the last drawing left in them.
void PutCellRow(int16_t row, const CellRowState& s)
{
    for (int p = 0; p < 4; ++p)
        std::memcpy(&Machine().Vga.Plane[p][CellTop(row) * BytesPerLine], s.Lines[p], sizeof s.Lines[p]);
    std::memcpy(Machine().Vga.Latch, s.Latch, sizeof s.Latch);
    // The mark is cleared rather than taken from the saved state, so that afterwards it tells
    // whether the drawing in between set it.
    Machine().Vga.Changed = false;
}

// A glyph drawn a pixel at a time, as the painting rule names each pixel.
void DrawGlyphPixelByPixel(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold)
{
    auto plot = [](int x, int y, uint8_t c) { VgaPlot(static_cast<int16_t>(x), static_cast<int16_t>(y), c); };
    // The pointer skips the unused row 0 and hands over the glyph from row 1 on.
    PaintCellGlyph(plot, Session().Font.Rows[code] + 1, code, column, row, colour, bold != 0);
}

// Every glyph code, with a font in which every row of the glyphs takes every byte value, in every
// column, plain and bold, in the colours of a plain and an inverse line, over a screen of varied
// pixels and over one already in the glyph's colour: drawing a pixel row at a time leaves the
// planes, latches, registers and change mark that drawing pixel by pixel leaves.
TEST_F(TextViewTest, GlyphDrawnByRowsEqualsGlyphDrawnByPixels)
{
    // Since 7 is odd, 256 successive codes give a row 256 different bytes modulo 256. Code 40, row
    // 1 gives 280 + 29 = 309, stored as 53.
    for (int code = 0; code < GlyphCount; ++code)
        for (int i = 1; i <= GlyphRows; ++i)
            Session().Font.Rows[code][i] = static_cast<uint8_t>(code * 7 + i * 29);
    // A fixed seed makes every run use the same pixels, so a failure can be repeated.
    uint32_t seed = 99;
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < PlaneBytes; ++i) {
            seed = seed * 1103515245 + 12345;
            // Takes bits 16 to 23, because the low bits of this kind of generator repeat after
            // short periods.
            Machine().Vga.Plane[p][i] = static_cast<uint8_t>(seed >> 16);
        }
    for (const int16_t row : {int16_t{1}, int16_t{24}})
        for (const uint8_t colour : {uint8_t{Black}, uint8_t{LightGrey}})
            for (const bool varied : {true, false}) {
                // Painting up to x 542 takes in the bold overhang of the last column. Glyph pixels
                // then already have their colour, a case in which the change mark must agree as
                // well.
                if (!varied)
                    Paint(11, static_cast<int16_t>(CellTop(row)), 542, static_cast<int16_t>(CellBottom(row)), colour);
                // Taken once and put back before each of the two drawings, so both start from the
                // same pixels and latches.
                const CellRowState background = CellRowNow(row);
                for (uint8_t bold = 0; bold <= 1; ++bold)
                    for (int16_t column = 1; column <= MaxColumns; ++column)
                        for (int code = 0; code < GlyphCount; ++code) {
                            PutCellRow(row, background);
                            DrawGlyphPixelByPixel(column, row, static_cast<uint8_t>(code), colour, bold);
                            const CellRowState plain = CellRowNow(row);
                            PutCellRow(row, background);
                            DrawGlyph(column, row, static_cast<uint8_t>(code), colour, bold);
                            // An assertion rather than an expectation: the first difference ends
                            // the test and names its combination, instead of flooding the output
                            // from these nested loops.
                            ASSERT_TRUE(CellRowNow(row) == plain)
                                << "code " << code << ", column " << column << ", row " << row << ", bold " << int(bold)
                                << ", colour " << int(colour) << ", varied " << varied;
                        }
            }
}

}   // namespace
