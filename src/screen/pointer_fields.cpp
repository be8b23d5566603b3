// Pointer mappings to text cells and glyph codes, and the two information fields.
#include "screen/pointer_fields.h"

#include <string>

#include "document/document.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"

namespace {

// Bytes of a document file besides its text: header, program prologue, the string prologue's
// last nibble with the 5-nibble length, and the program epilogue.
constexpr int16_t FileOverhead = 29;

// Clears a field and writes "  " and the value, hiding the pointer only when it lies over the
// field's own box, cells (69, y1)-(79, y2).
void ShowField(int16_t px, int16_t py, int16_t y1, int16_t y2, double textX, double textY, int value)
{
    const bool hidden = InCellBox(px, py, 69, y1, 79, y2);
    if (hidden)
        MouseHide();
    ClearCellText(69, textY, 9);
    CellText(textX, textY, "  " + std::to_string(value));
    if (hidden)
        MouseShow();
}

}  // namespace

int16_t ColumnFromX(int16_t x)
{
    if (x < 13 || x > 540)
        return 1;
    const int16_t column = static_cast<int16_t>((x + 1) / 12);
    return column > MaxColumns ? MaxColumns : column;
}

int16_t RowFromY(int16_t y)
{
    if (y < 13 || y > 396)
        return 1;
    return static_cast<int16_t>((y + 3) / 16);
}

int16_t CodeAtPointer(int16_t x, int16_t y)
{
    const int16_t c = (x >= 20 && x <= 531) ? static_cast<int16_t>((x - 12) / 8) : int16_t{1};
    const int16_t r = (y >= 405 && y <= 444) ? static_cast<int16_t>((y - 395) / 10) : int16_t{1};
    return static_cast<int16_t>((r - 1) * 64 + c - 1);
}

void ShowFileLength(int16_t x, int16_t y)
{
    const int16_t n = static_cast<int16_t>(ContentLength() + FileOverhead);
    ShowField(x, y, 43, 48, 69.5, 46, n);
}

void ShowCharCode(int16_t x, int16_t y)
{
    ShowField(x, y, 51, 56, 70, 54, CodeAtPointer(x, y));
}
