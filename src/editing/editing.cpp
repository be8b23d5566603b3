// Editing operations on the line under the cursor: typing, deleting, joining, splitting, attributes.
#include "editing/editing.h"

#include "document/document.h"
#include "session/editor_state.h"
#include "session/mouse_wrapper.h"
#include "screen/text_view.h"

namespace {

constexpr uint8_t Blank = 32;

bool IsBlank(int16_t line)
{
    return LastNonBlank(line) == 0;
}

// A line left blank by an edit loses its attributes.
void ClearFlagsIfBlank(int16_t line)
{
    if (!IsBlank(line))
        return;
    Document.Underline[line] = 0;
    Document.Inverse[line] = 0;
    Document.Bold[line] = 0;
}

void CopyLine(int16_t from, int16_t to)
{
    for (int16_t column = 1; column <= MaxColumns; ++column)
        Document.Text[column][to] = Document.Text[column][from];
    Document.Underline[to] = Document.Underline[from];
    Document.Inverse[to] = Document.Inverse[from];
    Document.Bold[to] = Document.Bold[from];
}

// Blanks a whole row, including the overhang of a bold glyph in column 44, which would
// otherwise stay on screen after that glyph changed.
void ClearRow(int16_t row)
{
    ClearRowSpan(1, MaxColumns, row);
    ClearRowOverhang(row);
}

// Blanks the whole row, then paints the line into it.
void FullRedraw(int16_t line, int16_t row)
{
    ClearRow(row);
    DrawTextLine(line, row);
}

// Blanks the cursor row from the cursor column on, then paints the line from there. On a bold
// line the blanking also cut the overhang of the glyph left of the cursor, so that glyph is
// painted again.
void TailRedraw(int16_t line)
{
    const int16_t column = EditorState.CursorColumn;
    const int16_t row = EditorState.CursorRow;
    ClearRowSpan(column, MaxColumns, row);
    ClearRowOverhang(row);
    if (Document.Bold[line] != 0 && column > 1)
        DrawGlyph(static_cast<int16_t>(column - 1), row, Document.Text[column - 1][line], 0, 1);
    DrawTextLineFrom(line, row);
}

// Rows firstRow to 24 show line, line + 1, ... once a line shown on firstRow has been removed.
void RedrawRowsFrom(int16_t line, int16_t firstRow)
{
    for (int16_t row = firstRow; row <= ViewRows; ++row)
        FullRedraw(static_cast<int16_t>(line - firstRow + row), row);
}

// Removes the character under the cursor column; column 44 becomes blank.
void ShiftLeftFromCursor(int16_t line)
{
    for (int16_t column = EditorState.CursorColumn; column < MaxColumns; ++column)
        Document.Text[column][line] = Document.Text[column + 1][line];
    Document.Text[MaxColumns][line] = Blank;
}

// After a character was removed: the row is repainted whole when an attribute shows across it.
void RedrawAfterRemoval(int16_t line)
{
    ClearFlagsIfBlank(line);
    if (Document.Underline[line] != 0 || Document.Bold[line] != 0 || Document.Inverse[line] != 0)
        FullRedraw(line, EditorState.CursorRow);
    else
        TailRedraw(line);
}

// Removes a blank line within the text, shows the lines below moved up a row, cursor to column 1.
void RemoveBlankLine(int16_t line)
{
    DeleteLine(line);
    RedrawRowsFrom(line, EditorState.CursorRow);
    EditorState.CursorColumn = 1;
}

// Joins the cursor line (cursor in column 1, not on row 1) onto the line above as far as it fits.
void JoinWithLineAbove(int16_t line)
{
    const int16_t above = static_cast<int16_t>(line - 1);
    const int16_t end = LastNonBlank(above);
    if (end == MaxColumns)
        return;
    // The first 44 - end columns of the line, leading blanks included, follow the line above.
    for (int16_t column = static_cast<int16_t>(end + 1); column <= MaxColumns; ++column)
        Document.Text[column][above] = Document.Text[column - end][line];
    // The last end columns, which did not fit, move to the start of the line.
    for (int16_t column = 1; column <= MaxColumns; ++column)
        Document.Text[column][line] = column <= end ? Document.Text[column + MaxColumns - end][line] : Blank;
    const int16_t row = EditorState.CursorRow;
    ClearRow(static_cast<int16_t>(row - 1));
    ClearRow(row);
    DrawTextLine(above, static_cast<int16_t>(row - 1));
    DrawTextLine(line, row);
    EditorState.CursorColumn = static_cast<int16_t>(end + 1);
    EditorState.CursorRow = static_cast<int16_t>(row - 1);
    DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
    EditorState.FileModified = true;
    if (IsBlank(line)) {
        DeleteLine(line);
        RedrawRowsFrom(line, row);
    }
    FindLastLine();
}

void ToggleFlag(uint8_t* flags)
{
    MouseHide();
    const int16_t line = CurrentLine();
    flags[line] = flags[line] != 0 ? 0 : 1;
    FullRedraw(line, EditorState.CursorRow);
    DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
    EditorState.FileModified = true;
    MouseShow();
}

}   // namespace

