// Editing operations on the line under the cursor: typing, deleting, joining, splitting, attributes.
#include "editing/editing.h"

#include <optional>

namespace {

constexpr uint8_t Blank = 32;

bool IsBlank(const DocumentBuffer& doc, int16_t line)
{
    return LastNonBlank(doc, line) == 0;
}

// A line left blank by an edit loses its attributes.
void ClearFlagsIfBlank(DocumentBuffer& doc, int16_t line)
{
    if (!IsBlank(doc, line))
        return;
    doc.Underline[line] = 0;
    doc.Inverse[line] = 0;
    doc.Bold[line] = 0;
}

void CopyLine(DocumentBuffer& doc, int16_t from, int16_t to)
{
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][to] = doc.Text[column][from];
    doc.Underline[to] = doc.Underline[from];
    doc.Inverse[to] = doc.Inverse[from];
    doc.Bold[to] = doc.Bold[from];
}

// Removes the character under the cursor column; column 44 becomes blank.
void ShiftLeftFromCursor(DocumentBuffer& doc, int16_t line, int16_t column)
{
    for (int16_t c = column; c < MaxColumns; ++c)
        doc.Text[c][line] = doc.Text[c + 1][line];
    doc.Text[MaxColumns][line] = Blank;
}

// After a character was removed: the row is repainted whole when an attribute shows across it
// (a bold glyph removed can leave its overhang behind), else from the cursor on.
RepaintStep RepaintAfterRemoval(DocumentBuffer& doc, int16_t line, const EditorStateData& editor)
{
    ClearFlagsIfBlank(doc, line);
    if (doc.Underline[line] != 0 || doc.Bold[line] != 0 || doc.Inverse[line] != 0)
        return RepaintRow(editor.CursorRow);
    return RepaintRowTail(editor.CursorRow, editor.CursorColumn);
}

// Takes the character under the cursor out of its line of text, the rest of the line moving left.
RepaintPlan RemoveUnderCursor(DocumentBuffer& doc, int16_t line, EditorStateData& editor)
{
    ShiftLeftFromCursor(doc, line, editor.CursorColumn);
    editor.FileModified = true;
    return {RepaintAfterRemoval(doc, line, editor), RepaintCursor(editor.CursorColumn, editor.CursorRow)};
}

// What Delete and Backspace do alike, before their own work on a line of text: on a line after
// the text there is nothing to delete and nothing below to pull up (an empty plan); a blank line
// within the text goes, the lines below showing moved up a row, the cursor to column 1. A line
// of text gives no plan, for the caller to go on.
std::optional<RepaintPlan> RemoveIfBlank(EditorSession& session)
{
    DocumentBuffer& doc = session.Document;
    EditorStateData& editor = session.Editor;
    FindLastLine(doc);
    const int16_t line = CurrentLine(editor);
    if (line > doc.LastLine)
        return RepaintPlan{};
    if (!IsBlank(doc, line))
        return std::nullopt;
    DeleteLine(doc, line);
    FindLastLine(doc);
    editor.CursorColumn = 1;
    editor.FileModified = true;
    return RepaintPlan{RepaintRowsFrom(editor.CursorRow), RepaintCursor(1, editor.CursorRow)};
}

// Joins the cursor line (cursor in column 1, not on row 1) onto the line above as far as it fits.
RepaintPlan JoinWithLineAbove(DocumentBuffer& doc, int16_t line, EditorStateData& editor)
{
    const int16_t above = static_cast<int16_t>(line - 1);
    const int16_t end = LastNonBlank(doc, above);
    if (end == MaxColumns)
        return {};
    // The first 44 - end columns of the line, leading blanks included, follow the line above.
    for (int16_t column = static_cast<int16_t>(end + 1); column <= MaxColumns; ++column)
        doc.Text[column][above] = doc.Text[column - end][line];
    // The last end columns, which did not fit, move to the start of the line.
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][line] = column <= end ? doc.Text[column + MaxColumns - end][line] : Blank;
    const int16_t row = editor.CursorRow;
    editor.CursorColumn = static_cast<int16_t>(end + 1);
    editor.CursorRow = static_cast<int16_t>(row - 1);
    editor.FileModified = true;
    RepaintPlan plan{RepaintRow(editor.CursorRow)};
    if (IsBlank(doc, line)) {
        // All of it fitted: the line goes, and the rows from its own show the lines moved up.
        plan.push_back(RepaintCursor(editor.CursorColumn, editor.CursorRow));
        DeleteLine(doc, line);
        plan.push_back(RepaintRowsFrom(row));
    } else {
        plan.push_back(RepaintRow(row));
        plan.push_back(RepaintCursor(editor.CursorColumn, editor.CursorRow));
    }
    FindLastLine(doc);
    return plan;
}

