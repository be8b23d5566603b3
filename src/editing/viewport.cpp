// Cursor movement and scrolling of the 24-row view over the document.
#include "editing/viewport.h"

#include "document/document.h"
#include "session/editor_state.h"
#include "session/mouse_wrapper.h"
#include "screen/text_view.h"

void RedrawPage()
{
    // The clear wipes the old cursor with everything else, so the cursor is drawn afresh.
    ClearTextArea();
    const int16_t top = static_cast<int16_t>((EditorState.Page - 1) * PageStep);
    for (int16_t row = 1; row <= ViewRows; ++row)
        DrawTextLine(static_cast<int16_t>(top + row), row);
    DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
}

void CursorRight()
{
    MouseHide();
    const int16_t oldColumn = EditorState.CursorColumn;
    int16_t newColumn = static_cast<int16_t>(oldColumn + 1);
    if (newColumn > MaxColumns)
        newColumn = 1;
    EditorState.CursorColumn = newColumn;
    MoveCursor(oldColumn, EditorState.CursorRow, newColumn, EditorState.CursorRow);
    MouseShow();
}

void CursorLeft()
{
    MouseHide();
    const int16_t oldColumn = EditorState.CursorColumn;
    int16_t newColumn = static_cast<int16_t>(oldColumn - 1);
    if (newColumn < 1)
        newColumn = MaxColumns;
    EditorState.CursorColumn = newColumn;
    MoveCursor(oldColumn, EditorState.CursorRow, newColumn, EditorState.CursorRow);
    MouseShow();
}

void CursorUp()
{
    if (EditorState.CursorRow > 1) {
        MouseHide();
        const int16_t oldRow = EditorState.CursorRow;
        EditorState.CursorRow = static_cast<int16_t>(oldRow - 1);
        MoveCursor(EditorState.CursorColumn, oldRow, EditorState.CursorColumn, EditorState.CursorRow);
        MouseShow();
        return;
    }
    // On the top row the view moves up a page step instead; the cursor keeps its row.
    FindLastLine();
    ScrollUp();
}

void CursorDown()
{
    if (EditorState.CursorRow < ViewRows) {
        MouseHide();
        const int16_t oldRow = EditorState.CursorRow;
        EditorState.CursorRow = static_cast<int16_t>(oldRow + 1);
        MoveCursor(EditorState.CursorColumn, oldRow, EditorState.CursorColumn, EditorState.CursorRow);
        MouseShow();
        return;
    }
    // On the bottom row the view moves down a page step instead; the cursor keeps its row.
    FindLastLine();
    ScrollDown();
}

void ScrollDown()
{
    if (EditorState.Page >= MaxPage)
        return;
    MouseHide();
    ++EditorState.Page;
    RedrawPage();
    MouseShow();
}

void ScrollUp()
{
    if (EditorState.Page <= 1)
        return;
    MouseHide();
    --EditorState.Page;
    RedrawPage();
    MouseShow();
}

void GoTop()
{
    // Redraws even when the first page is already on screen.
    MouseHide();
    ClearTextArea();
    DrawFirstPage();
    DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
    MouseShow();
    EditorState.Page = 1;
}

void GoEnd()
{
    // LastLine was refreshed by the caller. The page puts the last line in its first 8 rows,
    // except near the end, where page 60 holds it; a blank document (LastLine 0) gives page 1.
    MouseHide();
    int16_t page = static_cast<int16_t>((Document.LastLine - 1) / PageStep + 1);
    if (page > MaxPage)
        page = MaxPage;
    EditorState.Page = page;
    RedrawPage();
    MouseShow();
}
