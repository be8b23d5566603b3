// Editing operations on the line under the cursor: typing, deleting, joining, splitting, attributes.
#include "editing/editing.h"

#include "document/document.h"
#include "session/editor_state.h"
#include "session/mouse_wrapper.h"
#include "screen/text_view.h"
#include "session/session.h"

namespace {

constexpr uint8_t Blank = 32;

bool IsBlank(int16_t line)
{
    return LastNonBlank(Session().Document, line) == 0;
}

// A line left blank by an edit loses its attributes.
void ClearFlagsIfBlank(int16_t line)
{
    DocumentBuffer& doc = Session().Document;
    if (!IsBlank(line))
        return;
    doc.Underline[line] = 0;
    doc.Inverse[line] = 0;
    doc.Bold[line] = 0;
}

void CopyLine(int16_t from, int16_t to)
{
    DocumentBuffer& doc = Session().Document;
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][to] = doc.Text[column][from];
    doc.Underline[to] = doc.Underline[from];
    doc.Inverse[to] = doc.Inverse[from];
    doc.Bold[to] = doc.Bold[from];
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
    DocumentBuffer& doc = Session().Document;
    EditorStateData& editor = Session().Editor;
    const int16_t column = editor.CursorColumn;
    const int16_t row = editor.CursorRow;
    ClearRowSpan(column, MaxColumns, row);
    ClearRowOverhang(row);
    if (doc.Bold[line] != 0 && column > 1)
        DrawGlyph(static_cast<int16_t>(column - 1), row, doc.Text[column - 1][line], 0, 1);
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
    DocumentBuffer& doc = Session().Document;
    for (int16_t column = Session().Editor.CursorColumn; column < MaxColumns; ++column)
        doc.Text[column][line] = doc.Text[column + 1][line];
    doc.Text[MaxColumns][line] = Blank;
}

// After a character was removed: the row is repainted whole when an attribute shows across it.
void RedrawAfterRemoval(int16_t line)
{
    DocumentBuffer& doc = Session().Document;
    ClearFlagsIfBlank(line);
    if (doc.Underline[line] != 0 || doc.Bold[line] != 0 || doc.Inverse[line] != 0)
        FullRedraw(line, Session().Editor.CursorRow);
    else
        TailRedraw(line);
}

// Removes a blank line within the text, shows the lines below moved up a row, cursor to column 1.
void RemoveBlankLine(int16_t line)
{
    EditorStateData& editor = Session().Editor;
    DeleteLine(line);
    RedrawRowsFrom(line, editor.CursorRow);
    editor.CursorColumn = 1;
}

// Joins the cursor line (cursor in column 1, not on row 1) onto the line above as far as it fits.
void JoinWithLineAbove(int16_t line)
{
    DocumentBuffer& doc = Session().Document;
    EditorStateData& editor = Session().Editor;
    const int16_t above = static_cast<int16_t>(line - 1);
    const int16_t end = LastNonBlank(doc, above);
    if (end == MaxColumns)
        return;
    // The first 44 - end columns of the line, leading blanks included, follow the line above.
    for (int16_t column = static_cast<int16_t>(end + 1); column <= MaxColumns; ++column)
        doc.Text[column][above] = doc.Text[column - end][line];
    // The last end columns, which did not fit, move to the start of the line.
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][line] = column <= end ? doc.Text[column + MaxColumns - end][line] : Blank;
    const int16_t row = editor.CursorRow;
    ClearRow(static_cast<int16_t>(row - 1));
    ClearRow(row);
    DrawTextLine(above, static_cast<int16_t>(row - 1));
    DrawTextLine(line, row);
    editor.CursorColumn = static_cast<int16_t>(end + 1);
    editor.CursorRow = static_cast<int16_t>(row - 1);
    DrawCursor(editor.CursorColumn, editor.CursorRow);
    editor.FileModified = true;
    if (IsBlank(line)) {
        DeleteLine(line);
        RedrawRowsFrom(line, row);
    }
    FindLastLine(doc);
}

void ToggleFlag(uint8_t* flags)
{
    EditorStateData& editor = Session().Editor;
    MouseHide();
    const int16_t line = CurrentLine(editor);
    flags[line] = flags[line] != 0 ? 0 : 1;
    FullRedraw(line, editor.CursorRow);
    DrawCursor(editor.CursorColumn, editor.CursorRow);
    editor.FileModified = true;
    MouseShow();
}

}   // namespace

