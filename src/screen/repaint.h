// The repaint plan: what an edit asks the text view to paint again, and the painter that does it.
#pragma once
#include <cstdint>
#include <vector>

// One order of a plan. Rows are screen rows 1 to 24; each shows the line of the current page
// that lies there, as the document now holds it.
enum class RepaintKind : uint8_t {
    Row,        // Row blanked whole (the overhang past column 44 too), then its line painted
    RowTail,    // Row blanked from Column to the end, its glyph left of Column painted again on a
                // bold line (the blanking cut its overhang), then its line from Column on
    RowsFrom,   // every row from Row to 24, each as a Row order
    Cursor,     // the cursor bar drawn under cell (Column, Row), the pixels it covers saved first
};

struct RepaintStep {
    RepaintKind Kind;   // what to paint
    int16_t Row;        // the screen row, the first one for RowsFrom
    int16_t Column;     // the first column of a RowTail, the cursor's column; 0 otherwise
    bool operator==(const RepaintStep&) const = default;
};

// The orders in the order of painting; an empty plan paints nothing and leaves the pointer alone.
using RepaintPlan = std::vector<RepaintStep>;

// The plan's orders, made readable.
inline RepaintStep RepaintRow(int16_t row)
{
    return {RepaintKind::Row, row, 0};
}
inline RepaintStep RepaintRowTail(int16_t row, int16_t column)
{
    return {RepaintKind::RowTail, row, column};
}
inline RepaintStep RepaintRowsFrom(int16_t row)
{
    return {RepaintKind::RowsFrom, row, 0};
}
inline RepaintStep RepaintCursor(int16_t column, int16_t row)
{
    return {RepaintKind::Cursor, row, column};
}

// Paints the plan from the current session's document and page, in its order, with the mouse
// pointer hidden while it paints.
void PaintRepaint(const RepaintPlan& plan);
