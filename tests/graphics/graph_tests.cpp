// Tests of the graphics operations: start-up, bars, lines, text, pixels and saved images.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/font8x8.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "machine/vga.h"
#include "machine/vga_access.h"
#include "machine/vga_plot.h"
#include "support/frame_support.h"
#include "machine/machine.h"

namespace {

// Each test of this fixture begins with graphics mode freshly started on the headless host. The
// fatal assertion in SetUp makes gtest skip the test body when start-up fails. The GraphStart
// tests do without the fixture because they drive start-up themselves.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartHeadlessGraphics();
        ASSERT_EQ(GraphResult(), GrOk);
    }
};

// A background with a different colour in neighbouring pixels, so that misplaced writes show.
uint8_t Pattern(int x, int y)
{
    // A step right adds 7 and a step down adds 3, modulo 16, so direct neighbours differ. A shift
    // by a whole byte of eight pixels shows too: Pattern(0, 0) is 0 and Pattern(8, 0) is 56 % 16 =
    // 8. The coordinates must not be negative, or the remainder could be negative as well.
    return static_cast<uint8_t>((x * 7 + y * 3) % 16);
}

// The background is stored pixel by pixel with VgaStorePixel, not with the drawing calls under
// test, so a faulty Bar or PutPixel cannot spoil the picture it is judged against.
void PaintPattern()
{
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            VgaStorePixel(x, y, Pattern(x, y));
}

void PaintAll(uint8_t colour)
{
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            VgaStorePixel(x, y, colour);
}

// One byte a pixel, row after row: on a screen 640 wide, pixel (3, 2) is at index 2 * 640 + 3 =
// 1283. ExpectScreen and Expect index the picture in the same way.
std::vector<uint8_t> WholeScreen()
{
    std::vector<uint8_t> picture(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            picture[static_cast<size_t>(y * ScreenWidth + x)] = FramePixel(x, y);
    return picture;
}

// Compares the whole screen with an expected picture; reports the first few differences.
void ExpectScreen(const std::vector<uint8_t>& expected, const std::string& what)
{
    // Both loop conditions test this count, so the scan ends at the fifth difference instead of
    // printing a message for each wrong pixel of a large area.
    int reported = 0;
    for (int y = 0; y < ScreenHeight && reported < 5; ++y)
        for (int x = 0; x < ScreenWidth && reported < 5; ++x)
            if (FramePixel(x, y) != expected[static_cast<size_t>(y * ScreenWidth + x)]) {
                // A non-fatal failure lets the calling test go on to its next case. The int
                // conversions print colour numbers; a uint8_t would be streamed as a character.
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int(FramePixel(x, y)) << ", expected "
                              << int(expected[static_cast<size_t>(y * ScreenWidth + x)]);
                ++reported;
            }
}

// Points off the screen are dropped, so a clipping test can list a whole shape. Without the range
// check, x = 640 would index the first pixel of the next row, and a drawing that wrongly wraps
// would match.
void Expect(std::vector<uint8_t>& picture, int x, int y, uint8_t colour)
{
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
        picture[static_cast<size_t>(y * ScreenWidth + x)] = colour;
}

}   // namespace

TEST(GraphStart, DriverRegistrationAcceptsTheBuiltInImageOnly)
{
    HeadlessStart();
    EXPECT_GE(RegisterBGIdriver(EgaVgaDriver), 0);
    EXPECT_LT(RegisterBGIdriver(nullptr), 0);
    // Reading the result also resets it, so the order matters: the first read takes the error left
    // by the null registration, and the second finds GrOk.
    EXPECT_NE(GraphResult(), GrOk);
    EXPECT_EQ(GraphResult(), GrOk) << "GraphResult resets the result once read";
}

TEST(GraphStart, DetectionFindsTheVgaOnlyWhenTheHostHasADisplay)
{
    HeadlessStart();
    int16_t driver = 0, mode = 0;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, VgaDriver);
    EXPECT_EQ(mode, VgaHi);

    HeadlessConfig noDisplay;
    noDisplay.DisplayPresent = false;
    HeadlessStart(noDisplay);
    // Cleared so that the VgaDriver found by the first detection cannot linger; 0 would also fail
    // the check for a negative driver if DetectGraph left the variable alone.
    driver = 0;
    DetectGraph(driver, mode);
    EXPECT_NE(driver, VgaDriver);
    EXPECT_LT(driver, 0);
}

