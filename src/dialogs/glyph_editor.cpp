// The glyph editor: an enlarged 8 x 8 grid of one glyph, edited with the mouse, then Ok or Annuler.
#include "dialogs/glyph_editor.h"

#include "dialogs/dialog_keys.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "session/mouse_wrapper.h"
#include "screen/font_table.h"
#include "screen/layout.h"
#include "session/session.h"

namespace {

// The grid's outer lines, in screen pixels; the editing area lies strictly inside them.
constexpr int16_t GridLeft = 80, GridTop = 80, GridRight = 140, GridBottom = 160;
constexpr int16_t CellPitch = 10;      // pixels from one grid line to the next
constexpr int GridColumns = 8;         // columns 1 to 6 are the glyph's pixels, 7 and 8 bits 6 and 7
constexpr uint16_t DragPauseMs = 10;   // pause after each poll with a button held

// The working copy of the glyph.
struct GlyphGridData {
    uint8_t Cell[GridColumns + 1][GlyphRows + 1];   // [column 1..8][row 1..8], 1 = pixel set
};

// Fills cell (c, r) of the grid in the current fill colour.
void FillCell(int c, int r)
{
    const int16_t x = static_cast<int16_t>(GridLeft + 1 + CellPitch * (c - 1));
    const int16_t y = static_cast<int16_t>(GridTop + 1 + CellPitch * (r - 1));
    Bar(x, y, static_cast<int16_t>(x + 8), static_cast<int16_t>(y + 8));
}

void DrawDialog()
{
    RaisedBox(GlyphEditorBox);
    SetColor(Black);
    for (int16_t y = GridTop; y <= GridBottom; y = static_cast<int16_t>(y + CellPitch))
        Line(GridLeft, y, GridRight, y);
    for (int16_t x = GridLeft; x <= GridRight; x = static_cast<int16_t>(x + CellPitch))
        Line(x, GridTop, x, GridBottom);
    RaisedBox(GlyphCancelButton);
    CellText(22, 18, "Annuler");
    RaisedBox(GlyphOkButton);
    CellText(22.5, 11, "  Ok  ");
}

// Loads the glyph's row bytes into the grid, bit k to column k + 1, and shows the set pixels.
void LoadGrid(GlyphGridData& grid, uint8_t code)
{
    SetFillStyle(SolidFill, Black);
    grid = GlyphGridData{};
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GridColumns; ++c)
            if ((Session().Font.Rows[code][r] >> (c - 1) & 1) != 0) {
                FillCell(c, r);
                grid.Cell[c][r] = 1;
            }
}

bool InEditingArea(int16_t x, int16_t y)
{
    return GridLeft < x && x < GridRight && GridTop < y && y < GridBottom;
}

// Sets (value 1) or clears (value 0) the pixel under the pointer, drawing only when it changes.
void PaintPixel(GlyphGridData& grid, int16_t x, int16_t y, uint8_t value)
{
    const int c = (x - 70) / CellPitch;
    const int r = (y - 70) / CellPitch;
    MouseHide();
    if (grid.Cell[c][r] != value) {
        grid.Cell[c][r] = value;
        SetFillStyle(SolidFill, value != 0 ? Black : LightGrey);
        FillCell(c, r);
    }
    MouseShow();
}

void StoreGrid(const GlyphGridData& grid, uint8_t code)
{
    for (int r = 1; r <= GlyphRows; ++r) {
        uint8_t byte = 0;
        for (int c = 1; c <= GridColumns; ++c)
            if (grid.Cell[c][r] != 0)
                byte = static_cast<uint8_t>(byte | 1 << (c - 1));
        Session().Font.Rows[code][r] = byte;
    }
}

}   // namespace

void EditGlyph(uint8_t code)
{
    MouseHide();
    DrawDialog();
    GlyphGridData grid;
    LoadGrid(grid, code);
    bool done = false;
    bool cancelled = false;
    MouseShow();

    // Enter is "  Ok  ", Esc is "Annuler"; other keys are dropped.
    MouseState mouse;
    do {
        MouseRead(mouse.X, mouse.Y, mouse.Button);
        const int key = ReadDialogKey();
        if (key == DialogEnter || key == DialogEscape) {
            cancelled = key == DialogEscape;
            break;
        }
        if (mouse.Button == ButtonLeft) {
            if (InCellBox(mouse.X, mouse.Y, GlyphCancelButton)) {
                cancelled = true;
                done = true;
            }
            if (InCellBox(mouse.X, mouse.Y, GlyphOkButton))
                done = true;
            if (InEditingArea(mouse.X, mouse.Y))
                PaintPixel(grid, mouse.X, mouse.Y, 1);
            Delay(DragPauseMs);
        } else if (mouse.Button == ButtonRight) {
            if (InEditingArea(mouse.X, mouse.Y))
                PaintPixel(grid, mouse.X, mouse.Y, 0);
            Delay(DragPauseMs);
        }
    } while (!done);

    MouseHide();
    if (!cancelled) {
        StoreGrid(grid, code);
        DrawTableGlyph(code);
        Session().Editor.FontModified = true;
    }
    RedrawPage();
    MouseShow();
}