RepaintPlan ToggleFlag(EditorSession& session, uint8_t* flags)
{
    EditorStateData& editor = session.Editor;
    const int16_t line = CurrentLine(editor);
    flags[line] = flags[line] != 0 ? 0 : 1;
    editor.FileModified = true;
    return {RepaintRow(editor.CursorRow), RepaintCursor(editor.CursorColumn, editor.CursorRow)};
}

}   // namespace

void DeleteLine(DocumentBuffer& doc, int16_t line)
{
    // Only a line in use can be removed; anything else would blank line LastLine for nothing.
    if (line < 1 || line > doc.LastLine)
        return;
    for (int16_t l = line; l < doc.LastLine; ++l)
        CopyLine(doc, static_cast<int16_t>(l + 1), l);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][doc.LastLine] = Blank;
    doc.Underline[doc.LastLine] = 0;
    doc.Inverse[doc.LastLine] = 0;
    doc.Bold[doc.LastLine] = 0;
    if (doc.LastLine > 1)
        --doc.LastLine;
}

RepaintPlan InsertChar(EditorSession& session, uint8_t ch)
{
    DocumentBuffer& doc = session.Document;
    EditorStateData& editor = session.Editor;
    const int16_t line = CurrentLine(editor);
    const int16_t column = editor.CursorColumn;
    // The rest of the line moves one column right; whatever stood in column 44 is lost.
    for (int16_t c = MaxColumns - 1; c >= column; --c)
        doc.Text[c + 1][line] = doc.Text[c][line];
    doc.Text[column][line] = ch;
    // Bold does not reach left of the cursor, so only underline and inverse need the whole row.
    RepaintPlan plan{doc.Underline[line] != 0 || doc.Inverse[line] != 0 ? RepaintRow(editor.CursorRow)
                                                                        : RepaintRowTail(editor.CursorRow, column)};
    if (editor.CursorColumn < MaxColumns)
        ++editor.CursorColumn;
    plan.push_back(RepaintCursor(editor.CursorColumn, editor.CursorRow));
    editor.FileModified = true;
    return plan;
}

RepaintPlan DeleteChar(EditorSession& session)
{
    if (std::optional<RepaintPlan> plan = RemoveIfBlank(session))
        return *plan;
    return RemoveUnderCursor(session.Document, CurrentLine(session.Editor), session.Editor);
}

RepaintPlan Backspace(EditorSession& session)
{
    if (std::optional<RepaintPlan> plan = RemoveIfBlank(session))
        return *plan;
    DocumentBuffer& doc = session.Document;
    EditorStateData& editor = session.Editor;
    const int16_t line = CurrentLine(editor);
    if (editor.CursorColumn > 1) {
        --editor.CursorColumn;
        return RemoveUnderCursor(doc, line, editor);
    }
    // On the top row the line above is not on screen, so there is no join there.
    if (editor.CursorRow > 1)
        return JoinWithLineAbove(doc, line, editor);
    return {};
}

RepaintPlan SplitLine(EditorSession& session)
{
    DocumentBuffer& doc = session.Document;
    EditorStateData& editor = session.Editor;
    FindLastLine(doc);
    // The view never scrolls while editing, so there is no row below the bottom one to split into.
    if (editor.CursorRow >= ViewRows)
        return {};
    const int16_t line = CurrentLine(editor);
    const int16_t next = static_cast<int16_t>(line + 1);
    ++doc.LastLine;
    if (doc.LastLine > MaxLines)
        doc.LastLine = MaxLines;
    // Lines from the cursor line on move down one; a line 496 in use is pushed out and lost.
    for (int16_t l = doc.LastLine; l > line; --l)
        CopyLine(doc, static_cast<int16_t>(l - 1), l);
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][next] = Blank;
    // The part from the cursor column on starts the new line.
    const int16_t from = editor.CursorColumn;
    for (int16_t column = from; column <= MaxColumns; ++column) {
        doc.Text[column - from + 1][next] = doc.Text[column][line];
        doc.Text[column][line] = Blank;
    }
    ClearFlagsIfBlank(doc, line);
    ClearFlagsIfBlank(doc, next);
    RepaintPlan plan{RepaintRowsFrom(editor.CursorRow)};
    editor.CursorColumn = 1;
    ++editor.CursorRow;
    plan.push_back(RepaintCursor(editor.CursorColumn, editor.CursorRow));
    editor.FileModified = true;
    return plan;
}

RepaintPlan ToggleBold(EditorSession& session)
{
    return ToggleFlag(session, session.Document.Bold);
}

RepaintPlan ToggleUnderline(EditorSession& session)
{
    return ToggleFlag(session, session.Document.Underline);
}

RepaintPlan ToggleInverse(EditorSession& session)
{
    return ToggleFlag(session, session.Document.Inverse);
}