TEST(GraphStart, InitGraphClearsTheScreenAndSetsTheDefaults)
{
    HeadlessStart();
    // The planes are dirtied and the bit mask is set to half a byte, so that the checks below pass
    // only if InitGraph itself clears the picture and restores the mask. With 0x0F the VGA would
    // take only four of the eight pixels in a byte from a write.
    std::memset(Machine().Vga.Plane, 0xA5, sizeof Machine().Vga.Plane);
    Machine().Vga.Gc[GcBitMask] = 0x0F;
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), GrOk);
    EXPECT_TRUE(GraphicsActive());
    EXPECT_EQ(GetMaxX(), 639);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            ASSERT_EQ(FramePixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(Machine().Vga.Gc[GcBitMask], 0xFF);
    // Drawing colour and fill are white until changed.
    Line(10, 10, 12, 10);
    Bar(20, 20, 21, 21);
    EXPECT_EQ(FramePixel(11, 10), 15);
    EXPECT_EQ(FramePixel(21, 21), 15);

    CloseGraph();
    EXPECT_FALSE(GraphicsActive());
}

TEST(GraphStart, InitGraphFailsWithoutADisplayOrAWindow)
{
    struct Case {
        const char* Name;       // what is missing
        bool Present;           // the host has a display
        bool Opens;             // the host can open its window
        int16_t Driver, Mode;   // what is asked for
    };
    // The first three cases fail because of the host, the third by way of detection. The last two
    // have a working display and window, so only the requested mode or driver can make InitGraph
    // refuse.
    const Case cases[] = {
        {"no display", false, true, VgaDriver, VgaHi},
        {"window refused", true, false, VgaDriver, VgaHi},
        {"detection without display", false, true, DetectDriver, 0},
        {"another mode", true, true, VgaDriver, 1},
        {"another driver", true, true, 3, VgaHi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HeadlessConfig config;
        config.DisplayPresent = c.Present;
        config.DisplayOpens = c.Opens;
        HeadlessStart(config);
        // Graphics left active by an earlier test would make the GraphicsActive check below say
        // nothing about this InitGraph call.
        CloseGraph();
        // InitGraph changes the variables it is given: after a failure the driver holds a negative
        // number. The constant case is therefore copied first.
        int16_t driver = c.Driver, mode = c.Mode;
        InitGraph(driver, mode, "");
        EXPECT_NE(GraphResult(), GrOk);
        EXPECT_FALSE(GraphicsActive());
        EXPECT_LT(driver, 0);
    }
}

TEST(GraphStart, InitGraphDetectsWhenAskedTo)
{
    HeadlessStart();
    int16_t driver = DetectDriver, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), GrOk);
    EXPECT_EQ(driver, VgaDriver);
    EXPECT_EQ(mode, VgaHi);
    EXPECT_TRUE(GraphicsActive());
}

TEST_F(GraphTest, BarFillsBothCornersAndNothingElse)
{
    struct Case {
        int16_t X1, Y1, X2, Y2;   // corners as passed
    };
    // At eight pixels a byte, the corners cover different edge positions. A bar from 3 to 12 has
    // two partial bytes and no whole one between, 8 to 15 is exactly one byte, and 35 to 200
    // starts at bit position 3 and ends with a single pixel in its last byte.
    const Case cases[] = {
        {100, 100, 100, 100}, {11, 11, 542, 398}, {3, 5, 12, 9}, {8, 0, 15, 0}, {0, 0, 639, 479}, {35, 35, 200, 85},
    };
    for (const Case& c : cases) {
        PaintPattern();
        // The expected picture starts as a copy of the painted background, and only the bar's
        // pixels are changed in it, both corners included. A write outside the bar thus shows as a
        // difference.
        std::vector<uint8_t> expected = WholeScreen();
        for (int y = c.Y1; y <= c.Y2; ++y)
            for (int x = c.X1; x <= c.X2; ++x)
                Expect(expected, x, y, 7);
        SetFillStyle(SolidFill, 7);
        Bar(c.X1, c.Y1, c.X2, c.Y2);
        ExpectScreen(expected, "Bar " + std::to_string(c.X1) + "," + std::to_string(c.Y1) + " to " +
                                   std::to_string(c.X2) + "," + std::to_string(c.Y2));
    }
}

