// Files of the loaders and savers: DOS error numbers, DOS end-of-file reads, and the safe save,
// whose rules are here once for every system: files_native.h gives the steps it is made of, in
// files_posix.cpp and files_windows.cpp.
#include "machine/files.h"

#include <algorithm>
#include <cstdint>

#include "machine/files_native.h"
#include "machine/host.h"
#include "printable/printable.h"

InputFile::~InputFile()
{
    if (Handle != nullptr)
        std::fclose(Handle);
}

int FileOpenRead(const std::string& name, InputFile& file)
{
    int error = 0;
    file.Handle = OpenReadStream(name, error);
    return error;
}

int FileReadBytes(InputFile& file, uint8_t* bytes, int count)
{
    if (file.Handle == nullptr)
        return DosFileNotOpen;
    size_t got = std::fread(bytes, 1, static_cast<size_t>(count), file.Handle);
    if (got < static_cast<size_t>(count) && std::ferror(file.Handle)) {
        std::clearerr(file.Handle);
        return DosDiskReadError;
    }
    for (size_t i = got; i < static_cast<size_t>(count); i++)
        bytes[i] = DosEndOfFile;
    return 0;
}

int FileReadUpTo(InputFile& file, size_t limit, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (file.Handle == nullptr)
        return DosFileNotOpen;
    // Straight into the vector, a piece at a time: the largest document takes one read.
    constexpr size_t Piece = 32768;
    while (bytes.size() < limit) {
        const size_t have = bytes.size();
        const size_t want = std::min(Piece, limit - have);
        bytes.resize(have + want);
        const size_t got = std::fread(bytes.data() + have, 1, want, file.Handle);
        bytes.resize(have + got);
        if (got < want) {
            if (std::ferror(file.Handle)) {
                std::clearerr(file.Handle);
                return DosDiskReadError;
            }
            break;
        }
    }
    return 0;
}

int FileClose(InputFile& file)
{
    if (file.Handle == nullptr)
        return DosFileNotOpen;
    int result = std::fclose(file.Handle);
    file.Handle = nullptr;
    return result == 0 ? 0 : DosDiskReadError;
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    InputFile file;   // closed on every way out, a failed allocation included
    if (FileOpenRead(name, file) != 0)
        return false;
    const bool read = FileReadUpTo(file, SIZE_MAX, bytes) == 0;
    return FileClose(file) == 0 && read;
}

std::string CutName(const std::string& name, size_t maxBytes)
{
    if (name.size() <= maxBytes)
        return name;
    size_t end = maxBytes;
    // Back off over continuation bytes to the start of the sequence that does not fit.
    while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80)
        end--;
    return name.substr(0, end);
}

std::string TemporaryNameFor(const std::string& base, size_t nameMax)
{
    const std::string suffix = ".nledit-save-XXXXXX";
    size_t room = nameMax > suffix.size() + 1 ? nameMax - suffix.size() - 1 : 0;
    return "." + CutName(base, room) + suffix;
}

namespace {

// How a save through a new file ended.
struct SaveOutcome {
    int Error = 0;       // 0 when the file is in place, else the system's error number
    bool Made = false;   // the new file was made: the error is its writing's or its placing's
};

// Writes the bytes into a new file beside target and puts it in target's place (over what is
// there when replace is true, never over anything when it is false); on failure the new file
// is gone.
SaveOutcome SaveThroughNewFile(const std::string& folder, const std::string& target, const std::vector<uint8_t>& bytes,
                               const NewFileRights& rights, bool replace)
{
    NewFile file;
    int error = MakeNewFile(folder, TemporaryNameFor(LastPartOf(target), NameLengthLimit(folder)), file);
    if (error != 0)
        return SaveOutcome{error, false};
    error = GiveRights(file, rights);
    if (error == 0)
        error = WriteNewFile(file, bytes);
    if (error == 0)
        error = SyncNewFile(file);
    if (error == 0)
        error = PutInPlace(file, target, replace);
    if (error != 0)
        DropNewFile(file);
    else
        SyncFolder(folder);
    return SaveOutcome{error, true};
}

// The message of a save that failed.
std::string SaveFailure(const SaveOutcome& outcome, const std::string& folder, const std::string& shown)
{
    if (!outcome.Made)
        return "cannot create a file in " + Printable(folder) + ": " + SystemErrorText(outcome.Error);
    return "cannot write " + Printable(shown) + ": " + SystemErrorText(outcome.Error);
}

}   // namespace

