// The recovery file: where it goes, writing it after changes, removing it, and judging one found at start-up.
#include "storage/recovery_file.h"

#include <algorithm>
#include <functional>

#include "machine/files.h"
#include "machine/host.h"
#include "machine/process.h"
#include "session/editor_state.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"

namespace {

const std::string RecoverySuffix = ".nledit-recover";

// Where the recovery file may go, in order: beside the document, then the recovery folder, each
// with the suffix start-up chose.
std::vector<std::string> RecoveryCandidates()
{
    const EditorStateData& editor = Session().Editor;
    const std::string& suffix = Session().Recovery.Suffix;
    std::vector<std::string> names;
    names.push_back(RecoveryNameBeside(editor.FileName, suffix));
    const std::string folder = RecoveryFolder();
    if (!folder.empty())
        names.push_back(RecoveryNameInFolder(folder, AbsolutePath(editor.FileName), suffix));
    return names;
}

// Names with the document's stem looked at in one folder (its other hidden files, damaged
// recovery files kept aside, temporary files).
constexpr size_t NamesLookedAt = 4096;

// The longest suffix of a second editor's file: "." and 20 digits, the most a process id takes.
constexpr size_t LongestSuffix = 21;

// The suffix after ".nledit-recover" at the end of a name: "" or "." and digits; false when the
// name has no such end.
bool RecoverySuffixOf(const std::string& name, std::string& suffix)
{
    const size_t at = name.rfind(RecoverySuffix);
    if (at == std::string::npos)
        return false;
    suffix = name.substr(at + RecoverySuffix.size());
    if (suffix.empty())
        return true;
    if (suffix.size() < 2 || suffix.size() > LongestSuffix || suffix[0] != '.')
        return false;
    return suffix.find_first_not_of("0123456789", 1) == std::string::npos;
}

// Reads and parses one recovery file.
FoundRecovery ReadRecovery(const std::string& name, bool plain)
{
    FoundRecovery found;
    found.Path = name;
    found.Plain = plain;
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

// The recovery files in folder (written as prefix, "" or a folder and its separator) whose names
// are nameFor(suffix) for their own suffix; the plain one first.
void FindIn(const std::string& folder, const std::string& prefix,
            const std::function<std::string(const std::string&)>& nameFor, std::vector<FoundRecovery>& found)
{
    const std::string plain = PathBaseName(nameFor(""));
    const std::string shortest = PathBaseName(nameFor(std::string(LongestSuffix, '9')));
    const size_t stem = shortest.size() - RecoverySuffix.size() - LongestSuffix;
    std::vector<std::string> names = NamesInFolder(folder, shortest.substr(0, stem), NamesLookedAt);
    std::stable_partition(names.begin(), names.end(), [&](const std::string& name) { return name == plain; });
    size_t kept = 0;
    for (const std::string& name : names) {
        std::string suffix;
        if (kept < RecoveryFilesLimit && RecoverySuffixOf(name, suffix) && PathBaseName(nameFor(suffix)) == name) {
            found.push_back(ReadRecovery(prefix + name, suffix.empty()));
            kept++;
        }
    }
}

}   // namespace

std::string RecoveryNameBeside(const std::string& document, const std::string& suffix)
{
    const std::string folder = PathFolder(document);
    const std::string name = "." + PathBaseName(document);
    const size_t limit = NameLengthLimit(folder);
    const size_t tail = RecoverySuffix.size() + suffix.size();
    const std::string cut = CutName(name, limit > tail ? limit - tail : 0);
    return PathFolderPrefix(document) + cut + RecoverySuffix + suffix;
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

std::string RecoveryNameInFolder(const std::string& folder, const std::string& fullPath, const std::string& suffix)
{
    std::string name = fullPath;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '%';
    const size_t limit = NameLengthLimit(folder);
    const size_t tail = RecoverySuffix.size() + suffix.size();
    return folder + "/" + CutName(name, limit > tail ? limit - tail : 0) + RecoverySuffix + suffix;
}

std::string OwnRecoverySuffix()
{
    return "." + std::to_string(ProcessId());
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

std::vector<FoundRecovery> FindRecoveries(const std::string& document)
{
    std::vector<FoundRecovery> found;
    FindIn(
        PathFolder(document), PathFolderPrefix(document),
        [&](const std::string& suffix) { return RecoveryNameBeside(document, suffix); }, found);
    const std::string folder = RecoveryFolder();
    const std::string fullPath = AbsolutePath(document);
    if (!folder.empty())
        FindIn(
            folder, folder + "/",
            [&](const std::string& suffix) { return RecoveryNameInFolder(folder, fullPath, suffix); }, found);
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
    // A plain name that a file of another editor keeps (or one left from a crash, damaged or
    // not yet copied) is left to it: this run's file takes its process id after the name.
    if (recovery.Suffix.empty())
        for (const std::string& name : RecoveryCandidates())
            if (name != recovery.Path && StampOfFile(name).Exists)
                recovery.Suffix = OwnRecoverySuffix();
    std::string message, firstMessage;
    const std::string folder = RecoveryFolder();
    for (const std::string& name : RecoveryCandidates()) {
        if (name.rfind(folder + "/", 0) == 0 && !folder.empty())
            MakeFolders(folder);
        if (WriteFileSafely(name, bytes, message)) {
            if (!recovery.Path.empty() && recovery.Path != name && RemoveFile(recovery.Path) && Host().FileKept)
                Host().FileKept(recovery.Path);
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
