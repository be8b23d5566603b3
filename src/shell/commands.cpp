// The desktop commands of the main loop: undo, redo, paste, saving, and the window title.
#include "shell/commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "document/document.h"
#include "formats/paste_text.h"
#include "formats/selection_text.h"
#include "session/selection.h"

#include "editing/editing.h"
#include "session/editor_state.h"
#include "session/history.h"
#include "editing/viewport.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "storage/recovery_file.h"
#include "machine/host.h"
#include "formats/charset.h"
#include "machine/keyboard.h"
#include "session/mouse_wrapper.h"
#include "screen/font_table.h"
#include "screen/layout.h"
#include "screen/repaint.h"

namespace {

// After an undo or a redo: the changed glyphs in the table, the page afresh, and the marks
// taken away where the state is the saved one again (the main loop draws those that appear).
void ShowRestoredState(const std::vector<uint8_t>& glyphs)
{
    EditorStateData& editor = Session().Editor;
    MouseHide();
    for (uint8_t code : glyphs)
        DrawTableGlyph(code);
    RedrawPage();
    if (!editor.FileModified && editor.FileMarkShown) {
        ClearMark(FileMark);
        editor.FileMarkShown = false;
    }
    if (!editor.FontModified && editor.FontMarkShown) {
        ClearMark(FontMark);
        editor.FontMarkShown = false;
    }
    MouseShow();
}

// When a paste marks the document modified: a paste of whole lines always does, as a command
// that puts lines in; a paste of text when it changed the document.
enum class PasteMark : uint8_t { Always, WhenChanged };

// A paste: change makes it on a copy of the document and says where it ends. One that does not
// fit is refused whole with the dialog that says so, the document as it was; else the copy takes
// the document's place and the page that shows the end of the paste is painted once, the cursor
// there.
template <typename Change>
void PasteIntoDocument(const Change& change, PasteMark mark)
{
    DocumentBuffer& doc = Session().Document;
    DocumentBuffer pasted = doc;
    const PasteOutcome outcome = change(pasted);
    if (!outcome.Fits) {
        MouseHide();
        PasteRefusedDialog();
        MouseShow();
        return;
    }
    if (mark == PasteMark::Always || std::memcmp(&pasted, &doc, sizeof doc) != 0)
        Session().Editor.FileModified = true;
    doc = pasted;
    RedrawAtPlace(outcome.Line, outcome.Column);
}

}   // namespace

void UndoCommand()
{
    std::vector<uint8_t> glyphs;
    if (HistoryUndo(glyphs))
        ShowRestoredState(glyphs);
}

void RedoCommand()
{
    std::vector<uint8_t> glyphs;
    if (HistoryRedo(glyphs))
        ShowRestoredState(glyphs);
}

void PasteUtf8(const std::string& utf8)
{
    const EditorStateData& editor = Session().Editor;
    FindLastLine(Session().Document);
    PasteIntoDocument(
        [&](DocumentBuffer& pasted) { return PasteText(pasted, CurrentLine(editor), editor.CursorColumn, utf8); },
        PasteMark::WhenChanged);
}

void PasteCommand()
{
    const CopiedText& copied = Session().Copied;
    const EditorStateData& editor = Session().Editor;
    // Whole lines go back with their attributes, before the cursor's line: those the clipboard
    // holds in nltool's text form (copied in an nledit), else those copied in this editor while
    // the clipboard still holds their text (on Windows it gives it back with CR LF line ends).
    std::string lines = editor.CursorColumn == 1 && Host().ClipboardLines ? Host().ClipboardLines() : "";
    std::string text;
    if (!IsLinesText(lines)) {
        text = Host().ClipboardText();
        lines = !copied.Lines.empty() && SameTextLines(text, copied.Plain) ? copied.Lines : "";
    }
    if (!lines.empty() && editor.CursorColumn == 1) {
        PasteIntoDocument(
            [&](DocumentBuffer& pasted) {
                PasteOutcome outcome;
                int16_t added = 0;
                outcome.Fits = InsertLinesText(pasted, CurrentLine(editor), lines, added);
                outcome.Line = static_cast<int16_t>(CurrentLine(editor) + added);
                outcome.Column = 1;
                return outcome;
            },
            PasteMark::Always);
        return;
    }
    PasteUtf8(text);
}

void SelectAllCommand()
{
    const DocumentBuffer& doc = Session().Document;
    const TextRange all = WholeDocument(doc);
    Session().Selection = SelectionState{true, all.From, all.To};
}

void CopyCommand()
{
    if (!HasSelection(Session()))
        return;
    const TextRange range = SelectionRange(Session());
    const DocumentBuffer& doc = Session().Document;
    CopiedText copied{RangeText(doc, range), RangeIsWholeLines(range) ? RangeLinesText(doc, range) : ""};
    if (!copied.Lines.empty() && Host().SetClipboardLines)
        Host().SetClipboardLines(copied.Plain, copied.Lines);
    else
        Host().SetClipboardText(copied.Plain);
    Session().Copied = copied;
}

void CutCommand()
{
    if (!HasSelection(Session()))
        return;
    CopyCommand();
    const TextRange range = SelectionRange(Session());
    DocumentBuffer& doc = Session().Document;
    DocumentBuffer cut = doc;
    if (!ReplaceRange(cut, range, "").Fits)
        return;
    if (std::memcmp(&cut, &doc, sizeof doc) != 0)
        Session().Editor.FileModified = true;
    doc = cut;
    ClearSelection();
    RedrawAtPlace(range.From.Line, std::min<int16_t>(range.From.Column, MaxColumns));
}

void SaveDocumentCommand(SaveConfirmation confirmation)
{
    if (confirmation == SaveConfirmation::Shown ? SaveDocument() : SaveDocumentQuietly()) {
        HistoryDocumentSaved();
        RefreshRecovery();
    }
}

void SaveFontCommand()
{
    if (SaveFont()) {
        HistoryFontSaved();
        RefreshRecovery();
    }
}

std::string WindowTitle()
{
    EditorStateData& editor = Session().Editor;
    // A file name is bytes; a title is UTF-8: a byte that is not UTF-8 shows as U+FFFD.
    std::string name;
    for (const Utf8Char& c : DecodeUtf8(editor.FileName))
        name += c.Valid ? editor.FileName.substr(c.Offset, c.Length) : EncodeUtf8(ReplacementChar);
    const bool unsaved = editor.FileModified || editor.FontModified;
    return (unsaved ? "*" : "") + name + (editor.ReadOnly ? " (lecture seule)" : "") + " - ligne " +
           std::to_string(CurrentLine(editor)) + " - nledit";
}
