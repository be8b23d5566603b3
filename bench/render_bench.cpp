// Repainting the heaviest page of the text view, against writing its glyph pixels into a plain buffer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "document/document.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "machine/vga.h"
#include "ratio_report.h"
#include "worst_case.h"

namespace {

// The headless screen in graphics mode with the all-pixels font and a page of full lines.
void StartPage(bool bold, bool inverse, bool underline)
{
    HeadlessStart();
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    FillWorstFont();
    FillFullLines(1, ViewRows, bold, inverse, underline);
    EditorState.Page = 1;
    EditorState.CursorColumn = 1;
    EditorState.CursorRow = 1;
}

void PageRedraw(benchmark::State& state, bool bold, bool inverse, bool underline)
{
    StartPage(bold, inverse, underline);
    for (auto _ : state) {
        RedrawPage();
        benchmark::DoNotOptimize(Vga.Plane[0][0]);
    }
}

void BM_PageRedrawBold(benchmark::State& state)
{
    PageRedraw(state, true, false, false);
}
BENCHMARK(BM_PageRedrawBold)->Unit(benchmark::kMicrosecond);

void BM_PageRedrawAllAttributes(benchmark::State& state)
{
    PageRedraw(state, true, true, true);
}
BENCHMARK(BM_PageRedrawAllAttributes)->Unit(benchmark::kMicrosecond);

uint8_t FlatScreen[ScreenHeight][ScreenWidth];   // one byte a pixel, colour index

// Writes the box's pixels one by one into the flat screen; returns how many.
int64_t FlatBar(int x1, int y1, int x2, int y2, uint8_t colour)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            FlatScreen[y][x] = colour;
    return int64_t(x2 - x1 + 1) * (y2 - y1 + 1);
}

// As many pixels as RedrawPage writes for the page, each written once into a flat byte buffer in
// the same order: the cleared area, then row by row the bar, the underline and the glyph pixels
// (the 14 columns a bold glyph row reaches, on its two pixel rows), and last the cursor.
// Returns the number of pixels.
int64_t FlatPage(uint8_t colour, bool inverse, bool underline)
{
    int64_t pixels = FlatBar(11, 11, 542, 398, colour);
    for (int row = 1; row <= ViewRows; ++row) {
        if (inverse)
            pixels += FlatBar(13, 16 * row - 3, 540, 16 * row + 12, colour);
        if (underline)
            pixels += FlatBar(13, 16 * row + 11, 540, 16 * row + 12, colour);
        for (int column = 1; column <= MaxColumns; ++column)
            for (int i = 1; i <= 8; ++i) {
                const int y = 16 * row - 5 + 2 * i;
                for (int x = 12 * column + 1; x <= 12 * column + 14; ++x) {
                    FlatScreen[y][x] = colour;
                    FlatScreen[y + 1][x] = colour;
                }
                pixels += 28;
            }
    }
    return pixels + FlatBar(13, 27, 24, 28, colour);
}

void FloorPagePixels(benchmark::State& state, bool inverse, bool underline)
{
    uint8_t colour = 7;
    int64_t pixels = 0;
    for (auto _ : state) {
        pixels = FlatPage(colour, inverse, underline);
        benchmark::DoNotOptimize(&FlatScreen[0][0]);
        benchmark::ClobberMemory();
        colour ^= 7;
    }
    state.counters["pixels"] = double(pixels);
}

void BM_FloorPagePixelsBold(benchmark::State& state)
{
    FloorPagePixels(state, false, false);
}
BENCHMARK(BM_FloorPagePixelsBold)->Unit(benchmark::kMicrosecond);

void BM_FloorPagePixelsAllAttributes(benchmark::State& state)
{
    FloorPagePixels(state, true, true);
}
BENCHMARK(BM_FloorPagePixelsAllAttributes)->Unit(benchmark::kMicrosecond);

const bool Registered =
    AddRatio("page redraw, bold", "BM_PageRedrawBold", "BM_FloorPagePixelsBold", 10, 4) &&
    AddRatio("page redraw, bold + inverse + underline", "BM_PageRedrawAllAttributes",
             "BM_FloorPagePixelsAllAttributes", 10, 4);

}  // namespace
