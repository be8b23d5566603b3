// The document file commands: loading with the format's refusal, and saving.
#include "storage/document_file.h"

#include "dialogs/message_dialogs.h"
#include "document/document.h"
#include "machine/console.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/runtime_error.h"
#include "screen/layout.h"
#include "session/editor_state.h"
#include "session/mouse_wrapper.h"
#include "session/session.h"
#include "printable/printable.h"

static const char* const LoadDocumentPlace = "LoadDocument";

void LoaderCheck(int dosError, const char* place)
{
    if (dosError != 0)
        RunTimeError(dosError, place);
}

void LoaderWriteLine(const std::string& text, const char* place)
{
    WriteLine(text);
    LoaderCheck(ConsoleIoResult(), place);
}

void LoaderRefuse(const std::string& message, const char* place)
{
    LoaderWriteLine("", place);
    LoaderWriteLine(message, place);
    LoaderWriteLine("", place);
    ExitProgram(RefusalExitCode);
}

void NoteReadOnly(const std::string& name)
{
    WriteErrorLine("nledit: " + Printable(name) +
                   " is read-only: it is shown, but saving it will fail until it is made writable");
}

DiskCopy ReadDiskCopy(const std::string& name, size_t limit)
{
    DiskCopy copy;
    copy.Stamp = StampOfFile(name);
    InputFile file;
    if (copy.Stamp.Exists && FileOpensForReading(name) && FileOpenRead(name, file) == 0)
        FileReadUpTo(file, limit, copy.Bytes);
    return copy;
}

bool ChangedElsewhere(const std::string& name, size_t limit, DiskCopy& known)
{
    const FileStamp now = StampOfFile(name);
    // A file removed meanwhile holds nothing that a save could lose.
    if (now == known.Stamp || !now.Exists)
        return false;
    DiskCopy current = ReadDiskCopy(name, limit);
    if (current.Bytes != known.Bytes || !known.Stamp.Exists)
        return true;
    known = current;   // touched, or copied over with the same bytes
    return false;
}

void LoadDocument()
{
    EditorStateData& editor = Session().Editor;
    const std::string& name = editor.FileName;
    // Read straight into the copy a save compares the file with, and parsed from there.
    DiskCopy& onDisk = Session().DocumentOnDisk;
    LoadAccess access = LoadAccess::None;
    const int error = FileReadForLoading(name, DocumentReadLimit, onDisk.Bytes, access, onDisk.Stamp);
    // A file that cannot be read at all starts an empty document; its save fails and keeps it.
    if (access == LoadAccess::None) {
        ClearDocument(Session().Document);
        return;
    }
    if (access == LoadAccess::ReadOnly) {
        editor.ReadOnly = true;
        NoteReadOnly(name);
    }
    LoaderCheck(error, LoadDocumentPlace);
    DocumentReading reading;
    // The reading writes every cell and attribute: the document needs no clearing first.
    if (!ParseDocumentInto(onDisk.Bytes, Session().Document, reading))
        LoaderRefuse(" Format de fichier incorrect (ou fichier non binaire)", LoadDocumentPlace);
}

std::vector<uint8_t> DocumentFileBytes()
{
    DocumentBuffer& doc = Session().Document;
    FindLastLine(doc);
    return EncodeDocumentBytes(doc);
}

bool SaveWithDialogs(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& subtitle,
                     bool& modified, bool& markShown, const CellMark& mark, bool confirm, SaveCheck check)
{
    // Another program's version of the file is only written over when the user says so.
    if (check.OnDisk && ChangedElsewhere(name, check.ReadLimit, *check.OnDisk)) {
        WriteErrorLine("nledit: " + Printable(name) + " was changed by another program since it was read or saved");
        if (!OverwriteDialog(subtitle))
            return false;
    }
    std::string message;
    bool written = ReplaceFileSafely(name, bytes, message);
    MouseHide();
    if (!written) {
        WriteErrorLine("nledit: " + message);
        SaveFailedDialog(subtitle);
        return false;
    }
    if (check.OnDisk)
        *check.OnDisk = DiskCopy{StampOfFile(name), bytes};
    modified = false;
    markShown = false;
    ClearMark(mark);
    if (confirm)
        SavedDialog(subtitle);
    else
        MouseShow();
    return true;
}

namespace {

bool SaveDocumentConfirmed(bool confirm)
{
    EditorStateData& editor = Session().Editor;
    return SaveWithDialogs(editor.FileName, DocumentFileBytes(), DocumentSubtitle, editor.FileModified,
                           editor.FileMarkShown, FileMark, confirm, {&Session().DocumentOnDisk, DocumentReadLimit});
}

}   // namespace

bool SaveDocument()
{
    return SaveDocumentConfirmed(true);
}

bool SaveDocumentQuietly()
{
    return SaveDocumentConfirmed(false);
}
