// The recovery file: the unsaved work kept on disk while the editor runs, and found again after a crash.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/recovery_format.h"

// The recovery file beside the document: ".NAME.nledit-recover" in the document's folder, then
// suffix: "" for the plain name, or "." and a process id for the file of an editor that found the
// plain name kept by another. The document's part is cut to leave room in the folder's name limit.
std::string RecoveryNameBeside(const std::string& document, const std::string& suffix = "");
// The folder for recovery files that the document's folder cannot take, and for emergency copies
// that it refuses: $XDG_STATE_HOME/nledit, else ~/.local/state/nledit; "" when neither is known.
std::string RecoveryFolder();
// The recovery file of the document (given as a full path) in that folder: the path with each
// "/" as "%", then ".nledit-recover" and suffix, cut to the folder's name limit.
std::string RecoveryNameInFolder(const std::string& folder, const std::string& fullPath,
                                 const std::string& suffix = "");
// The suffix of this process's recovery files when a plain name is kept by another file.
std::string OwnRecoverySuffix();

// What a recovery file found at start-up calls for.
enum class RecoveryFinding : uint8_t {
    Damaged,       // it cannot be read whole or its checksum fails: moved aside, never loaded
    OtherEditor,   // an editor that runs now on this machine keeps it: that editor has the document open
    Offer,         // its editor is gone (or ran on another machine): offer to take the work up again
};
// The finding for a parsed file, for this process (ownId on the machine ownHost); running tells
// whether the file's process runs now.
RecoveryFinding JudgeRecovery(const ParsedRecovery& parsed, uint64_t ownId, const std::string& ownHost, bool running);

// A recovery file of the document on disk.
struct FoundRecovery {
    std::string Path;        // where it is
    bool Plain = false;      // it has a plain name, without a process id
    ParsedRecovery Parsed;   // what it holds
};
// Every recovery file of the document, read and parsed: beside it, then in the recovery folder;
// in each the plain name first, then those of second editors (the plain name, "." and a process
// id) in the order of their names. At most RecoveryFilesLimit of them.
std::vector<FoundRecovery> FindRecoveries(const std::string& document);
constexpr size_t RecoveryFilesLimit = 64;   // recovery files of one document looked at, in each folder

// Brings the recovery file in line with the session: written (temporary file, flushed to disk,
// renamed) when there is unsaved work that it does not hold yet, removed when nothing is unsaved.
// Writes nothing when nothing changed since the last call.
void RefreshRecovery();
// Removes the recovery file, when there is one (the work was saved, copied or dropped).
void RemoveRecovery();