void DeleteLine(int16_t line)
{
    DocumentBuffer& doc = Session().Document;
    // Only a line in use can be removed; anything else would blank line LastLine for nothing.
    if (line < 1 || line > doc.LastLine)
        return;
    for (int16_t l = line; l < doc.LastLine; ++l)
        CopyLine(static_cast<int16_t>(l + 1), l);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][doc.LastLine] = Blank;
    doc.Underline[doc.LastLine] = 0;
    doc.Inverse[doc.LastLine] = 0;
    doc.Bold[doc.LastLine] = 0;
    if (doc.LastLine > 1)
        --doc.LastLine;
}

void InsertChar(uint8_t ch)
{
    DocumentBuffer& doc = Session().Document;
    EditorStateData& editor = Session().Editor;
    MouseHide();
    const int16_t line = CurrentLine(editor);
    const int16_t column = editor.CursorColumn;
    // The rest of the line moves one column right; whatever stood in column 44 is lost.
    for (int16_t c = MaxColumns - 1; c >= column; --c)
        doc.Text[c + 1][line] = doc.Text[c][line];
    doc.Text[column][line] = ch;
    // Bold does not reach left of the cursor, so only underline and inverse need the whole row.
    if (doc.Underline[line] != 0 || doc.Inverse[line] != 0)
        FullRedraw(line, editor.CursorRow);
    else
        TailRedraw(line);
    if (editor.CursorColumn < MaxColumns)
        ++editor.CursorColumn;
    DrawCursor(editor.CursorColumn, editor.CursorRow);
    editor.FileModified = true;
    MouseShow();
}

void DeleteChar()
{
    DocumentBuffer& doc = Session().Document;
    EditorStateData& editor = Session().Editor;
    MouseHide();
    FindLastLine(doc);
    const int16_t line = CurrentLine(editor);
    // A line after the text has nothing to delete and nothing below to pull up.
    if (line <= doc.LastLine) {
        if (IsBlank(line)) {
            RemoveBlankLine(line);
            FindLastLine(doc);
        } else {
            ShiftLeftFromCursor(line);
            RedrawAfterRemoval(line);
        }
        DrawCursor(editor.CursorColumn, editor.CursorRow);
        editor.FileModified = true;
    }
    MouseShow();
}

void Backspace()
{
    DocumentBuffer& doc = Session().Document;
    EditorStateData& editor = Session().Editor;
    MouseHide();
    FindLastLine(doc);
    const int16_t line = CurrentLine(editor);
    if (line > doc.LastLine) {
        // Nothing: a blank line after the text.
    } else if (IsBlank(line)) {
        RemoveBlankLine(line);
        DrawCursor(1, editor.CursorRow);
        editor.FileModified = true;
        FindLastLine(doc);
    } else if (editor.CursorColumn > 1) {
        --editor.CursorColumn;
        ShiftLeftFromCursor(line);
        RedrawAfterRemoval(line);
        DrawCursor(editor.CursorColumn, editor.CursorRow);
        editor.FileModified = true;
    } else if (editor.CursorRow > 1) {
        // On the top row the line above is not on screen, so there is no join there.
        JoinWithLineAbove(line);
    }
    MouseShow();
}

void SplitLine()
{
    DocumentBuffer& doc = Session().Document;
    EditorStateData& editor = Session().Editor;
    FindLastLine(doc);
    // The view never scrolls while editing, so there is no row below the bottom one to split into.
    if (editor.CursorRow >= ViewRows)
        return;
    MouseHide();
    const int16_t line = CurrentLine(editor);
    const int16_t next = static_cast<int16_t>(line + 1);
    ++doc.LastLine;
    if (doc.LastLine > MaxLines)
        doc.LastLine = MaxLines;
    // Lines from the cursor line on move down one; a line 496 in use is pushed out and lost.
    for (int16_t l = doc.LastLine; l > line; --l)
        CopyLine(static_cast<int16_t>(l - 1), l);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][next] = Blank;
    // The part from the cursor column on starts the new line.
    const int16_t from = editor.CursorColumn;
    for (int16_t column = from; column <= MaxColumns; ++column) {
        doc.Text[column - from + 1][next] = doc.Text[column][line];
        doc.Text[column][line] = Blank;
    }
    ClearFlagsIfBlank(line);
    ClearFlagsIfBlank(next);
    for (int16_t row = editor.CursorRow; row <= ViewRows; ++row)
        FullRedraw(static_cast<int16_t>(line + row - editor.CursorRow), row);
    editor.CursorColumn = 1;
    ++editor.CursorRow;
    DrawCursor(editor.CursorColumn, editor.CursorRow);
    editor.FileModified = true;
    MouseShow();
}

void ToggleBold()
{
    ToggleFlag(Session().Document.Bold);
}

void ToggleUnderline()
{
    ToggleFlag(Session().Document.Underline);
}

void ToggleInverse()
{
    ToggleFlag(Session().Document.Inverse);
}
