// The font table: all 256 glyphs at real size below the text area.
#include "screen/font_table.h"

#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "machine/vga_plot.h"

namespace {

constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;
constexpr uint8_t UsedBits = 0x3F;   // bits 0 to 5: the six pixel columns of a glyph

}  // namespace

void DrawFontTable()
{
    for (int code = 0; code < GlyphCount; ++code) {
        const int16_t left = static_cast<int16_t>(8 * (code % 64 + 1) + 13);
        const int16_t top = static_cast<int16_t>(10 * (code / 64 + 1) + 396);
        for (int i = 1; i <= GlyphRows; ++i) {
            unsigned bits = GlyphFont[code][i] & UsedBits;
            for (int16_t x = left; bits != 0; bits >>= 1, ++x)
                if ((bits & 1) != 0)
                    VgaPlot(x, static_cast<int16_t>(top + i), Black);
        }
    }
}

void DrawTableGlyph(uint8_t code)
{
    const int16_t x0 = static_cast<int16_t>(8 * (code % 64) + 29);
    const int16_t y0 = static_cast<int16_t>(10 * (code / 64) + 406);
    // Blanks the columns of bits 0 to 6 and the glyph's rows with the one below them.
    SetFillStyle(SolidFill, LightGrey);
    Bar(static_cast<int16_t>(x0 - 8), static_cast<int16_t>(y0 + 1), static_cast<int16_t>(x0 - 2),
        static_cast<int16_t>(y0 + 9));
    for (int i = 1; i <= GlyphRows; ++i)
        for (int b = 7; b >= 0; --b)
            if ((GlyphFont[code][i] >> b & 1) != 0)
                PutPixel(static_cast<int16_t>(x0 - 8 + b), static_cast<int16_t>(y0 + i), Black);
}
