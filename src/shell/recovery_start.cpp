// At start-up: the recovery file found for the document, damaged, kept by a running editor, or offered.
#include "shell/recovery_start.h"

#include "dialogs/message_dialogs.h"
#include "editing/viewport.h"
#include "formats/document_format.h"
#include "formats/font_format.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/process.h"
#include "printable/printable.h"
#include "screen/font_table.h"
#include "session/editor_state.h"
#include "session/history.h"
#include "session/mouse_wrapper.h"
#include "session/session.h"
#include "shell/emergency_copies.h"
#include "storage/document_file.h"
#include "storage/recovery_file.h"

namespace {

// The recovered work becomes the session's, as unsaved changes that one undo takes back.
void TakeUp(const FoundRecovery& found)
{
    EditorSession& session = Session();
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
    if (!content.Font.empty())
        for (int code = 0; code < 256; code++)
            DrawTableGlyph(static_cast<uint8_t>(code));
    RedrawPage();
    MouseShow();
    // The next write puts this run's own file in its place.
    session.Recovery.Path = found.Path;
    session.Recovery.Written.clear();
    RefreshRecovery();
}

// The recovered work goes to emergency copies; the recovery file goes only once they are written.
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
    } else
        Session().Recovery.Name = found.Path + "." + std::to_string(ProcessId());
}

}   // namespace

void CheckRecoveryAtStart()
{
    EditorSession& session = Session();
    const std::string& document = session.Editor.FileName;
    session.Recovery.Name = RecoveryNameBeside(document);
    const FoundRecovery found = FindRecovery(document);
    if (found.Path.empty())
        return;
    const ParsedRecovery& parsed = found.Parsed;
    const bool running = parsed.Ok && ProcessRunning(parsed.Content.ProcessId);
    switch (JudgeRecovery(parsed, ProcessId(), MachineName(), running)) {
    case RecoveryFinding::Damaged: {
        std::string aside;
        const bool moved = MoveAside(found.Path, ".damaged", aside);
        WriteErrorLine("nledit: the recovery file " + Printable(found.Path) + " was not loaded: " + parsed.Reason +
                       "; " + (moved ? "it was kept as " + Printable(aside) : "it stays where it is"));
        if (!moved)
            session.Recovery.Name = found.Path + "." + std::to_string(ProcessId());
        MouseHide();
        DamagedRecoveryNotice();
        return;
    }
    case RecoveryFinding::OtherEditor:
        WriteErrorLine("nledit: " + Printable(document) + " is open in another nledit (process " +
                       std::to_string(parsed.Content.ProcessId) +
                       "); a save asks first when the file has changed since this editor read it");
        session.Recovery.Name = found.Path + "." + std::to_string(ProcessId());
        MouseHide();
        SecondEditorNotice();
        return;
    case RecoveryFinding::Offer:
        if (RecoverDialog())
            TakeUp(found);
        else
            KeepAsCopies(found);
        return;
    }
}
