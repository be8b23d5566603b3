// Pointer mappings to text cells and glyph codes, and the two information fields.
#include "screen/pointer_fields.h"

#include <string>

#include "document/document.h"
#include "formats/document_format.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"
#include "session/session.h"

namespace {

// Clears a field and writes "  " and the value, hiding the pointer only when it lies over the
// field's own box.
void ShowField(int16_t px, int16_t py, const CellBox& field, double textX, double textY, int value)
{
    const bool hidden = InCellBox(px, py, field);
    if (hidden)
        MouseHide();
    ClearCellText(field.X1, textY, 9);
    CellText(textX, textY, "  " + std::to_string(value));
    if (hidden)
        MouseShow();
}

}   // namespace

int16_t ColumnFromX(int16_t x)
{
    if (x < TextAreaHit.X1 || x > TextAreaHit.X2)
        return 1;
    const int16_t column = static_cast<int16_t>((x + 1) / 12);
    return column > MaxColumns ? MaxColumns : column;
}

int16_t RowFromY(int16_t y)
{
    if (y < TextAreaHit.Y1 || y > TextAreaHit.Y2)
        return 1;
    return static_cast<int16_t>((y + 3) / 16);
}

int16_t CodeAtPointer(int16_t x, int16_t y)
{
    const bool across = x >= FontTableHit.X1 && x <= FontTableHit.X2;
    const bool down = y >= FontTableHit.Y1 && y <= FontTableHit.Y2;
    const int16_t c = across ? static_cast<int16_t>((x - 12) / 8) : int16_t{1};
    const int16_t r = down ? static_cast<int16_t>((y - 395) / 10) : int16_t{1};
    return static_cast<int16_t>((r - 1) * 64 + c - 1);
}

void ShowFileLength(int16_t x, int16_t y)
{
    DocumentBuffer& doc = Session().Document;
    FindLastLine(doc);
    const int16_t n = static_cast<int16_t>(ContentLength(doc) + DocumentFileOverhead);
    ShowField(x, y, FileLengthField, 69.5, 46, n);
}

void ShowCharCode(int16_t x, int16_t y)
{
    ShowField(x, y, CharCodeField, 70, 54, CodeAtPointer(x, y));
}
