// How the text view and the font table paint: cell geometry, glyph pixels, the line's attributes.
// The editor paints through these rules into video memory, the picture renderer into a buffer.
#pragma once
#include <cstdint>
#include <vector>

#include "document/document.h"
#include "formats/font_format.h"

constexpr uint8_t PaperColour = 7;   // light grey, behind the text and the font table
constexpr uint8_t InkColour = 0;     // black glyphs, and the bar of an inverse line
constexpr uint8_t SpaceCode = 32;    // the one code whose glyph is never painted

// Pixels of text cell (column, row): x from CellLeft to CellLeft + 11, y from CellTop to CellTop + 15.
constexpr int CellLeft(int column)
{
    return 12 * column + 1;
}
constexpr int CellRight(int column)
{
    return 12 * column + 12;
}
constexpr int CellTop(int row)
{
    return 16 * row - 3;
}
constexpr int CellBottom(int row)
{
    return 16 * row + 12;
}
// The upper of the two pixel rows where the underline and the cursor lie.
constexpr int BarRow(int row)
{
    return 16 * row + 11;
}

// Top left pixel of a glyph in the font table (row byte i at TableGlyphTop + i, i from 1).
constexpr int TableGlyphLeft(int code)
{
    return 8 * (code % 64 + 1) + 13;
}
constexpr int TableGlyphTop(int code)
{
    return 10 * (code / 64 + 1) + 396;
}

// The screen pixel columns, bit k = column CellLeft + k, that the six shown bits of a row byte
// set at double size: two per glyph pixel, or four in bold, where neighbouring pixels overlap.
struct RowSpreadTable {
    uint16_t Columns[2][64];   // [bold][row byte & 3Fh]
    constexpr RowSpreadTable() : Columns{}
    {
        for (int bits = 0; bits < 64; ++bits)
            for (int j = 0; j < GlyphWidth; ++j)
                if ((bits >> j & 1) != 0) {
                    Columns[0][bits] = static_cast<uint16_t>(Columns[0][bits] | 0x3u << (2 * j));
                    Columns[1][bits] = static_cast<uint16_t>(Columns[1][bits] | 0xFu << (2 * j));
                }
    }
};
inline constexpr RowSpreadTable RowSpread;

// Paints the glyph with these 8 row bytes into text cell (column, row) at double size, through
// plot(x, y, colour) for each pixel it sets; code 32 paints nothing, whatever its glyph.
template <typename Plot>
void PaintCellGlyph(Plot&& plot, const uint8_t* rows, uint8_t code, int column, int row, uint8_t colour, bool bold)
{
    if (code == SpaceCode)
        return;
    const uint16_t* spread = RowSpread.Columns[bold ? 1 : 0];
    const int left = CellLeft(column);
    int y = CellTop(row);
    for (int i = 0; i < GlyphRows; ++i, y += 2)
        for (unsigned columns = spread[rows[i] & ShownBits], x = 0; columns != 0; columns >>= 1, ++x)
            if ((columns & 1) != 0) {
                plot(left + static_cast<int>(x), y, colour);
                plot(left + static_cast<int>(x), y + 1, colour);
            }
}

// The same glyph as PaintCellGlyph, a pixel row at a time: run(x, y, columns, colour) sets pixel
// x + k of row y for each bit k of columns, and is called only with some bit set.
template <typename Run>
void PaintCellGlyphRuns(Run&& run, const uint8_t* rows, uint8_t code, int column, int row, uint8_t colour, bool bold)
{
    if (code == SpaceCode)
        return;
    const uint16_t* spread = RowSpread.Columns[bold ? 1 : 0];
    const int left = CellLeft(column);
    int y = CellTop(row);
    for (int i = 0; i < GlyphRows; ++i, y += 2)
        if (const uint16_t columns = spread[rows[i] & ShownBits]; columns != 0) {
            run(left, y, columns, colour);
            run(left, y + 1, columns, colour);
        }
}

// Paints a glyph into the font table at real size, bits 0 to 5 of each row byte.
template <typename Plot>
void PaintTableGlyph(Plot&& plot, const uint8_t* rows, int code, uint8_t colour)
{
    const int left = TableGlyphLeft(code), top = TableGlyphTop(code);
    for (int i = 0; i < GlyphRows; ++i)
        for (unsigned bits = rows[i] & ShownBits, x = 0; bits != 0; bits >>= 1, ++x)
            if ((bits & 1) != 0)
                plot(left + static_cast<int>(x), top + i + 1, colour);
}

// Paints a document line into a screen row as the text view does: nothing for a blank line;
// else the black bar of an inverse line under its first to last non-blank column, the underline
// under the same columns in the glyphs' colour, then the 44 glyphs, light grey on an inverse
// line, widened in bold. The canvas has InverseSpan(first, last, row), Underline(first, last,
// row, colour) and Glyph(column, row, code, colour, bold).
template <typename Canvas>
void PaintTextLine(Canvas& canvas, const DocumentBuffer& document, int16_t line, int16_t row)
{
    const int16_t first = FirstNonBlank(document, line);
    const int16_t last = LastNonBlank(document, line);
    if (first == 0 || last == 0)
        return;
    uint8_t colour = InkColour;
    if (document.Inverse[line] != 0) {
        canvas.InverseSpan(first, last, row);
        colour = PaperColour;
    }
    const uint8_t bold = document.Bold[line] != 0 ? 1 : 0;
    if (document.Underline[line] != 0)
        canvas.Underline(first, last, row, colour);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        canvas.Glyph(column, row, document.Text[column][line], colour, bold);
}

// A picture in the 16 colours of the VGA palette, one byte a pixel, rows top to bottom.
struct IndexedPicture {
    int Width = 0, Height = 0;     // in pixels
    std::vector<uint8_t> Pixels;   // Width x Height colour numbers
};

constexpr int TextPictureWidth = 532;   // the inside of the text area: x 11 to 542
constexpr int TextPictureRows = 24;     // rows the text view shows at once: the least a picture shows
constexpr int FontPictureWidth = 515;   // the inside of the font-table panel: x 18 to 532
constexpr int FontPictureHeight = 42;   // y 405 to 446

// The document as the text view draws it, without the cursor: the inside of the text area, its
// rows continued downward to the document's last line (at least 24), 16 n + 4 pixels high.
IndexedPicture RenderDocument(const DocumentBuffer& document, const GlyphTable& glyphs);
// The 256 glyphs as the font table shows them: the inside of the font-table panel.
IndexedPicture RenderFontTable(const GlyphTable& glyphs);
// Each pixel made a square of scale x scale pixels.
IndexedPicture ScalePicture(const IndexedPicture& picture, int scale);
// The most pixels of a picture made larger (64 Mi, one byte each): the longest document at 3
// times its size, a screen's worth of it at 16.
constexpr int64_t ScaledPixelLimit = int64_t{1} << 26;
