// The picture a host shows: rows that changed since the last take, and their conversion to ARGB.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "machine/frame.h"
#include "graphics/graph.h"
#include "machine/vga.h"
#include "support/frame_support.h"

// Checks which screen rows the frame code reports as changed and how it turns rows into ARGB
// pixels. A table of drawing cases runs against one prepared screen: that screen is taken once and
// becomes the reference, the case draws, and the next take must give just the rows that differ. A
// take also moves the reference on, so a second one must be empty. The two tests after the table
// cover a forgotten reference and a conversion whose pitch is wider than the screen. They share
// one emulated screen, so each test starts headless graphics first.
bool operator==(const RowRun& a, const RowRun& b)
{
    return a.First == b.First && a.Count == b.Count;
}

// Stands outside the unnamed namespace so that gtest finds it through RowRun's own scope; a failed
// comparison then shows RowRun{106, 7} as "rows 106+7".
std::ostream& operator<<(std::ostream& out, const RowRun& run)
{
    return out << "rows " << run.First << "+" << run.Count;
}

namespace {

std::vector<RowRun> TakeChangedRows()
{
    // Room for the worst case: runs never touch, so 480 rows give at most 240 of them, which
    // EveryOtherRow reaches.
    RowRun runs[MaxRowRuns];
    const int count = FrameTakeChangedRows(runs);
    return std::vector<RowRun>(runs, runs + count);
}

// A screen with a grey box and a white text in it, taken as shown.
void StartShownScreen()
{
    ASSERT_TRUE(StartHeadlessGraphics());
    SetFillStyle(SolidFill, LightGrey);
    Bar(100, 100, 200, 120);
    SetColor(White);
    OutTextXY(104, 106, "  870");
    // Forgetting makes the next take give the whole screen; that result is dropped, and the box
    // and text become the reference.
    FrameForget();
    TakeChangedRows();
}

struct DrawingCase {
    const char* Name;
    void (*Draw)();             // what is drawn after the take
    std::vector<RowRun> Rows;   // the rows the next take gives
};

// Without this gtest would print a failing case's parameter as raw bytes.
std::ostream& operator<<(std::ostream& out, const DrawingCase& c)
{
    return out << c.Name;
}

class FrameDrawingTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(FrameDrawingTest, OnlyRowsWhoseBytesDifferAreTaken)
{
    StartShownScreen();
    GetParam().Draw();
    EXPECT_EQ(TakeChangedRows(), GetParam().Rows);
    EXPECT_TRUE(TakeChangedRows().empty()) << "a second take gives the same rows again";
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, FrameDrawingTest,
    ::testing::Values(DrawingCase{"Nothing", [] {}, {}},
                      DrawingCase{"SameColourAgain", [] { VgaStorePixel(150, 110, LightGrey); }, {}},
                      // A field blanked and written again with the same digits, as the idle refresh does.
                      DrawingCase{"ClearedAndRewrittenTheSame",
                                  [] {
                                      // The same calls as in StartShownScreen. The bar wipes the
                                      // text for a moment, but no take happens in between, so only
                                      // the final bytes count.
                                      SetFillStyle(SolidFill, LightGrey);
                                      Bar(100, 100, 200, 120);
                                      SetColor(White);
                                      OutTextXY(104, 106, "  870");
                                  },
                                  {}},
                      DrawingCase{"ChangedAndChangedBack",
                                  [] {
                                      VgaStorePixel(0, 0, White);
                                      VgaStorePixel(0, 0, Black);
                                  },
                                  {}},
                      DrawingCase{"TopLeftPixel", [] { VgaStorePixel(0, 0, White); }, {RowRun{0, 1}}},
                      DrawingCase{"BottomRightPixel", [] { VgaStorePixel(639, 479, White); }, {RowRun{479, 1}}},
                      // Colour 8 differs from black on the fourth plane only.
                      DrawingCase{"FourthPlaneOnly", [] { VgaStorePixel(320, 7, 8); }, {RowRun{7, 1}}},
                      DrawingCase{"AdjacentRowsMakeOneRun",
                                  [] {
                                      // Columns 5 and 600 lie far apart, yet runs know only rows:
                                      // 10 and 11 join into {10, 2}.
                                      VgaStorePixel(5, 10, White);
                                      VgaStorePixel(600, 11, White);
                                  },
                                  {RowRun{10, 2}}},
                      DrawingCase{"SeparateRowsMakeTwoRuns",
                                  [] {
                                      // Drawn bottom row first to show that runs come out from top
                                      // to bottom; the untouched row 11 keeps them apart.
                                      VgaStorePixel(5, 12, White);
                                      VgaStorePixel(5, 10, White);
                                  },
                                  {RowRun{10, 1}, RowRun{12, 1}}},
                      DrawingCase{"NewDigits",
                                  [] {
                                      SetFillStyle(SolidFill, LightGrey);
                                      Bar(100, 100, 200, 120);
                                      SetColor(White);
                                      OutTextXY(104, 106, "  871");
                                  },
                                  {RowRun{106, 7}}},   // "0" and "1" share their bottom row
                      DrawingCase{"EveryOtherRow",
                                  [] {
                                      for (int y = 0; y < ScreenHeight; y += 2)
                                          VgaStorePixel(630, y, 9);
                                  },
                                  [] {
                                      // Built by a lambda called on the spot, since a braced list
                                      // cannot hold a loop.
                                      std::vector<RowRun> rows;
                                      for (int y = 0; y < ScreenHeight; y += 2)
                                          rows.push_back(RowRun{y, 1});
                                      return rows;
                                  }()}),
    [](const ::testing::TestParamInfo<DrawingCase>& test) { return std::string(test.param.Name); });

TEST(FrameTest, AfterForgettingEveryRowIsTakenOnce)
{
    ASSERT_TRUE(StartHeadlessGraphics());
    FrameForget();
    EXPECT_EQ(TakeChangedRows(), (std::vector<RowRun>{RowRun{0, ScreenHeight}}));
    EXPECT_TRUE(TakeChangedRows().empty());
}

TEST(FrameTest, RowsConvertThroughThePaletteAndKeepToTheirPitch)
{
    ASSERT_TRUE(StartHeadlessGraphics());
    // Colour n goes to column n, so the index of a converted pixel is also its colour.
    for (int colour = 0; colour < 16; ++colour)
        VgaStorePixel(colour, 21, uint8_t(colour));
    VgaStorePixel(639, 21, White);
    VgaStorePixel(638, 22, 12);
    // In bytes: 643 pixels of 4 bytes make 2572, while the pixel indexes below count in steps of
    // 643.
    constexpr int Pitch = (ScreenWidth + 3) * 4;   // three spare pixels after each row
    // Converted pixels have alpha 0xFF, so this value can only survive where nothing was written.
    constexpr uint32_t Spare = 0x12345678;
    std::vector<uint32_t> pixels(size_t(Pitch / 4) * 2, Spare);
    // Row 21 lands at the start of the buffer, not 21 rows into it.
    FrameConvertRows(21, 2, pixels.data(), Pitch);
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(pixels[size_t(colour)], 0xFF000000 | VgaPalette[colour]) << "colour " << colour;
    EXPECT_EQ(pixels[16], 0xFF000000u);
    EXPECT_EQ(pixels[639], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[640], Spare);
    EXPECT_EQ(pixels[642], Spare);
    EXPECT_EQ(pixels[643 + 637], 0xFF000000u);
    // Column 638 of the second row, at index 1281; its neighbours must stay black, which catches a
    // shift by one.
    EXPECT_EQ(pixels[643 + 638], 0xFFFF5555u);
    EXPECT_EQ(pixels[643 + 639], 0xFF000000u);
    EXPECT_EQ(pixels[643 + 640], Spare);
}

}   // namespace
