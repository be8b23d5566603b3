// The desktop commands of the main loop: undo, redo, paste, saving, and the window title.
#include "shell/commands.h"

#include <vector>

#include "editing/editing.h"
#include "session/editor_state.h"
#include "session/history.h"
#include "editing/viewport.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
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

void TypeText(const std::string& utf8)
{
    size_t typed = 0;
    size_t start = 0;
    while (start <= utf8.size() && typed < PasteLimit) {
        size_t end = utf8.find_first_of("\r\n", start);
        const std::string line = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (char code : CalcCodesOfText(line)) {
            if (typed++ == PasteLimit)
                return;
            PaintRepaint(InsertChar(Session(), static_cast<uint8_t>(code)));
        }
        if (end == std::string::npos)
            return;
        // CR LF is one line end, as are CR and LF alone.
        start = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++typed;
        PaintRepaint(SplitLine(Session()));
    }
}

void PasteCommand()
{
    TypeText(Host().ClipboardText());
}

void SaveDocumentCommand()
{
    if (SaveDocument())
        HistoryDocumentSaved();
}

void SaveFontCommand()
{
    if (SaveFont())
        HistoryFontSaved();
}

std::string WindowTitle()
{
    EditorStateData& editor = Session().Editor;
    // A file name is bytes; a title is UTF-8: a byte that is not UTF-8 shows as U+FFFD.
    std::string name;
    for (const Utf8Char& c : DecodeUtf8(editor.FileName))
        name += c.Valid ? editor.FileName.substr(c.Offset, c.Length) : EncodeUtf8(ReplacementChar);
    const bool unsaved = editor.FileModified || editor.FontModified;
    return (unsaved ? "*" : "") + name + " - ligne " + std::to_string(CurrentLine(editor)) + " - nledit";
}