// A bar that reaches past an edge fills what is on the screen; past the right edge it must
// not wrap round onto the next scan line.
TEST_F(GraphTest, BarIsClippedToTheScreen)
{
    PaintAll(Blue);
    std::vector<uint8_t> expected = WholeScreen();
    // These loops mark the visible part of each Bar call below: -5 to 3 leaves 0 to 3, 636 to 700
    // leaves 636 to 639, and 630 to 660 leaves 630 to 639.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            Expect(expected, x, y, 0);
    for (int y = 470; y <= 479; ++y)
        for (int x = 636; x <= 639; ++x)
            Expect(expected, x, y, 0);
    for (int x = 630; x <= 639; ++x)
        Expect(expected, x, 100, 0);
    SetFillStyle(SolidFill, 0);
    Bar(-5, -5, 3, 3);
    Bar(636, 470, 700, 500);
    // If this bar wrapped, its columns 640 to 660 would appear as pixels 0 to 20 of row 101, which
    // the expected picture keeps Blue.
    Bar(630, 100, 660, 100);
    ExpectScreen(expected, "clipped bars");
}

// Lines of every kind: each end point is drawn, there is exactly one pixel per step along the
// longer axis, each pixel lies within half a pixel of the true line, and nothing else changes.
TEST_F(GraphTest, LineJoinsItsEndPointsOnePixelWide)
{
    struct Case {
        int16_t X1, Y1, X2, Y2;   // end points as passed
    };
    // The cases take horizontal and vertical lines in both directions, a single point, diagonals,
    // shallow slopes (37 across, 7 down), steep ones (7 across, 37 down) and two long lines that
    // end at screen corners.
    const Case cases[] = {
        {10, 10, 30, 10},   {30, 12, 10, 12},     {40, 5, 40, 25},    {42, 25, 42, 5},    {50, 50, 50, 50},
        {60, 10, 80, 30},   {80, 40, 60, 60},     {100, 10, 137, 17}, {137, 30, 100, 23}, {150, 10, 157, 47},
        {160, 47, 167, 10}, {200, 200, 639, 479}, {0, 479, 639, 0},
    };
    for (const Case& c : cases) {
        PaintAll(Blue);
        SetColor(14);
        Line(c.X1, c.Y1, c.X2, c.Y2);
        std::string name = "Line " + std::to_string(c.X1) + "," + std::to_string(c.Y1) + " to " + std::to_string(c.X2) +
                           "," + std::to_string(c.Y2);
        EXPECT_EQ(FramePixel(c.X1, c.Y1), 14) << name;
        EXPECT_EQ(FramePixel(c.X2, c.Y2), 14) << name;
        int dx = c.X2 - c.X1, dy = c.Y2 - c.Y1;
        // The longer axis is the major one; on an exact diagonal x is chosen. From 100,10 to
        // 137,17 dx is 37 and dy is 7, so the line is not steep, has 37 steps and must set 38
        // pixels.
        bool steep = std::abs(dy) > std::abs(dx);
        int steps = steep ? std::abs(dy) : std::abs(dx);
        int set = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                uint8_t pixel = FramePixel(x, y);
                if (pixel == Blue)
                    continue;
                ASSERT_EQ(pixel, 14) << name;
                ++set;
                // Distances keep their sign, so lines drawn leftwards or upwards need no case of
                // their own. From x 30 to 10, a pixel at 25 gives major -5 and length -20: the
                // product is positive, so it lies on the right side of the start.
                int major = steep ? y - c.Y1 : x - c.X1;
                int majorLength = steep ? dy : dx;
                ASSERT_TRUE(steps == 0 || (major * majorLength >= 0 && std::abs(major) <= steps))
                    << name << ": pixel " << x << "," << y << " outside the line's span";
                // Distance along the minor axis from the true line, times the major length.
                int minor = steep ? x - c.X1 : y - c.Y1;
                int minorLength = steep ? dx : dy;
                if (steps > 0) {
                    // Multiplying by the major length avoids fractions, and half a pixel becomes 2
                    // * distance <= steps. On the line from 100,10 to 137,17 at x = 110 the true
                    // offset is 70 / 37, about 1.9. An offset of 2 gives 2 * (74 - 70) = 8, within
                    // 37; an offset of 1 gives 66 and fails.
                    ASSERT_LE(std::abs(2 * (minor * majorLength - major * minorLength)), steps)
                        << name << ": pixel " << x << "," << y << " strays from the line";
                }
            }
        // Both ends count, hence one more pixel than steps; the single point at 50,50 has no steps
        // and one pixel.
        EXPECT_EQ(set, steps + 1) << name;
    }
}

