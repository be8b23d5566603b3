// The recovery file: where it goes, writing it after changes, removing it, and judging one found at start-up.
#include "storage/recovery_file.h"

#include "machine/files.h"
#include "machine/host.h"
#include "machine/process.h"
#include "session/editor_state.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"

namespace {

// What separates the folders of a path.
#ifdef _WIN32
const char* const Separators = "/\\";
#else
const char* const Separators = "/";
#endif

const std::string RecoverySuffix = ".nledit-recover";

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of(Separators);
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    size_t slash = path.find_last_of(Separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the recovery file may go, in order: the name start-up chose beside the document, then
// the recovery folder.
std::vector<std::string> RecoveryCandidates()
{
    const EditorStateData& editor = Session().Editor;
    std::vector<std::string> names;
    names.push_back(Session().Recovery.Name.empty() ? RecoveryNameBeside(editor.FileName) : Session().Recovery.Name);
    const std::string folder = RecoveryFolder();
    if (!folder.empty())
        names.push_back(RecoveryNameInFolder(folder, AbsolutePath(editor.FileName)));
    return names;
}

}   // namespace

std::string RecoveryNameBeside(const std::string& document)
{
    const std::string folder = FolderOf(document);
    const std::string name = "." + BaseNameOf(document);
    const size_t limit = NameLengthLimit(folder);
    const std::string cut = CutName(name, limit > RecoverySuffix.size() ? limit - RecoverySuffix.size() : 0);
    const size_t slash = document.find_last_of(Separators);
    return (slash == std::string::npos ? "" : document.substr(0, slash + 1)) + cut + RecoverySuffix;
}

std::string RecoveryFolder()
{
    const std::string state = EnvironmentValue("XDG_STATE_HOME");
    // Only a full path counts, as the XDG rules ask ("/..." or, on Windows, "C:\...").
    if (!state.empty() && (state[0] == '/' || (state.size() > 2 && state[1] == ':')))
        return state + "/nledit";
    const std::string home = EnvironmentValue("HOME");
    return home.empty() ? "" : home + "/.local/state/nledit";
}

std::string RecoveryNameInFolder(const std::string& folder, const std::string& fullPath)
{
    std::string name = fullPath;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '%';
    const size_t limit = NameLengthLimit(folder);
    return folder + "/" + CutName(name, limit > RecoverySuffix.size() ? limit - RecoverySuffix.size() : 0) +
           RecoverySuffix;
}

RecoveryFinding JudgeRecovery(const ParsedRecovery& parsed, uint64_t ownId, const std::string& ownHost, bool running)
{
    if (!parsed.Ok)
        return RecoveryFinding::Damaged;
    const RecoveryContent& content = parsed.Content;
    // A file of this very process id is a former run's whose id came round again.
    if (content.HostName == ownHost && content.ProcessId != ownId && running)
        return RecoveryFinding::OtherEditor;
    return RecoveryFinding::Offer;
}

FoundRecovery FindRecovery(const std::string& document)
{
    FoundRecovery found;
    std::vector<std::string> names = {RecoveryNameBeside(document)};
    const std::string folder = RecoveryFolder();
    if (!folder.empty())
        names.push_back(RecoveryNameInFolder(folder, AbsolutePath(document)));
    for (const std::string& name : names) {
        if (!StampOfFile(name).Exists)
            continue;
        found.Path = name;
        InputFile file;
        std::vector<uint8_t> bytes;
        if (!FileOpensForReading(name) || FileOpenRead(name, file) != 0 ||
            FileReadUpTo(file, RecoveryReadLimit() + 1, bytes) != 0) {
            found.Parsed.Reason = "it cannot be read";
            return found;
        }
        found.Parsed = ParseRecoveryBytes(bytes);
        return found;
    }
    return found;
}

void RemoveRecovery()
{
    RecoveryState& recovery = Session().Recovery;
    if (!recovery.Path.empty() && RemoveFile(recovery.Path) && Host().FileKept)
        Host().FileKept(recovery.Path);
    recovery.Path.clear();
    recovery.Written.clear();
}

void RefreshRecovery()
{
    const EditorStateData& editor = Session().Editor;
    RecoveryState& recovery = Session().Recovery;
    if (!editor.FileModified && !editor.FontModified) {
        RemoveRecovery();
        return;
    }
    RecoveryContent content;
    content.Document = DocumentFileBytes();
    if (editor.FontModified)
        content.Font = FontFileBytes();
    std::vector<uint8_t> held = content.Document;
    held.push_back(editor.FontModified ? 1 : 0);
    held.insert(held.end(), content.Font.begin(), content.Font.end());
    if (held == recovery.Written)
        return;   // written already, or failed already with this content
    recovery.Written = held;
    content.Path = AbsolutePath(editor.FileName);
    content.ProcessId = ProcessId();
    content.HostName = MachineName();
    content.Time = WallClockSeconds();
    const std::vector<uint8_t> bytes = EncodeRecoveryBytes(content);
    std::string message, firstMessage;
    const std::string folder = RecoveryFolder();
    for (const std::string& name : RecoveryCandidates()) {
        if (name.rfind(folder + "/", 0) == 0 && !folder.empty())
            MakeFolders(folder);
        if (WriteFileSafely(name, bytes, message)) {
            if (!recovery.Path.empty() && recovery.Path != name)
                RemoveFile(recovery.Path);
            recovery.Path = name;
            if (Host().FileKept)
                Host().FileKept(name);
            return;
        }
        if (firstMessage.empty())
            firstMessage = message;
    }
    if (!recovery.FailureShown) {
        recovery.FailureShown = true;
        WriteErrorLine("nledit: no recovery file could be written: " + firstMessage);
    }
}
