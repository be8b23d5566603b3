// Tests of the layout primitives and of the main screen's fixed parts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "session/session.h"
#include "machine/mouse.h"
#include "screen/font_table.h"
#include "screen/layout.h"
#include "session/credits.h"
#include "screen_fixture.h"
#include "machine/machine.h"

namespace {

using LayoutTest = ScreenTest;

// Draws boxes, panels and texts, then checks single pixels, whole regions or colour counts in the
// frame. RaisedBox, CellText, ClearCellText and InCellBox take positions in 8-pixel cells, and
// their tests pin how each turns cells into pixels; SunkenPanel takes pixels directly. The later
// tests draw the whole main screen and look for the same parts at their final places. Where text
// is concerned, the expected picture is made by calling OutTextXY at the expected pixel, so no
// glyph shapes are written out here.
TEST_F(LayoutTest, RaisedBoxEdgesAndCorners)
{
    Paint(0, 0, 639, 479, Blue);
    RaisedBox(1, 1, 80, 60);
    ExpectPixels({
        {4, 4, White},
        {4, 476, Black},
        {636, 4, Black},
        {636, 476, Black},
        {4, 200, White},
        {300, 4, White},
        {300, 476, Black},
        {636, 200, Black},
        {5, 5, LightGrey},
        {635, 475, LightGrey},
        {3, 200, Blue},
        {637, 200, Blue},
        {300, 3, Blue},
        {300, 477, Blue},
    });
}

TEST_F(LayoutTest, RaisedBoxOfAButtonRunsThroughTheMiddleOfItsCells)
{
    Paint(0, 0, 639, 479, Blue);
    // A box edge lies at 8 * cell - 4, the middle of the cell: 69 gives 548 and 15 gives 116. Only
    // the top-left corner takes the white of the top and left edges; the other three are black.
    RaisedBox(69, 13, 79, 15);   // the quit button: (548, 100)-(628, 116)
    ExpectPixels({
        {548, 100, White},
        {548, 116, Black},
        {628, 100, Black},
        {628, 116, Black},
        {549, 101, LightGrey},
        {627, 115, LightGrey},
        {547, 108, Blue},
        {629, 108, Blue},
        {580, 99, Blue},
        {580, 117, Blue},
    });
}

TEST_F(LayoutTest, SunkenPanelHasTheColoursExchanged)
{
    Paint(0, 0, 639, 479, Blue);
    // The arguments are the edge pixels themselves, with no conversion from cells.
    SunkenPanel(10, 10, 543, 399);
    ExpectPixels({
        {10, 10, Black},
        {10, 399, White},
        {543, 10, White},
        {543, 399, White},
        {10, 200, Black},
        {200, 10, Black},
        {200, 399, White},
        {543, 200, White},
        {11, 11, LightGrey},
        {542, 398, LightGrey},
        {9, 200, Blue},
        {544, 200, Blue},
        {200, 9, Blue},
        {200, 400, Blue},
    });
}

TEST_F(LayoutTest, CellTextPlacesTheFirstCharacterByItsOwnRule)
{
    struct Case {
        double X, Y;      // cell units
        int16_t Px, Py;   // top-left pixel of the first character
    };
    // The first character starts at 8 * cell + 1 on both axes, and half cells count: X 69.5 gives
    // 557, Y 20 gives 161.
    const Case cases[] = {
        {69.5, 20, 557, 161}, {70, 54, 561, 433},   {69, 3, 553, 25}, {5, 57, 41, 457},
        {23, 58, 185, 465},   {69.5, 46, 557, 369}, {1, 1, 9, 9},
    };
    const std::string text = "Ab\xDB\x82";
    for (const Case& c : cases) {
        Paint(0, 0, 639, 479, LightGrey);
        CellText(c.X, c.Y, text);
        const auto drawn = Snapshot(0, 0, 639, 479);
        Paint(0, 0, 639, 479, LightGrey);
        SetColor(Black);
        OutTextXY(c.Px, c.Py, text);
        // Guards the comparison below, which two blank pictures would also pass. The four
        // characters are 8 pixels wide each, hence 31.
        EXPECT_GT(CountColour(c.Px, c.Py, c.Px + 31, c.Py + 7, Black), 0);
        EXPECT_TRUE(drawn == Snapshot(0, 0, 639, 479)) << "CellText(" << c.X << ", " << c.Y << ")";
    }
}

TEST_F(LayoutTest, CellTextIsBlackWhateverColourWasSet)
{
    Paint(0, 0, 639, 479, LightGrey);
    SetColor(White);
    CellText(10, 10, "Ab\xDB");
    EXPECT_EQ(CountColour(0, 0, 639, 479, White), 0);
    EXPECT_GT(CountColour(81, 81, 104, 88, Black), 0);
}

TEST_F(LayoutTest, ClearCellTextCutsThePositionToAWholeCell)
{
    struct Case {
        double X, Y;
        int16_t N;
        int X1, Y1, X2, Y2;   // the grey bar
    };
    // Unlike CellText, the fraction is dropped before scaling, so 69 and 69.5 both start at 553.
    // The bar is 8 * N + 1 pixels wide and 9 high: N = 9 ends at 625, N = 10 at 633.
    const Case cases[] = {
        {69, 46, 9, 553, 369, 625, 377},  {69.5, 46, 9, 553, 369, 625, 377}, {69, 54, 9, 553, 433, 625, 441},
        {69, 32, 10, 553, 257, 633, 265}, {69, 34, 10, 553, 273, 633, 281},
    };
    for (const Case& c : cases) {
        Paint(0, 0, 639, 479, Blue);
        ClearCellText(c.X, c.Y, c.N);
        EXPECT_TRUE(RegionIs(c.X1, c.Y1, c.X2, c.Y2, LightGrey)) << c.X << ", " << c.Y;
        // The exact count proves that no grey was painted outside the bar.
        EXPECT_EQ(CountColour(0, 0, 639, 479, LightGrey), (c.X2 - c.X1 + 1) * (c.Y2 - c.Y1 + 1));
    }
}

TEST_F(LayoutTest, InCellBoxZoneIsStrictAndReachesThreePixelsPastTheEdges)
{
    struct Case {
        int16_t Px, Py;
        bool Inside;
    };
    // The quit button (69, 13)-(79, 15), drawn at (548, 100)-(628, 116).
    const Case cases[] = {
        {544, 108, false},  {545, 108, true},    {548, 108, true}, {631, 108, true},  {632, 108, false},
        {580, 96, false},   {580, 97, true},     {580, 116, true}, {580, 119, true},  {580, 120, false},
        {545, 97, true},    {631, 119, true},    {544, 97, false}, {631, 120, false}, {-580, 108, false},
        {580, -108, false}, {32767, 108, false},
    };
    // The zone is 8 * first - 8 < p < 8 * last on each axis, here 544 < x < 632 and 96 < y < 120.
    // Negative and very large coordinates have to fall outside rather than wrap back into the box.
    for (const Case& c : cases)
        EXPECT_EQ(InCellBox(c.Px, c.Py, 69, 13, 79, 15), c.Inside) << c.Px << ", " << c.Py;
}

TEST_F(LayoutTest, InCellBoxOfTheWholeScreenIncludesItsFirstPixels)
{
    // With cells 1 to 80 and 1 to 60 the strict bounds become 0 and 640, 0 and 480, so pixel
    // column 0 is outside while 639 is inside.
    EXPECT_TRUE(InCellBox(1, 1, 1, 1, 80, 60));
    EXPECT_TRUE(InCellBox(639, 479, 1, 1, 80, 60));
    EXPECT_FALSE(InCellBox(0, 1, 1, 1, 80, 60));
    EXPECT_FALSE(InCellBox(640, 1, 1, 1, 80, 60));
}

TEST_F(LayoutTest, CreditLinesFitTheirPlaces)
{
    const std::string credit = CreditLine;
    const std::string conceptLine = ConceptCreditLine;
    // A character is 8 pixels wide and this line starts at x = 41, so 69 characters end at x =
    // 592.
    EXPECT_LE(credit.size(), 69u);
    EXPECT_GE(credit.size(), 40u);
    EXPECT_NE(credit.find("1995"), std::string::npos);
    EXPECT_LE(conceptLine.size(), 34u);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(conceptLine.rfind("Concept Original : ", 0), 0u);
    EXPECT_GT(conceptLine.size(), std::strlen("Concept Original : "));
}

TEST_F(LayoutTest, MainScreenMarkLinesCrossTheFaceAndPanelEdges)
{
    // The marks are two pixels thick and have to be drawn after the face box and the panels: a box
    // drawn later would put its white edge back at (4, 140) and (276, 399).
    DrawMainScreen();
    ExpectPixels({
        // left margin, rows 8/9 and 16/17, over the face box's white edge at x = 4
        {4, 140, Black},
        {4, 141, Black},
        {4, 268, Black},
        {4, 269, Black},
        {5, 139, LightGrey},
        {5, 140, Black},
        {5, 141, Black},
        {5, 142, LightGrey},
        {5, 267, LightGrey},
        {5, 268, Black},
        {5, 269, Black},
        {5, 270, LightGrey},
        {10, 140, Black},
        {10, 141, Black},
        {11, 140, LightGrey},
        // top margin, columns 22/23, over the white edge at y = 4
        {276, 4, Black},
        {277, 4, Black},
        {275, 5, LightGrey},
        {276, 5, Black},
        {277, 5, Black},
        {278, 5, LightGrey},
        {276, 10, Black},
        {276, 11, LightGrey},
        // between the two panels, over the text area's white bottom edge and the table's black top edge
        {276, 399, Black},
        {277, 399, Black},
        {275, 399, White},
        {278, 399, White},
        {275, 401, LightGrey},
        {276, 401, Black},
        {277, 402, Black},
        {278, 402, LightGrey},
        {276, 404, Black},
        {277, 404, Black},
    });
}

TEST_F(LayoutTest, MainScreenFaceBoxesAndPanels)
{
    DrawMainScreen();
    ExpectPixels({
        {4, 4, White},
        {4, 476, Black},
        {636, 4, Black},
        {5, 5, LightGrey},
        {3, 3, Black},
        {10, 10, Black},
        {10, 399, White},
        {543, 10, White},
        {543, 399, White},
        {17, 404, Black},
        {17, 447, White},
        {533, 404, White},
        {533, 447, White},
    });
    // An empty font leaves both panels plain light grey inside.
    EXPECT_TRUE(RegionIs(11, 11, 542, 398, LightGrey));
    // This is the inside of the panel whose edges are checked above at 17, 404, 533 and 447.
    EXPECT_TRUE(RegionIs(18, 405, 532, 446, LightGrey));
}

TEST_F(LayoutTest, MainScreenButtonAndFieldBoxes)
{
    DrawMainScreen();
    struct Box {
        int X1, Y1, X2, Y2;
    };
    // These are cell boxes under the 8 * cell - 4 rule: 548 to 628 is cells 69 to 79, and 340 to
    // 380 is cells 43 to 48.
    const Box boxes[] = {
        {548, 20, 628, 44},   {548, 60, 628, 84},   {548, 100, 628, 116}, {548, 156, 628, 172},
        {548, 188, 628, 204}, {548, 220, 628, 236}, {548, 404, 628, 444}, {548, 340, 628, 380},
    };
    for (const Box& b : boxes) {
        EXPECT_EQ(FramePixel(b.X1, b.Y1), White) << b.X1 << ", " << b.Y1;
        EXPECT_EQ(FramePixel(b.X1, b.Y2), Black) << b.X1 << ", " << b.Y2;
        EXPECT_EQ(FramePixel(b.X2, b.Y1), Black) << b.X2 << ", " << b.Y1;
        EXPECT_EQ(FramePixel(b.X2, b.Y2), Black) << b.X2 << ", " << b.Y2;
        // The pixel diagonally outside the corner has to keep the grey of the face, so a box that
        // starts one pixel too early fails.
        EXPECT_EQ(FramePixel(b.X1 - 1, b.Y1 - 1), LightGrey) << b.X1 << ", " << b.Y1;
    }
}

TEST_F(LayoutTest, MainScreenLabelsStandWhereTheyBelong)
{
    DrawMainScreen();
    struct Label {
        int16_t X, Y;       // top-left pixel
        std::string Text;   // code page 437
    };
    const Label labels[] = {
        {553, 25, "  Sauve  "},   {553, 33, " Fichier "},        {553, 65, "  Sauve  "},    {553, 73, "  Fonte  "},
        {553, 105, " Quitter "},  {557, 161, "  Gras"},          {553, 193, " Invers\x82"}, {557, 225, "Soulign\x82"},
        {557, 409, " Num\x82ro"}, {553, 417, "Caract\x8Are"},    {557, 345, "Longueur"},    {553, 353, " Fichier"},
        {41, 457, CreditLine},    {185, 465, ConceptCreditLine},
    };
    // The labels are captured before the second loop starts, because that loop paints over the
    // screen to build its expected pictures.
    std::vector<std::vector<uint8_t>> drawn;
    for (const Label& l : labels)
        drawn.push_back(Snapshot(l.X, l.Y, l.X + 8 * int(l.Text.size()) - 1, l.Y + 7));
    for (size_t i = 0; i < std::size(labels); ++i) {
        const Label& l = labels[i];
        const auto x2 = static_cast<int16_t>(l.X + 8 * int(l.Text.size()) - 1);
        Paint(l.X, l.Y, x2, static_cast<int16_t>(l.Y + 7), LightGrey);
        SetColor(Black);
        OutTextXY(l.X, l.Y, l.Text);
        EXPECT_GT(CountColour(l.X, l.Y, x2, l.Y + 7, Black), 0) << l.Text;
        EXPECT_TRUE(drawn[i] == Snapshot(l.X, l.Y, x2, l.Y + 7)) << l.Text;
    }
}

TEST_F(LayoutTest, MainScreenEndsWithTheFontTable)
{
    // Glyph 0 row 1 and glyph 255 row 8 are the first and last rows of the table, so a partly
    // drawn table misses one of them. Six pixels each make the 12 counted below.
    Session().Font.Rows[0][1] = 0x3F;
    Session().Font.Rows[255][8] = 0x3F;
    DrawMainScreen();
    EXPECT_TRUE(RegionIs(21, 407, 26, 407, Black));
    EXPECT_TRUE(RegionIs(525, 444, 530, 444, Black));
    EXPECT_EQ(CountColour(18, 405, 532, 446, Black), 12);
}

TEST_F(LayoutTest, MainScreenLeavesThePointerAlone)
{
    const int16_t level = Machine().Mouse.ShowLevel;
    DrawMainScreen();
    EXPECT_EQ(Machine().Mouse.ShowLevel, level);
}

}   // namespace