TEST_F(GraphTest, LineIsClippedToTheScreen)
{
    PaintAll(Blue);
    std::vector<uint8_t> expected = WholeScreen();
    // The loops hold what remains of the three lines below: x 0 to 10 on row 5, x 630 to 639 on
    // row 7, and y 470 to 479 in column 300.
    for (int x = 0; x <= 10; ++x)
        Expect(expected, x, 5, 15);
    for (int x = 630; x <= 639; ++x)
        Expect(expected, x, 7, 15);
    for (int y = 470; y <= 479; ++y)
        Expect(expected, 300, y, 15);
    SetColor(15);
    Line(-10, 5, 10, 5);
    Line(630, 7, 650, 7);
    Line(300, 470, 300, 520);
    ExpectScreen(expected, "clipped lines");
}

// Text at a position that is not on a byte boundary: the glyph pixels in the current colour,
// every other pixel of the background kept, eight pixels a character.
TEST_F(GraphTest, OutTextXYSetsOnlyGlyphPixelsAtTheGivenOffset)
{
    PaintPattern();
    std::vector<uint8_t> expected = WholeScreen();
    // A hexadecimal escape runs on as long as hexadecimal digits follow. Here '_' and 'g' end the
    // two escapes, so the string has five characters.
    const std::string text = "A\x82_\xDBg";
    // 13 is five pixels into a byte, so each glyph row is split: three pixels fall in one byte and
    // five in the next.
    const int16_t x0 = 13, y0 = 21;
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the conversion 0x82 could become a negative index into
        // the font.
        const uint8_t* glyph = Font8x8[static_cast<uint8_t>(text[i])];
        // Bit 7 of a glyph row is its leftmost pixel: column 0 tests 0x80 and column 7 tests 0x01.
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col))
                    Expect(expected, x0 + static_cast<int>(i) * 8 + col, y0 + row, 0);
    }
    // Colour 0 has no plane bit set, so the glyph pixels must be cleared in the planes. Code that
    // only added bits would leave the background showing through.
    SetColor(0);
    OutTextXY(x0, y0, text);
    ExpectScreen(expected, "text");
    // The full block fills its whole cell: the first character's top-left is (x, y).
    EXPECT_EQ(FramePixel(x0 + 24, y0), 0);
    // The block is character 3 of the string, so its cell spans x0 + 24 to x0 + 31; this is the
    // corner opposite the one just checked.
    EXPECT_EQ(FramePixel(x0 + 31, y0 + 7), 0);
}

TEST_F(GraphTest, OutTextXYIsClippedAtTheEdges)
{
    PaintAll(Blue);
    SetColor(15);
    // Of the first block only 4 by 4 pixels fit; the second would start at x = 644, wholly off the
    // screen. The block at -4,-4 likewise leaves only its last four rows and columns.
    OutTextXY(636, 476, "\xDB\xDB");
    OutTextXY(-4, -4, "\xDB");
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            bool inside = (x >= 636 && y >= 476) || (x <= 3 && y <= 3);
            ASSERT_EQ(FramePixel(x, y), inside ? 15 : Blue) << x << "," << y;
        }
}