// A save writes the file that the name's links lead to, never the link itself. It refuses what
// is no file on a disk, a file that may not be written, and a file that cannot be read (its text
// was never shown, so writing it would destroy text that the user has not seen). The new file
// takes the old one's owner (where the system lets it), rights and attributes.
bool WriteFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message)
{
    if (name.empty()) {
        message = "no file name";
        return false;
    }
    SaveTarget target;
    if (!LookBeforeSave(name, target, message))
        return false;
    if (target.Exists && !target.Regular) {
        message = "not a regular file: " + Printable(target.Shown);
        return false;
    }
    if (target.Exists && !target.Writable) {
        message = "the file is read-only: " + Printable(target.Shown);
        return false;
    }
    if (target.Exists && !target.Readable) {
        message = "the file cannot be read, so it is not replaced: " + Printable(target.Shown);
        return false;
    }
    if (!target.FolderExists) {
        message = "no such directory: " + Printable(FolderOf(target.Shown));
        return false;
    }
    if (!target.FolderWritable) {
        message = "the directory is read-only: " + Printable(FolderOf(target.Shown));
        return false;
    }
    NewFileRights rights;
    if (target.Exists)
        rights.Replaced = &target;
    const std::string folder = FolderOf(target.Path);
    const SaveOutcome outcome = SaveThroughNewFile(folder, target.Path, bytes, rights, true);
    if (outcome.Error != 0) {
        message = SaveFailure(outcome, folder, target.Shown);
        return false;
    }
    return true;
}

bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message)
{
    if (!WriteFileSafely(name, bytes, message))
        return false;
    Host().FileSaved(name, bytes);
    return true;
}

CreateResult CreateFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& modelName,
                              std::string& message)
{
    if (name.empty()) {
        message = "no file name";
        return CreateResult::Failed;
    }
    if (NameTaken(name))
        return CreateResult::NameTaken;
    // A folder that may not be written refuses new files for every user alike, as a save does.
    SaveTarget target;
    if (LookBeforeSave(name, target, message) && target.FolderExists && !target.FolderWritable) {
        message = "the directory is read-only: " + Printable(FolderOf(target.Shown));
        return CreateResult::Failed;
    }
    NewFileRights rights;
    rights.Model = &modelName;
    const std::string folder = FolderOf(name);
    const SaveOutcome outcome = SaveThroughNewFile(folder, name, bytes, rights, false);
    if (outcome.Error == 0)
        return CreateResult::Created;
    if (outcome.Made && IsNameTakenError(outcome.Error))
        return CreateResult::NameTaken;
    message = SaveFailure(outcome, folder, name);
    return CreateResult::Failed;
}

namespace {

// What separates the folders of a path.
#ifdef _WIN32
const char* const Separators = "/\\";
#else
const char* const Separators = "/";
#endif

}   // namespace

std::string PathFolder(const std::string& path)
{
    const size_t slash = path.find_last_of(Separators);
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathFolderPrefix(const std::string& path)
{
    const size_t slash = path.find_last_of(Separators);
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string PathBaseName(const std::string& path)
{
    const size_t slash = path.find_last_of(Separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MoveAside(const std::string& name, const std::string& suffix, std::string& aside)
{
    for (int index = 0; index < 1000; index++) {
        aside = name + suffix + (index == 0 ? "" : "." + std::to_string(index));
        if (!NameTaken(aside))
            return RenameFile(name, aside) == 0;
    }
    return false;
}
