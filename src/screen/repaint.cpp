// The painter of repaint plans: each order through the text view's drawing calls.
#include "screen/repaint.h"

#include "screen/text_view.h"
#include "session/mouse_wrapper.h"
#include "session/session.h"

namespace {

// Blanks a whole row, including the overhang of a bold glyph in column 44, which would
// otherwise stay on screen after that glyph changed, then paints the line into it.
void PaintRow(int16_t line, int16_t row)
{
    ClearRowSpan(1, MaxColumns, row);
    ClearRowOverhang(row);
    DrawTextLine(line, row);
}

// Blanks the row from the column on, then paints the line from there. On a bold line the
// blanking also cut the overhang of the glyph left of the column, so that glyph is painted again.
void PaintRowTail(const DocumentBuffer& doc, int16_t line, int16_t row, int16_t column)
{
    ClearRowSpan(column, MaxColumns, row);
    ClearRowOverhang(row);
    if (doc.Bold[line] != 0 && column > 1)
        DrawGlyph(static_cast<int16_t>(column - 1), row, doc.Text[column - 1][line], 0, 1);
    DrawTextLineFrom(line, row, column);
}

}   // namespace

void PaintRepaint(const RepaintPlan& plan)
{
    if (plan.empty())
        return;
    MouseHide();
    const DocumentBuffer& doc = Session().Document;
    const int16_t top = static_cast<int16_t>((Session().Editor.Page - 1) * PageStep);
    for (const RepaintStep& step : plan) {
        const int16_t line = static_cast<int16_t>(top + step.Row);
        switch (step.Kind) {
        case RepaintKind::Row: PaintRow(line, step.Row); break;
        case RepaintKind::RowTail: PaintRowTail(doc, line, step.Row, step.Column); break;
        case RepaintKind::RowsFrom:
            for (int16_t row = step.Row; row <= ViewRows; ++row)
                PaintRow(static_cast<int16_t>(top + row), row);
            break;
        case RepaintKind::Cursor: DrawCursor(step.Column, step.Row); break;
        }
    }
    MouseShow();
}
