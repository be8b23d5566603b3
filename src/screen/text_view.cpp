// The text view: the document in the calculator font at double size, and the text cursor.
#include "screen/text_view.h"

#include "document/document.h"
#include "session/editor_state.h"
#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "machine/vga_plot.h"

namespace {

constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;
constexpr uint8_t White = 15;
constexpr uint8_t Space = 32;
constexpr uint8_t UsedBits = 0x3F;   // bits 0 to 5: the six pixel columns of a glyph

int16_t CellLeft(int16_t column)
{
    return static_cast<int16_t>(12 * column + 1);
}

int16_t CellTop(int16_t row)
{
    return static_cast<int16_t>(16 * row - 3);
}

// Pixel row of the upper of the two lines where the underline and the cursor lie.
int16_t BarRow(int16_t row)
{
    return static_cast<int16_t>(16 * row + 11);
}

// The screen pixel columns, bit k = column 12c + 1 + k of the cell, that the six used bits of a
// row byte set: two per glyph pixel, or four in bold, where neighbouring pixels overlap.
struct RowSpreadTable {
    uint16_t Columns[2][64];   // [bold][row byte & 3Fh]
    constexpr RowSpreadTable() : Columns{}
    {
        for (int bits = 0; bits < 64; ++bits)
            for (int j = 0; j < 6; ++j)
                if ((bits >> j & 1) != 0) {
                    Columns[0][bits] |= static_cast<uint16_t>(0x3u << (2 * j));
                    Columns[1][bits] |= static_cast<uint16_t>(0xFu << (2 * j));
                }
    }
};
constexpr RowSpreadTable RowSpread;

}  // namespace

uint8_t CursorSave[13][2]{};

void DrawGlyph(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold)
{
    if (code == Space)
        return;
    const uint8_t* rows = GlyphFont[code];
    const uint16_t* spread = RowSpread.Columns[bold != 0 ? 1 : 0];
    const int16_t left = CellLeft(column);
    int16_t y = CellTop(row);
    for (int i = 1; i <= GlyphRows; ++i, y = static_cast<int16_t>(y + 2)) {
        unsigned columns = spread[rows[i] & UsedBits];
        for (int16_t x = left; columns != 0; columns >>= 1, ++x) {
            if ((columns & 1) == 0)
                continue;
            VgaPlot(x, y, colour);
            VgaPlot(x, static_cast<int16_t>(y + 1), colour);
        }
    }
}

void DrawTextLine(int16_t line, int16_t row)
{
    const int16_t first = FirstNonBlank(line);
    const int16_t last = LastNonBlank(line);
    if (first == 0 || last == 0)
        return;
    uint8_t colour = Black;
    uint8_t bold = 0;
    if (Document.Inverse[line] != 0) {
        InverseRowSpan(first, last, row);
        colour = LightGrey;
    }
    if (Document.Bold[line] != 0)
        bold = 1;
    if (Document.Underline[line] != 0)
        UnderlineRowSpan(first, last, row, colour);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        DrawGlyph(column, row, Document.Text[column][line], colour, bold);
}

void DrawTextLineFrom(int16_t line, int16_t row)
{
    const int16_t first = FirstNonBlank(line);
    const int16_t last = LastNonBlank(line);
    if (first == 0 || last == 0 || last < EditorState.CursorColumn)
        return;
    const uint8_t bold = Document.Bold[line] != 0 ? 1 : 0;
    for (int16_t column = EditorState.CursorColumn; column <= last; ++column)
        DrawGlyph(column, row, Document.Text[column][line], Black, bold);
}

void DrawFirstPage()
{
    for (int16_t r = 1; r <= ViewRows; ++r)
        DrawTextLine(r, r);
}

void ClearRowSpan(int16_t first, int16_t last, int16_t row)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(CellLeft(first), CellTop(row), static_cast<int16_t>(12 * last + 12), static_cast<int16_t>(16 * row + 12));
}

void ClearRowOverhang(int16_t row)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(12 * MaxColumns + 13, CellTop(row), 12 * MaxColumns + 14, static_cast<int16_t>(16 * row + 12));
}

void InverseRowSpan(int16_t first, int16_t last, int16_t row)
{
    SetFillStyle(SolidFill, Black);
    Bar(CellLeft(first), CellTop(row), static_cast<int16_t>(12 * last + 12), static_cast<int16_t>(16 * row + 12));
}

void UnderlineRowSpan(int16_t first, int16_t last, int16_t row, uint8_t colour)
{
    const int16_t x1 = CellLeft(first);
    const int16_t x2 = static_cast<int16_t>(12 * last + 12);
    const int16_t y = BarRow(row);
    SetColor(colour);
    Line(x1, y, x2, y);
    Line(x1, static_cast<int16_t>(y + 1), x2, static_cast<int16_t>(y + 1));
}

void ClearTextArea()
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(11, 11, 542, 398);
}

void DrawCursor(int16_t column, int16_t row)
{
    const int16_t x = CellLeft(column);
    const int16_t y = BarRow(row);
    for (int16_t i = 1; i <= 12; ++i)
        CursorSave[i][0] = GetPixel(static_cast<int16_t>(x + i - 1), y);
    for (int16_t i = 1; i <= 12; ++i)
        CursorSave[i][1] = GetPixel(static_cast<int16_t>(x + i - 1), static_cast<int16_t>(y + 1));
    SetColor(White);
    Line(x, y, static_cast<int16_t>(x + 11), y);
    Line(x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 11), static_cast<int16_t>(y + 1));
}

void MoveCursor(int16_t oldColumn, int16_t oldRow, int16_t newColumn, int16_t newRow)
{
    const int16_t x = CellLeft(oldColumn);
    const int16_t y = BarRow(oldRow);
    for (int16_t i = 1; i <= 12; ++i)
        PutPixel(static_cast<int16_t>(x + i - 1), y, CursorSave[i][0]);
    for (int16_t i = 1; i <= 12; ++i)
        PutPixel(static_cast<int16_t>(x + i - 1), static_cast<int16_t>(y + 1), CursorSave[i][1]);
    DrawCursor(newColumn, newRow);
}
