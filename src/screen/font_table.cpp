// The font table: all 256 glyphs at real size below the text area.
#include "screen/font_table.h"

#include "formats/glyph_font.h"
#include "formats/text_picture.h"
#include "graphics/graph.h"
#include "machine/vga_plot.h"
#include "session/session.h"

namespace {

}   // namespace

void DrawFontTable()
{
    auto plot = [](int x, int y, uint8_t c) { VgaPlot(static_cast<int16_t>(x), static_cast<int16_t>(y), c); };
    for (int code = 0; code < GlyphCount; ++code)
        PaintTableGlyph(plot, Session().Font.Rows[code] + 1, code, Black);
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
            if ((Session().Font.Rows[code][i] >> b & 1) != 0)
                PutPixel(static_cast<int16_t>(x0 - 8 + b), static_cast<int16_t>(y0 + i), Black);
}
