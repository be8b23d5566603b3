// Cursor movement and scrolling of the 24-row view over the document.
#include "editing/viewport.h"

#include <algorithm>

#include "document/document.h"
#include "session/editor_state.h"
#include "session/mouse_wrapper.h"
#include "screen/text_view.h"
#include "session/session.h"

void RedrawPage()
{
    EditorStateData& editor = Session().Editor;
    // The clear wipes the old cursor with everything else, so the cursor is drawn afresh.
    ClearTextArea();
    const int16_t top = static_cast<int16_t>((editor.Page - 1) * PageStep);
    for (int16_t row = 1; row <= ViewRows; ++row)
        DrawTextLine(static_cast<int16_t>(top + row), row);
    DrawCursor(editor.CursorColumn, editor.CursorRow);
}

void CursorRight()
{
    EditorStateData& editor = Session().Editor;
    MouseHide();
    const int16_t oldColumn = editor.CursorColumn;
    int16_t newColumn = static_cast<int16_t>(oldColumn + 1);
    if (newColumn > MaxColumns)
        newColumn = 1;
    editor.CursorColumn = newColumn;
    MoveCursor(oldColumn, editor.CursorRow, newColumn, editor.CursorRow);
    MouseShow();
}

void CursorLeft()
{
    EditorStateData& editor = Session().Editor;
    MouseHide();
    const int16_t oldColumn = editor.CursorColumn;
    int16_t newColumn = static_cast<int16_t>(oldColumn - 1);
    if (newColumn < 1)
        newColumn = MaxColumns;
    editor.CursorColumn = newColumn;
    MoveCursor(oldColumn, editor.CursorRow, newColumn, editor.CursorRow);
    MouseShow();
}

void CursorUp()
{
    EditorStateData& editor = Session().Editor;
    if (editor.CursorRow > 1) {
        MouseHide();
        const int16_t oldRow = editor.CursorRow;
        editor.CursorRow = static_cast<int16_t>(oldRow - 1);
        MoveCursor(editor.CursorColumn, oldRow, editor.CursorColumn, editor.CursorRow);
        MouseShow();
        return;
    }
    // On the top row the view moves up a page step instead; the cursor keeps its row.
    FindLastLine(Session().Document);
    ScrollUp();
}

void CursorDown()
{
    EditorStateData& editor = Session().Editor;
    if (editor.CursorRow < ViewRows) {
        MouseHide();
        const int16_t oldRow = editor.CursorRow;
        editor.CursorRow = static_cast<int16_t>(oldRow + 1);
        MoveCursor(editor.CursorColumn, oldRow, editor.CursorColumn, editor.CursorRow);
        MouseShow();
        return;
    }
    // On the bottom row the view moves down a page step instead; the cursor keeps its row.
    FindLastLine(Session().Document);
    ScrollDown();
}

void ScrollDown()
{
    EditorStateData& editor = Session().Editor;
    if (editor.Page >= MaxPage)
        return;
    MouseHide();
    ++editor.Page;
    RedrawPage();
    MouseShow();
}

void ScrollUp()
{
    EditorStateData& editor = Session().Editor;
    if (editor.Page <= 1)
        return;
    MouseHide();
    --editor.Page;
    RedrawPage();
    MouseShow();
}

void GoTop()
{
    EditorStateData& editor = Session().Editor;
    // Redraws even when the first page is already on screen.
    MouseHide();
    ClearTextArea();
    DrawFirstPage();
    DrawCursor(editor.CursorColumn, editor.CursorRow);
    MouseShow();
    editor.Page = 1;
}

void GoEnd()
{
    // LastLine was refreshed by the caller. The page puts the last line in its first 8 rows,
    // except near the end, where page 60 holds it; a blank document (LastLine 0) gives page 1.
    MouseHide();
    int16_t page = static_cast<int16_t>((Session().Document.LastLine - 1) / PageStep + 1);
    if (page > MaxPage)
        page = MaxPage;
    Session().Editor.Page = page;
    RedrawPage();
    MouseShow();
}

namespace {

// The page that shows line: the current one when it does, else the nearest one by whole page
// steps.
int16_t PageShowing(int16_t line)
{
    const int16_t page = Session().Editor.Page;
    const int top = (page - 1) * PageStep;
    if (line <= top)
        return static_cast<int16_t>((line - 1) / PageStep + 1);
    if (line > top + ViewRows)
        return static_cast<int16_t>(std::min<int>(MaxPage, (line - ViewRows + PageStep - 1) / PageStep + 1));
    return page;
}

}   // namespace

void RedrawAtPlace(int16_t line, int16_t column)
{
    EditorStateData& editor = Session().Editor;
    const int16_t page = PageShowing(line);
    MouseHide();
    editor.Page = page;
    editor.CursorColumn = column;
    editor.CursorRow = static_cast<int16_t>(line - (page - 1) * PageStep);
    RedrawPage();
    MouseShow();
}

void GoToPlace(int16_t line, int16_t column)
{
    EditorStateData& editor = Session().Editor;
    if (PageShowing(line) != editor.Page) {
        RedrawAtPlace(line, column);
        return;
    }
    const auto row = static_cast<int16_t>(line - (editor.Page - 1) * PageStep);
    MouseHide();
    MoveCursor(editor.CursorColumn, editor.CursorRow, column, row);
    editor.CursorColumn = column;
    editor.CursorRow = row;
    MouseShow();
}
