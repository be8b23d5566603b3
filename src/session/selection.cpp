// The text selection: a range of the document from an anchor to the cursor.
#include "session/selection.h"

#include <algorithm>

#include "formats/text_picture.h"
#include "session/session.h"

// Turns the anchor and extent held in the session into an ordered range, then into one box per
// visible line for the overlay. With no active selection the range collapses to the cursor's
// place, which the other functions treat as empty. Boxes depend on the current page, so they must
// be shown again after either the selection or the page changes.
TextPlace CursorPlace(const EditorSession& session)
{
    return TextPlace{CurrentLine(session.Editor), session.Editor.CursorColumn};
}

TextRange SelectionRange(const EditorSession& session)
{
    const SelectionState& selection = session.Selection;
    if (!selection.Active)
        return TextRange{CursorPlace(session), CursorPlace(session)};
    // The extent may lie before the anchor, so the two are sorted here.
    return TextRange{std::min(selection.Anchor, selection.Extent), std::max(selection.Anchor, selection.Extent)};
}

bool HasSelection(const EditorSession& session)
{
    const TextRange range = SelectionRange(session);
    // An active selection whose anchor equals its extent counts as none.
    return range.From != range.To;
}

std::vector<OverlayBox> SelectionBoxes(const EditorSession& session)
{
    std::vector<OverlayBox> boxes;
    if (!HasSelection(session))
        return boxes;
    const TextRange range = SelectionRange(session);
    const int top = (session.Editor.Page - 1) * PageStep;
    for (int16_t row = 1; row <= ViewRows; ++row) {
        const int line = top + row;
        if (line < range.From.Line || line > range.To.Line)
            continue;
        const int first = line == range.From.Line ? range.From.Column : 1;
        const int end = line == range.To.Line ? range.To.Column : PastLastColumn;   // just past the last cell
        // A range ending at column 1 covers no cell of its last line.
        if (first >= end)
            continue;
        boxes.push_back(OverlayBox{static_cast<int16_t>(CellLeft(first)), static_cast<int16_t>(CellTop(row)),
                                   static_cast<int16_t>(CellRight(end - 1)), static_cast<int16_t>(CellBottom(row))});
    }
    return boxes;
}

void ShowSelection()
{
    SetOverlay(SelectionBoxes(Session()));
}

void ClearSelection()
{
    // Reset first, so that the redraw passes an empty list.
    Session().Selection = SelectionState{};
    ShowSelection();
}