TEST_F(GraphTest, PixelsReadBackAndOffScreenPointsAreIgnored)
{
    for (uint8_t c = 0; c < 16; ++c) {
        PutPixel(static_cast<int16_t>(300 + c), 200, c);
        EXPECT_EQ(GetPixel(static_cast<int16_t>(300 + c), 200), c);
    }
    PaintAll(Blue);
    std::vector<uint8_t> expected = WholeScreen();
    // Without a range check, 640,0 would address the same place as 0,1, and -1,1 the same as
    // 639,0. Point 0,480 lies just below the last row.
    PutPixel(640, 0, 15);
    PutPixel(-1, 1, 15);
    PutPixel(0, 480, 15);
    ExpectScreen(expected, "off-screen PutPixel");
    // The screen is Blue throughout, so a 0 here cannot have been read from a neighbouring pixel
    // on the screen.
    EXPECT_EQ(GetPixel(-1, 0), 0);
    EXPECT_EQ(GetPixel(0, 480), 0);
}

// A rectangle on odd byte boundaries is saved, overdrawn and put back: every pixel returns and
// nothing outside it changes. A guard after the ImageSize bytes shows that GetImage keeps to them.
TEST_F(GraphTest, GetImageAndPutImageRestoreARectangleExactly)
{
    struct Case {
        int16_t X1, Y1, X2, Y2;   // corners
    };
    const Case cases[] = {{35, 35, 200, 85}, {3, 5, 12, 9}, {7, 0, 8, 0}, {600, 470, 639, 479}};
    for (const Case& c : cases) {
        PaintPattern();
        std::vector<uint8_t> original = WholeScreen();
        // GetImage receives a pointer and no length, so the caller must size the buffer from
        // ImageSize with the same corners.
        uint32_t size = ImageSize(c.X1, c.Y1, c.X2, c.Y2);
        std::vector<uint8_t> buffer(size + 16, 0xEE);
        GetImage(c.X1, c.Y1, c.X2, c.Y2, buffer.data());
        for (uint32_t i = size; i < size + 16; ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "GetImage wrote past ImageSize at byte " << i;
        // Overdrawing with 0 ensures that the comparison fails if PutImage does nothing.
        SetFillStyle(SolidFill, 0);
        Bar(c.X1, c.Y1, c.X2, c.Y2);
        PutImage(c.X1, c.Y1, buffer.data(), CopyPut);
        ExpectScreen(original, "restored " + std::to_string(c.X1) + "," + std::to_string(c.Y1));
    }
}

TEST_F(GraphTest, PutImageCopiesToAnotherPlaceAndClipsAtTheEdge)
{
    PaintPattern();
    std::vector<uint8_t> expected = WholeScreen();
    // The corners are inclusive: 3 to 22 and 5 to 14 make an image of 20 by 10 pixels, the ranges
    // of the loops below.
    std::vector<uint8_t> buffer(ImageSize(3, 5, 22, 14));
    GetImage(3, 5, 22, 14, buffer.data());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The source starts at bit position 3 of a byte and the targets at 5 and 6, so the
            // saved rows must be shifted to fit. At 630,475 only 10 columns and 5 rows are on the
            // screen; Expect drops the others.
            Expect(expected, 101 + x, 301 + y, Pattern(3 + x, 5 + y));
            Expect(expected, 630 + x, 475 + y, Pattern(3 + x, 5 + y));
        }
    PutImage(101, 301, buffer.data(), CopyPut);
    PutImage(630, 475, buffer.data(), CopyPut);
    ExpectScreen(expected, "copied image");
}

