// At start-up: the recovery files found for the document, damaged, kept by running editors, or offered one by one.
#include "shell/recovery_start.h"

#include <cstring>

#include "dialogs/message_dialogs.h"
#include "editing/viewport.h"
#include "formats/document_format.h"
#include "formats/font_format.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/process.h"
#include "printable/printable.h"
#include "screen/font_table.h"
#include "screen/layout.h"
#include "screen/places.h"
#include "session/editor_state.h"
#include "session/history.h"
#include "session/mouse_wrapper.h"
#include "session/session.h"
#include "shell/emergency_copies.h"
#include "storage/document_file.h"
#include "storage/recovery_file.h"

namespace {

// The document and the font as loaded from their files, before any work was taken up.
struct LoadedState {
    DocumentBuffer Document;   // the document as read
    GlyphTable Font;           // the font as read
};

bool SameFont(const GlyphTable& a, const GlyphTable& b)
{
    return std::memcmp(&a, &b, sizeof(GlyphTable)) == 0;
}

// The recovered work becomes the session's, as unsaved changes that one undo takes back; it
// replaces the loaded state, and work taken up before it at this start.
void TakeUp(const FoundRecovery& found, const LoadedState& loaded)
{
    EditorSession& session = Session();
    const GlyphTable shown = session.Font;
    session.Document = loaded.Document;
    session.Font = loaded.Font;
    session.Editor.FileModified = false;
    session.Editor.FontModified = false;
    HistoryReset();
    const RecoveryContent& content = found.Parsed.Content;
    const bool documentDiffers = content.Document != DocumentFileBytes();
    HistoryBegin();
    session.Document = ParseDocumentBytes(content.Document).Document;
    session.Editor.FileModified = documentDiffers;
    if (!content.Font.empty()) {
        session.Font = ParseFontBytes(content.Font).Font;
        session.Editor.FontModified = true;
    }
    HistoryEnd();
    MouseHide();
    if (!SameFont(session.Font, shown))
        for (int code = 0; code < 256; code++)
            DrawTableGlyph(static_cast<uint8_t>(code));
    // A mark of work taken up before and replaced now goes with it.
    if (session.Editor.FileMarkShown && !session.Editor.FileModified) {
        ClearMark(FileMark);
        session.Editor.FileMarkShown = false;
    }
    if (session.Editor.FontMarkShown && !session.Editor.FontModified) {
        ClearMark(FontMark);
        session.Editor.FontMarkShown = false;
    }
    RedrawPage();
    MouseShow();
}

// The recovered work goes to emergency copies; its recovery file goes only once they are written.
void KeepAsCopies(const FoundRecovery& found)
{
    const RecoveryContent& content = found.Parsed.Content;
    bool kept = WriteDocumentCopy(content.Document);
    if (!content.Font.empty())
        kept = WriteFontCopy(content.Font) && kept;
    if (kept) {
        // The copies are made and the recovery file gone: a host with a store of its own
        // (the browser's) keeps both changes now, not at some later write.
        if (RemoveFile(found.Path) && Host().FileKept)
            Host().FileKept(found.Path);
    }
}

// Waits for the left button to be let go, so that the click that answered one question does not
// answer the next.
void WaitForButtonUp()
{
    MouseState mouse;
    do
        MouseRead(mouse.X, mouse.Y, mouse.Button);
    while (mouse.Button == ButtonLeft);
}

}   // namespace

void CheckRecoveryAtStart()
{
    EditorSession& session = Session();
    const std::string& document = session.Editor.FileName;
    session.Recovery.Suffix.clear();
    std::vector<FoundRecovery> offers;
    bool otherEditor = false, damaged = false;
    for (const FoundRecovery& found : FindRecoveries(document)) {
        const ParsedRecovery& parsed = found.Parsed;
        const bool running = parsed.Ok && ProcessRunning(parsed.Content.ProcessId);
        switch (JudgeRecovery(parsed, ProcessId(), MachineName(), running)) {
        case RecoveryFinding::Damaged: {
            std::string aside;
            const bool moved = MoveAside(found.Path, ".damaged", aside);
            WriteErrorLine("nledit: the recovery file " + Printable(found.Path) + " was not loaded: " + parsed.Reason +
                           "; " + (moved ? "it was kept as " + Printable(aside) : "it stays where it is"));
            damaged = true;
            break;
        }
        case RecoveryFinding::OtherEditor:
            WriteErrorLine("nledit: " + Printable(document) + " is open in another nledit (process " +
                           std::to_string(parsed.Content.ProcessId) +
                           "); a save asks first when the file has changed since this editor read it");
            otherEditor = true;
            break;
        case RecoveryFinding::Offer: offers.push_back(found); break;
        }
    }
    // Another editor on the document is said before anything else.
    if (otherEditor) {
        MouseHide();
        SecondEditorNotice();
    }
    if (damaged) {
        MouseHide();
        DamagedRecoveryNotice();
    }
    // Each work whose editor is gone is offered in turn; a later " Oui" takes its work up in place
    // of the one taken before, which is kept as emergency copies, as a " Non" keeps its own.
    const LoadedState loaded{session.Document, session.Font};
    const FoundRecovery* taken = nullptr;
    for (const FoundRecovery& found : offers) {
        WaitForButtonUp();
        if (!RecoverDialog()) {
            KeepAsCopies(found);
            continue;
        }
        if (taken != nullptr)
            KeepAsCopies(*taken);
        TakeUp(found, loaded);
        taken = &found;
    }
    // This run's file replaces the file of the work taken up once it is written.
    if (taken != nullptr) {
        session.Recovery.Path = taken->Path;
        session.Recovery.Written.clear();
        RefreshRecovery();
    }
}
