// The document file commands: existence test, loading with the format's refusal, saving.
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

static const char* const LoadDocumentPlace = "LoadDocument";

bool FileExists(const std::string& name)
{
    return FileOpensReadWrite(name);
}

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

std::vector<uint8_t> LoaderReadFile(const std::string& name, size_t limit, const char* place)
{
    InputFile file;
    LoaderCheck(FileOpenRead(name, file), place);
    std::vector<uint8_t> bytes;
    LoaderCheck(FileReadUpTo(file, limit, bytes), place);
    LoaderCheck(FileClose(file), place);
    return bytes;
}

void LoadDocument()
{
    const std::string& name = Session().Editor.FileName;
    if (!FileExists(name))
        return;
    ParsedDocument parsed = ParseDocumentBytes(LoaderReadFile(name, DocumentReadLimit, LoadDocumentPlace));
    if (!parsed.Ok)
        LoaderRefuse(" Format de fichier incorrect (ou fichier non binaire)", LoadDocumentPlace);
    Session().Document = parsed.Document;
}

std::vector<uint8_t> DocumentFileBytes()
{
    DocumentBuffer& doc = Session().Document;
    FindLastLine(doc);
    return EncodeDocumentBytes(doc);
}

bool SaveWithDialogs(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& subtitle,
                     bool& modified, bool& markShown, const CellMark& mark)
{
    std::string message;
    bool written = ReplaceFileSafely(name, bytes, message);
    MouseHide();
    if (!written) {
        WriteErrorLine("nledit: " + message);
        SaveFailedDialog(subtitle);
        return false;
    }
    modified = false;
    markShown = false;
    ClearMark(mark);
    SavedDialog(subtitle);
    return true;
}

bool SaveDocument()
{
    EditorStateData& editor = Session().Editor;
    return SaveWithDialogs(editor.FileName, DocumentFileBytes(), DocumentSubtitle, editor.FileModified,
                           editor.FileMarkShown, FileMark);
}