TEST_F(GraphTest, PutImageCombinesWithTheScreenByItsOperation)
{
    struct Case {
        const char* Name;                       // the operation
        int16_t Operation;                      // PutImage's operation
        uint8_t (*Combine)(uint8_t, uint8_t);   // the pixel from (image, screen)
    };
    // In NOT, the mask keeps the four colour bits, since the complement is taken on an int: image
    // 5 gives 10. The screen's pixel plays no part there.
    const Case cases[] = {
        {"XOR", XorPut, [](uint8_t image, uint8_t screen) { return static_cast<uint8_t>(image ^ screen); }},
        {"OR", OrPut, [](uint8_t image, uint8_t screen) { return static_cast<uint8_t>(image | screen); }},
        {"AND", AndPut, [](uint8_t image, uint8_t screen) { return static_cast<uint8_t>(image & screen); }},
        {"NOT", NotPut, [](uint8_t image, uint8_t) { return static_cast<uint8_t>(~image & 15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each operation changes the screen, so the pattern is painted anew; the expected values
        // assume it under the target as well as in the source.
        PaintPattern();
        std::vector<uint8_t> expected = WholeScreen();
        std::vector<uint8_t> buffer(ImageSize(3, 5, 22, 14));
        GetImage(3, 5, 22, 14, buffer.data());
        // For x = 1, y = 0 the image pixel is Pattern(4, 5) = 11 and the screen pixel is
        // Pattern(102, 303) = 7. XOR gives 12, OR 15, AND 3 and NOT 4.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                Expect(expected, 101 + x, 303 + y, c.Combine(Pattern(3 + x, 5 + y), Pattern(101 + x, 303 + y)));
        PutImage(101, 303, buffer.data(), c.Operation);
        ExpectScreen(expected, c.Name);
    }
}

TEST_F(GraphTest, DrawingLeavesTheRegistersVgaPlotReliesOn)
{
    // The reference copy is taken straight after start-up. The drawing calls below may change the
    // graphics controller while they work, but must leave it as they found it.
    uint8_t registers[GcRegisterCount];
    std::memcpy(registers, Machine().Vga.Gc, sizeof registers);
    SetFillStyle(SolidFill, 7);
    Bar(10, 10, 50, 50);
    SetColor(0);
    Line(10, 10, 50, 30);
    OutTextXY(12, 12, "Fichier");
    std::vector<uint8_t> buffer(ImageSize(10, 10, 50, 50));
    GetImage(10, 10, 50, 50, buffer.data());
    PutImage(20, 20, buffer.data(), CopyPut);
    PutPixel(5, 5, 9);
    (void)GetPixel(5, 5);
    EXPECT_EQ(std::memcmp(registers, Machine().Vga.Gc, sizeof registers), 0);
    // On the VGA the map mask selects the planes that writes reach; 0x0F enables all four. The
    // VgaPlot call that follows shows that plotting still works with the registers left by the
    // drawing calls.
    EXPECT_EQ(Machine().Vga.MapMask, 0x0F);
    VgaPlot(13, 13, 4);
    EXPECT_EQ(GetPixel(13, 13), 4);
}

// The interface font covers printable ASCII and the accented letters of French texts, each
// letter drawn apart from its base letter and standing on the same rows as other letters.
TEST(Font8x8Glyphs, CoverAsciiAndFrenchLetters)
{
    auto blank = [](uint8_t code) {
        for (int row = 0; row < 8; ++row)
            if (Font8x8[code][row] != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(blank(' '));
    // Codes 33 to 126 are printable ASCII without the blank, which was checked to be empty above.
    for (int code = 33; code <= 126; ++code)
        EXPECT_FALSE(blank(static_cast<uint8_t>(code))) << "code " << code;
    struct Accented {
        uint8_t Code;   // code page 437 code
        char Base;      // the letter without its mark
    };
    const Accented letters[] = {
        {0x82, 'e'}, {0x8A, 'e'}, {0x85, 'a'}, {0x88, 'e'}, {0x87, 'c'}, {0x97, 'u'}, {0x93, 'o'},
        {0x8C, 'i'}, {0x83, 'a'}, {0x89, 'e'}, {0x8B, 'i'}, {0x96, 'u'}, {0x90, 'E'}, {0x80, 'C'},
    };
    for (const Accented& a : letters) {
        EXPECT_FALSE(blank(a.Code)) << int(a.Code);
        // All eight glyph rows are compared, so one differing pixel is enough to tell the accented
        // letter from its base.
        EXPECT_NE(std::memcmp(Font8x8[a.Code], Font8x8[static_cast<uint8_t>(a.Base)], 8), 0) << int(a.Code);
    }
    // Column 8 stays clear in letters and digits, so that neighbouring characters never touch.
    for (int code = '0'; code <= 'z'; ++code) {
        // The range from '0' to 'z' also contains punctuation such as ':' and '_', to which the
        // clear column does not apply.
        if (!std::isalnum(code))
            continue;
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(Font8x8[code][row] & 1, 0) << "code " << code << " row " << row;
    }
}
