// Files of the loaders and savers, with DOS error numbers and the DOS end-of-file byte.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// DOS error numbers reported by the file operations.
constexpr int DosFileNotFound = 2;
constexpr int DosPathNotFound = 3;
constexpr int DosTooManyOpenFiles = 4;
constexpr int DosAccessDenied = 5;
constexpr int DosDiskReadError = 100;
constexpr int DosDiskWriteError = 101;
constexpr int DosFileNotOpen = 103;

constexpr uint8_t DosEndOfFile = 26;   // the value of every byte read past the end of a file

// An open file for reading; it owns its stream, which is closed on every way out.
struct InputFile {
    std::FILE* Handle = nullptr;   // open stream, or null when closed
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();   // closes a stream that FileClose did not
};

// True when name is not empty and names a regular file that can be opened for reading and
// writing. A file whose permission bits forbid reading or writing counts as not openable, for
// every user alike (root included), as a read-only file did on DOS.
bool FileOpensReadWrite(const std::string& name);
// True when name is not empty and names a regular file that can be opened for reading (whether
// or not it can be written).
bool FileOpensForReading(const std::string& name);
// Each returns 0 or a DOS error number (2 file not found, 3 path not found, 5 access denied, 100 read error, ...).
int FileOpenRead(const std::string& name, InputFile& file);
int FileReadBytes(InputFile& file, uint8_t* bytes, int count);   // bytes past the end read as 26
int FileClose(InputFile& file);
// Reads from the current position up to limit bytes (fewer where the file ends) into bytes.
int FileReadUpTo(InputFile& file, size_t limit, std::vector<uint8_t>& bytes);

// What tells one version of a file from another without reading it.
struct FileStamp {
    bool Exists = false;      // something of that name could be looked at
    uint64_t Device = 0;      // its file system (0 where the system gives none)
    uint64_t Inode = 0;       // its number there (0 where the system gives none)
    uint64_t Size = 0;        // its length in bytes
    int64_t ModifiedNs = 0;   // its last change, nanoseconds of the file system's clock
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file that name leads to (through links).
FileStamp StampOfFile(const std::string& name);

// What a loader may do with the file it read.
enum class LoadAccess : uint8_t {
    None,        // the file cannot be read (FileOpensForReading would say false): nothing was read
    ReadOnly,    // it can be read but not written (only FileOpensForReading would say true)
    ReadWrite,   // it can be read and written (FileOpensReadWrite would say true)
};
// Reads a file for a loader with one look and one opening: stamp is what StampOfFile would say
// of it, access what FileOpensReadWrite and FileOpensForReading would say, and when it can be
// read, bytes holds up to limit bytes of it (fewer where it ends). Returns 0, or the DOS error
// number of a failed read (100).
int FileReadForLoading(const std::string& name, size_t limit, std::vector<uint8_t>& bytes, LoadAccess& access,
                       FileStamp& stamp);

// Replaces the file with bytes so that a failure leaves the old file as it was: a complete new
// file is written beside it and then renamed over it (so the file gets a new inode; its owner,
// permissions and, where the file system allows, extended attributes are carried over). A file
// that exists but cannot be read is never replaced. Returns true on success; on failure, message
// says why and no temporary file is left.
bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message);
// The same without telling the host of a save (a file of the editor's own, such as its recovery file).
bool WriteFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message);

// What CreateFileSafely did.
enum class CreateResult : uint8_t {
    Created,     // the file now holds the bytes
    NameTaken,   // something of that name exists (even a dangling link): nothing was written
    Failed,      // the file could not be written; message says why
};
// Writes a new file as ReplaceFileSafely does, but never over anything that exists: the complete
// file appears under its name in one step, or not at all. It gets the permissions of modelName
// when that is a regular file, else those of a new file, less the umask's, always with reading
// and writing for its owner.
CreateResult CreateFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& modelName,
                              std::string& message);

// The parts of a name as the recovery file and the emergency copies place theirs beside it, cut
// at its last separator ("/", and "\\" on Windows): the folder ("." for a bare name, "/" for a
// name in the root), the folder with its separator ("" for a bare name), and the last name. (The
// save steps' FolderOf, files_native.h, is the system's own view of the folder.)
std::string PathFolder(const std::string& path);
std::string PathFolderPrefix(const std::string& path);
std::string PathBaseName(const std::string& path);

// The longest name, in bytes, that the directory's file system takes for one entry (255 mostly).
size_t NameLengthLimit(const std::string& directory);
// The name cut to at most maxBytes bytes, never inside a UTF-8 sequence.
std::string CutName(const std::string& name, size_t maxBytes);
// The name of the temporary file of a save of the file base, in a directory whose entries may be
// nameMax bytes long: hidden, it names the file and says that it is nledit's save in progress.
// The last six characters are the XXXXXX that mkstemp replaces. It is at most nameMax bytes long
// (the name of the file is cut to fit).
std::string TemporaryNameFor(const std::string& base, size_t nameMax);

// The whole content of a file, for tools and checks; false when it cannot be read.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes);

// The folders and names of the recovery file and the emergency copies, each the system's own
// (files_posix.cpp, files_windows.cpp). Removes the file; true when it is gone (or was never there).
bool RemoveFile(const std::string& name);
// The name as a full path from the root (the name as given when the system cannot say).
std::string AbsolutePath(const std::string& name);
// The names in the folder (not its sub-folders' names) that start with prefix, at most limit of
// them, sorted; none when the folder cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder, const std::string& prefix, size_t limit);
// Makes the folder and those above it, for its owner only; true when it is there.
bool MakeFolders(const std::string& folder);
// Renames the file to the first free one of name + suffix, name + suffix + ".1", ...; gives the
// new name, or false when it could not be moved.
bool MoveAside(const std::string& name, const std::string& suffix, std::string& aside);

// What FileOpenRegular found.
enum class RegularOpen : uint8_t {
    Opened,       // the file is open, and its size known
    Missing,      // nothing has that name
    Folder,       // a folder has it
    NotRegular,   // a FIFO, a device or a socket has it: it is neither read nor waited on
    Failed,       // a file that cannot be opened for reading (its permissions, too many open files)
};
// Opens a regular file for reading, and nothing else, without ever waiting: a FIFO without a
// writer, a terminal or a device is refused at once. size is the file's size when it opened;
// reason says why it Failed.
RegularOpen FileOpenRegular(const std::string& name, InputFile& file, uint64_t& size, std::string& reason);
