// The text view: the document in the calculator font at double size, and the text cursor.
#include "screen/text_view.h"

#include "document/document.h"
#include "formats/glyph_font.h"
#include "formats/text_picture.h"
#include "graphics/graph.h"
#include "machine/vga_plot.h"
#include "screen/places.h"
#include "session/editor_state.h"
#include "session/session.h"

namespace {

// Draws with the graphics library what the shared line rule asks for.
struct ScreenCanvas {
    // The shared line rule calls these three members by name, so each one only forwards to the
    // matching drawing function of this unit.
    void InverseSpan(int16_t first, int16_t last, int16_t row) { InverseRowSpan(first, last, row); }
    void Underline(int16_t first, int16_t last, int16_t row, uint8_t colour)
    {
        UnderlineRowSpan(first, last, row, colour);
    }
    void Glyph(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold)
    {
        DrawGlyph(column, row, code, colour, bold);
    }
};

int16_t Px(int value)
{
    return static_cast<int16_t>(value);
}

}   // namespace

void DrawGlyph(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold)
{
    // A pixel row of the glyph at a time, which leaves the screen as plotting each pixel would.
    auto run = [](int x, int y, uint16_t columns, uint8_t c) { VgaPlotRun(Px(x), Px(y), columns, c); };
    // Glyph rows are stored from index 1, so the + 1 passes the address of the first pixel row.
    PaintCellGlyphRuns(run, Session().Font.Rows[code] + 1, code, column, row, colour, bold != 0);
}

void DrawTextLine(int16_t line, int16_t row)
{
    ScreenCanvas canvas;
    PaintTextLine(canvas, Session().Document, line, row);
}

// Paints glyphs only and blanks nothing, so the caller clears the cells from column on first, as
// PaintRowTail does.
void DrawTextLineFrom(int16_t line, int16_t row, int16_t column)
{
    const DocumentBuffer& doc = Session().Document;
    const int16_t first = FirstNonBlank(doc, line);
    const int16_t last = LastNonBlank(doc, line);
    // A blank line gives 0, and a line that ends left of column has nothing to paint: with last =
    // 5 and column = 8 the row stays as the caller left it.
    if (first == 0 || last == 0 || last < column)
        return;
    const uint8_t bold = doc.Bold[line] != 0 ? 1 : 0;
    for (int16_t c = column; c <= last; ++c)
        DrawGlyph(c, row, doc.Text[c][line], Black, bold);
}

void DrawFirstPage()
{
    // On the first page, line and screen row are the same number.
    for (int16_t r = 1; r <= ViewRows; ++r)
        DrawTextLine(r, r);
}

void ClearRowSpan(int16_t first, int16_t last, int16_t row)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(Px(CellLeft(first)), Px(CellTop(row)), Px(CellRight(last)), Px(CellBottom(row)));
}

void ClearRowOverhang(int16_t row)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(Px(CellRight(MaxColumns) + 1), Px(CellTop(row)), Px(CellRight(MaxColumns) + 2), Px(CellBottom(row)));
}

// Fills whole cells, so it has to run before the glyphs of the same span or it would cover them.
void InverseRowSpan(int16_t first, int16_t last, int16_t row)
{
    SetFillStyle(SolidFill, Black);
    Bar(Px(CellLeft(first)), Px(CellTop(row)), Px(CellRight(last)), Px(CellBottom(row)));
}

void UnderlineRowSpan(int16_t first, int16_t last, int16_t row, uint8_t colour)
{
    const int16_t x1 = Px(CellLeft(first));
    const int16_t x2 = Px(CellRight(last));
    const int16_t y = Px(BarRow(row));
    SetColor(colour);
    Line(x1, y, x2, y);
    Line(x1, static_cast<int16_t>(y + 1), x2, static_cast<int16_t>(y + 1));
}

void ClearTextArea()
{
    // The bar runs from 11 to 542 across and 11 to 398 down, which leaves the panel's one-pixel
    // edges at 10, 543 and 399 standing.
    SetFillStyle(SolidFill, LightGrey);
    Bar(TextAreaInside.X1, TextAreaInside.Y1, TextAreaInside.X2, TextAreaInside.Y2);
}

// The bar covers the same two pixel rows as an underline, so the 12 x 2 pixels beneath are saved
// before anything is drawn. Calling this again on the same cell without a restore would save the
// white bar itself.
void DrawCursor(int16_t column, int16_t row)
{
    const int16_t x = Px(CellLeft(column));
    const int16_t y = Px(BarRow(row));
    for (int16_t i = 1; i <= 12; ++i)
        Session().CursorSave[i][0] = GetPixel(static_cast<int16_t>(x + i - 1), y);
    for (int16_t i = 1; i <= 12; ++i)
        Session().CursorSave[i][1] = GetPixel(static_cast<int16_t>(x + i - 1), static_cast<int16_t>(y + 1));
    SetColor(White);
    Line(x, y, static_cast<int16_t>(x + 11), y);
    Line(x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 11), static_cast<int16_t>(y + 1));
}

void MoveCursor(int16_t oldColumn, int16_t oldRow, int16_t newColumn, int16_t newRow)
{
    // The old cell must be the one last given to DrawCursor, since CursorSave holds only that
    // cell's pixels. They go back before DrawCursor overwrites the buffer.
    const int16_t x = Px(CellLeft(oldColumn));
    const int16_t y = Px(BarRow(oldRow));
    for (int16_t i = 1; i <= 12; ++i)
        PutPixel(static_cast<int16_t>(x + i - 1), y, Session().CursorSave[i][0]);
    for (int16_t i = 1; i <= 12; ++i)
        PutPixel(static_cast<int16_t>(x + i - 1), static_cast<int16_t>(y + 1), Session().CursorSave[i][1]);
    DrawCursor(newColumn, newRow);
}
