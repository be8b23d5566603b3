// Repainting the heaviest page of the text view, against writing the same final picture once into a plain buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "session/session.h"
#include "document/document.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "machine/vga.h"
#include "ratio_report.h"
#include "worst_case.h"
#include "machine/machine.h"

namespace {

constexpr uint8_t BlackColour = 0, LightGreyColour = 7, WhiteColour = 15;

// The headless screen in graphics mode with the all-pixels font and a page of full lines.
void StartPage(bool bold, bool inverse, bool underline)
{
    HeadlessStart();
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    FillWorstFont();
    FillFullLines(1, ViewRows, bold, inverse, underline);
    Session().Editor.Page = 1;
    Session().Editor.CursorColumn = 1;
    Session().Editor.CursorRow = 1;
}

void PageRedraw(benchmark::State& state, bool bold, bool inverse, bool underline)
{
    StartPage(bold, inverse, underline);
    for (auto _ : state) {
        RedrawPage();
        benchmark::DoNotOptimize(Machine().Vga.Plane[0][0]);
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

// The text area, x 11 to 542 and y 11 to 398, one byte a pixel, colour index.
constexpr int AreaLeft = 11, AreaTop = 11, AreaRight = 542, AreaBottom = 398;
uint8_t FlatScreen[ScreenHeight][ScreenWidth];

// The glyph pixels of pixel row y of one text row: bit x % 64 of Bits[x / 64] for screen column x.
struct GlyphRowMask {
    uint64_t Bits[ScreenWidth / 64 + 1];
};

// Screen columns 0 to 13 of a cell that the six used bits of a row byte set: two per glyph pixel,
// four in bold, where neighbouring glyph pixels overlap.
struct CellSpread {
    uint16_t Of[2][64];
    constexpr CellSpread() : Of{}
    {
        for (int bits = 0; bits < 64; ++bits)
            for (int j = 0; j < 6; ++j)
                if ((bits >> j & 1) != 0) {
                    Of[0][bits] |= static_cast<uint16_t>(0x3u << (2 * j));
                    Of[1][bits] |= static_cast<uint16_t>(0xFu << (2 * j));
                }
    }
};
constexpr CellSpread Spread;

GlyphRowMask MaskOf(int16_t line, int glyphRow, bool bold)
{
    GlyphRowMask mask{};
    for (int16_t column = 1; column <= MaxColumns; ++column) {
        const uint8_t code = Session().Document.Text[column][line];
        if (code == ' ')
            continue;
        const uint64_t cell = Spread.Of[bold ? 1 : 0][Session().Font.Rows[code][glyphRow] & 0x3F];
        const int x = 12 * column + 1;
        mask.Bits[x / 64] |= cell << (x % 64);
        if (x % 64 > 50)
            mask.Bits[x / 64 + 1] |= cell >> (64 - x % 64);
    }
    return mask;
}

// Colours of one pixel row of the text area before the glyphs: the background with the inverse
// span, and on the two bar rows the underline.
struct RowTemplate {
    uint8_t Colour[ScreenWidth];
};

void FillTemplate(RowTemplate& row, bool inverse, int spanLeft, int spanRight, bool underline, uint8_t ink)
{
    for (int x = AreaLeft; x <= AreaRight; ++x) {
        const bool inSpan = x >= spanLeft && x <= spanRight;
        uint8_t colour = inverse && inSpan ? BlackColour : LightGreyColour;
        if (underline && inSpan)
            colour = ink;
        row.Colour[x] = colour;
    }
}

// Writes pixel row y once: the cursor in white, the glyph pixels of the mask in ink, every other
// pixel from the template.
void WriteRow(int y, const RowTemplate& row, const GlyphRowMask& mask, uint8_t ink, int cursorLeft)
{
    uint8_t* out = FlatScreen[y];
    for (int x = AreaLeft; x <= AreaRight; ++x) {
        const bool glyph = (mask.Bits[x / 64] >> (x % 64) & 1) != 0;
        const bool cursor = x >= cursorLeft && x < cursorLeft + 12;
        out[x] = cursor ? WhiteColour : glyph ? ink : row.Colour[x];
    }
}

// The page the text view shows, each pixel of the text area computed from the document, the font
// and the cursor and written once: the least work that gives the same final picture (a pixel of
// the cursor bar shows white over anything). Returns the number of pixels written.
int64_t FinalPagePixels()
{
    static RowTemplate plain, body, bar;
    static const GlyphRowMask none{};
    FillTemplate(plain, false, 0, -1, false, BlackColour);
    int64_t pixels = 0;
    auto write = [&](int y, const RowTemplate& row, const GlyphRowMask& mask, uint8_t ink, int cursorLeft) {
        WriteRow(y, row, mask, ink, cursorLeft);
        pixels += AreaRight - AreaLeft + 1;
    };
    for (int y = AreaTop; y < 13; ++y)
        write(y, plain, none, BlackColour, -100);
    const int16_t top = static_cast<int16_t>((Session().Editor.Page - 1) * PageStep);
    for (int16_t row = 1; row <= ViewRows; ++row) {
        const int16_t line = static_cast<int16_t>(top + row);
        const int16_t first = FirstNonBlank(Session().Document, line);
        const int16_t last = LastNonBlank(Session().Document, line);
        const bool shown = first != 0 && last != 0;
        const bool inverse = shown && Session().Document.Inverse[line] != 0;
        const uint8_t ink = inverse ? LightGreyColour : BlackColour;
        const int spanLeft = shown ? 12 * first + 1 : 0, spanRight = shown ? 12 * last + 12 : -1;
        const int cursorLeft = row == Session().Editor.CursorRow ? 12 * Session().Editor.CursorColumn + 1 : -100;
        FillTemplate(body, inverse, spanLeft, spanRight, false, ink);
        FillTemplate(bar, inverse, spanLeft, spanRight, shown && Session().Document.Underline[line] != 0, ink);
        for (int i = 1; i <= GlyphRows; ++i) {
            const GlyphRowMask mask = shown ? MaskOf(line, i, Session().Document.Bold[line] != 0) : none;
            const int y = 16 * row - 5 + 2 * i;
            const bool barRows = i == GlyphRows;
            write(y, barRows ? bar : body, mask, ink, barRows ? cursorLeft : -100);
            write(y + 1, barRows ? bar : body, mask, ink, barRows ? cursorLeft : -100);
        }
    }
    for (int y = 397; y <= AreaBottom; ++y)
        write(y, plain, none, BlackColour, -100);
    return pixels;
}

// Pixels of the text area where the emulated screen and the floor's picture differ.
int64_t DifferingPixels()
{
    int64_t differ = 0;
    for (int y = AreaTop; y <= AreaBottom; ++y)
        for (int x = AreaLeft; x <= AreaRight; ++x)
            differ += VgaPixel(x, y) != FlatScreen[y][x];
    return differ;
}

void FloorFinalPage(benchmark::State& state, bool bold, bool inverse, bool underline)
{
    StartPage(bold, inverse, underline);
    RedrawPage();
    int64_t pixels = FinalPagePixels();
    if (const int64_t differ = DifferingPixels(); differ != 0) {
        state.SkipWithError(
            ("the floor's picture differs from the redraw in " + std::to_string(differ) + " pixels").c_str());
        return;
    }
    for (auto _ : state) {
        pixels = FinalPagePixels();
        benchmark::DoNotOptimize(&FlatScreen[0][0]);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(pixels);
}

void BM_FloorFinalPageBold(benchmark::State& state)
{
    FloorFinalPage(state, true, false, false);
}
BENCHMARK(BM_FloorFinalPageBold)->Unit(benchmark::kMicrosecond);

void BM_FloorFinalPageAllAttributes(benchmark::State& state)
{
    FloorFinalPage(state, true, true, true);
}
BENCHMARK(BM_FloorFinalPageAllAttributes)->Unit(benchmark::kMicrosecond);

const bool Registered = AddRatio("page redraw, bold", "BM_PageRedrawBold", "BM_FloorFinalPageBold", 4, 4) &&
                        AddRatio("page redraw, bold + inverse + underline", "BM_PageRedrawAllAttributes",
                                 "BM_FloorFinalPageAllAttributes", 4, 4);

}   // namespace