void DeleteLine(int16_t line)
{
    // Only a line in use can be removed; anything else would blank line LastLine for nothing.
    if (line < 1 || line > Document.LastLine)
        return;
    for (int16_t l = line; l < Document.LastLine; ++l)
        CopyLine(static_cast<int16_t>(l + 1), l);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        Document.Text[column][Document.LastLine] = Blank;
    Document.Underline[Document.LastLine] = 0;
    Document.Inverse[Document.LastLine] = 0;
    Document.Bold[Document.LastLine] = 0;
    if (Document.LastLine > 1)
        --Document.LastLine;
}

void InsertChar(uint8_t ch)
{
    MouseHide();
    const int16_t line = CurrentLine();
    const int16_t column = EditorState.CursorColumn;
    // The rest of the line moves one column right; whatever stood in column 44 is lost.
    for (int16_t c = MaxColumns - 1; c >= column; --c)
        Document.Text[c + 1][line] = Document.Text[c][line];
    Document.Text[column][line] = ch;
    // Bold does not reach left of the cursor, so only underline and inverse need the whole row.
    if (Document.Underline[line] != 0 || Document.Inverse[line] != 0)
        FullRedraw(line, EditorState.CursorRow);
    else
        TailRedraw(line);
    if (EditorState.CursorColumn < MaxColumns)
        ++EditorState.CursorColumn;
    DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
    EditorState.FileModified = true;
    MouseShow();
}

void DeleteChar()
{
    MouseHide();
    FindLastLine();
    const int16_t line = CurrentLine();
    // A line after the text has nothing to delete and nothing below to pull up.
    if (line <= Document.LastLine) {
        if (IsBlank(line)) {
            RemoveBlankLine(line);
            FindLastLine();
        } else {
            ShiftLeftFromCursor(line);
            RedrawAfterRemoval(line);
        }
        DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
        EditorState.FileModified = true;
    }
    MouseShow();
}

void Backspace()
{
    MouseHide();
    FindLastLine();
    const int16_t line = CurrentLine();
    if (line > Document.LastLine) {
        // Nothing: a blank line after the text.
    } else if (IsBlank(line)) {
        RemoveBlankLine(line);
        DrawCursor(1, EditorState.CursorRow);
        EditorState.FileModified = true;
        FindLastLine();
    } else if (EditorState.CursorColumn > 1) {
        --EditorState.CursorColumn;
        ShiftLeftFromCursor(line);
        RedrawAfterRemoval(line);
        DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
        EditorState.FileModified = true;
    } else if (EditorState.CursorRow > 1) {
        // On the top row the line above is not on screen, so there is no join there.
        JoinWithLineAbove(line);
    }
    MouseShow();
}

void SplitLine()
{
    FindLastLine();
    // The view never scrolls while editing, so there is no row below the bottom one to split into.
    if (EditorState.CursorRow >= ViewRows)
        return;
    MouseHide();
    const int16_t line = CurrentLine();
    const int16_t next = static_cast<int16_t>(line + 1);
    ++Document.LastLine;
    if (Document.LastLine > MaxLines)
        Document.LastLine = MaxLines;
    // Lines from the cursor line on move down one; a line 496 in use is pushed out and lost.
    for (int16_t l = Document.LastLine; l > line; --l)
        CopyLine(static_cast<int16_t>(l - 1), l);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        Document.Text[column][next] = Blank;
    // The part from the cursor column on starts the new line.
    const int16_t from = EditorState.CursorColumn;
    for (int16_t column = from; column <= MaxColumns; ++column) {
        Document.Text[column - from + 1][next] = Document.Text[column][line];
        Document.Text[column][line] = Blank;
    }
    ClearFlagsIfBlank(line);
    ClearFlagsIfBlank(next);
    for (int16_t row = EditorState.CursorRow; row <= ViewRows; ++row)
        FullRedraw(static_cast<int16_t>(line + row - EditorState.CursorRow), row);
    EditorState.CursorColumn = 1;
    ++EditorState.CursorRow;
    DrawCursor(EditorState.CursorColumn, EditorState.CursorRow);
    EditorState.FileModified = true;
    MouseShow();
}

void ToggleBold()
{
    ToggleFlag(Document.Bold);
}

void ToggleUnderline()
{
    ToggleFlag(Document.Underline);
}

void ToggleInverse()
{
    ToggleFlag(Document.Inverse);
}
