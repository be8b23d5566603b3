// The picture renderer: documents and fonts painted into a buffer by the text view's own rules.
#include "formats/text_picture.h"

#include <algorithm>
#include <cstddef>

namespace {

// Paints a document or the font table into a picture in memory, one colour number a byte. The
// shared paint routines work in screen coordinates, and PictureCanvas subtracts the screen
// position of the picture's top left. Each renderer starts from a picture filled with the paper
// colour and lets those routines set pixels through a canvas. ScalePicture then enlarges a
// finished picture.
constexpr int TextAreaLeft = 11, TextAreaTop = 11;   // screen pixel of the picture's top left
constexpr int FontTableLeft = 18, FontTableTop = 405;

// Draws in screen coordinates into a picture whose top left is at (Left, Top) of the screen.
struct PictureCanvas {
    IndexedPicture& Picture;    // the buffer
    int Left, Top;              // screen position of its pixel (0, 0)
    const GlyphTable& Glyphs;   // the font

    void Plot(int x, int y, uint8_t colour)
    {
        // Cell (1, 1) starts at screen pixel (13, 13), which lands on (2, 2) with the top left at
        // (11, 11). Pixels outside the picture are dropped, keeping the index in bounds.
        int px = x - Left, py = y - Top;
        if (px >= 0 && px < Picture.Width && py >= 0 && py < Picture.Height)
            Picture.Pixels[static_cast<size_t>(py) * static_cast<size_t>(Picture.Width) + static_cast<size_t>(px)] =
                colour;
    }
    void Fill(int x1, int y1, int x2, int y2, uint8_t colour)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                Plot(x, y, colour);
    }
    void InverseSpan(int16_t first, int16_t last, int16_t row)
    {
        Fill(CellLeft(first), CellTop(row), CellRight(last), CellBottom(row), InkColour);
    }
    void Underline(int16_t first, int16_t last, int16_t row, uint8_t colour)
    {
        // Covers the cell's last two pixel rows: 27 and 28 in row 1, whose cell spans 13 to 28.
        Fill(CellLeft(first), BarRow(row), CellRight(last), BarRow(row) + 1, colour);
    }
    void Glyph(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold)
    {
        auto plot = [this](int x, int y, uint8_t c) { Plot(x, y, c); };
        // Row bytes count from 1 in the table, so + 1 makes the first one rows[0] for the painter.
        PaintCellGlyph(plot, Glyphs.Rows[code] + 1, code, column, row, colour, bold != 0);
    }
};

IndexedPicture Blank(int width, int height)
{
    IndexedPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), PaperColour);
    return picture;
}

}   // namespace

IndexedPicture RenderDocument(const DocumentBuffer& document, const GlyphTable& glyphs)
{
    const int16_t lines = std::max(LastNonBlankLine(document), static_cast<int16_t>(TextPictureRows));
    // 24 lines give 388 pixel rows, with two spare above and below the cells. The two spare
    // columns on the right take the overhang of a bold glyph in column 44.
    IndexedPicture picture = Blank(TextPictureWidth, 16 * lines + 4);
    PictureCanvas canvas{picture, TextAreaLeft, TextAreaTop, glyphs};
    for (int16_t line = 1; line <= lines; ++line)
        PaintTextLine(canvas, document, line, line);
    return picture;
}

IndexedPicture RenderFontTable(const GlyphTable& glyphs)
{
    IndexedPicture picture = Blank(FontPictureWidth, FontPictureHeight);
    PictureCanvas canvas{picture, FontTableLeft, FontTableTop, glyphs};
    auto plot = [&canvas](int x, int y, uint8_t c) { canvas.Plot(x, y, c); };
    for (int code = 0; code < GlyphCount; ++code)
        PaintTableGlyph(plot, glyphs.Rows[code] + 1, code, InkColour);
    return picture;
}

IndexedPicture ScalePicture(const IndexedPicture& picture, int scale)
{
    IndexedPicture scaled;
    scaled.Width = picture.Width * scale;
    scaled.Height = picture.Height * scale;
    scaled.Pixels.resize(static_cast<size_t>(scaled.Width) * static_cast<size_t>(scaled.Height));
    // Integer division picks the source pixel: at scale 3, x 7 reads source column 2. The index
    // products are ints, so the scaled pixel count has to fit in one.
    for (int y = 0; y < scaled.Height; ++y)
        for (int x = 0; x < scaled.Width; ++x)
            scaled.Pixels[static_cast<size_t>(y * scaled.Width + x)] =
                picture.Pixels[static_cast<size_t>((y / scale) * picture.Width + x / scale)];
    return scaled;
}
