// Files of the loaders and savers: DOS error numbers, DOS end-of-file reads, safe replacement and creation.
// The Windows forms of the opening, the existence test, the replacement and the creation are in
// files_windows.cpp.
#include "machine/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "machine/files_native.h"
#include "machine/host.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

#ifndef _WIN32
// The directory part of a path ("." when there is none) and the name after it.
static std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

static std::string BaseNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static bool PathExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The DOS error number for a failed open.
static int DosOpenError(int error, const std::string& name)
{
    switch (error) {
    case ENOENT: return PathExists(DirectoryOf(name)) ? DosFileNotFound : DosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return DosPathNotFound;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    default: return DosAccessDenied;
    }
}

// Whether the permission bits let the file be read and written. Root may write anything,
// so for every user a file without a write bit (or a read bit) is taken as read-only.
static bool BitsAllow(const struct stat& st, int how)
{
    if ((how & W_OK) && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return false;
    if ((how & R_OK) && !(st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)))
        return false;
    return true;
}

static bool PathAllows(const std::string& path, int how)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && BitsAllow(st, how) && access(path.c_str(), how) == 0;
}

bool FileOpensReadWrite(const std::string& name)
{
    if (name.empty())
        return false;
    struct stat st;
    // Only regular files: a pipe or a device would block or never end.
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !BitsAllow(st, R_OK | W_OK))
        return false;
    std::FILE* handle = std::fopen(name.c_str(), "r+b");
    if (handle == nullptr)
        return false;
    return std::fclose(handle) == 0;
}

bool FileOpensForReading(const std::string& name)
{
    if (name.empty())
        return false;
    struct stat st;
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !BitsAllow(st, R_OK))
        return false;
    std::FILE* handle = std::fopen(name.c_str(), "rb");
    if (handle == nullptr)
        return false;
    return std::fclose(handle) == 0;
}

std::FILE* OpenReadStream(const std::string& name, int& dosError)
{
    std::FILE* stream = std::fopen(name.c_str(), "rb");
    dosError = stream == nullptr ? DosOpenError(errno, name) : 0;
    return stream;
}

#endif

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

bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message)
{
    if (!WriteFileSafely(name, bytes, message))
        return false;
    Host().FileSaved(name, bytes);
    return true;
}

// A name given as UTF-8 bytes as a path, and back.
static std::filesystem::path PathOf(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

static std::string NameOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool RemoveFile(const std::string& name)
{
    std::error_code error;
    std::filesystem::remove(PathOf(name), error);
    return !error;
}

std::string AbsolutePath(const std::string& name)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(PathOf(name), error);
    return error ? name : NameOf(full.lexically_normal());
}

bool MakeFolders(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::create_directories(PathOf(folder), error))
        std::filesystem::permissions(PathOf(folder), std::filesystem::perms::owner_all, error);
    return std::filesystem::is_directory(PathOf(folder), error);
}

bool MoveAside(const std::string& name, const std::string& suffix, std::string& aside)
{
    for (int index = 0; index < 1000; index++) {
        aside = name + suffix + (index == 0 ? "" : "." + std::to_string(index));
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(PathOf(aside), error)))
            continue;
        std::filesystem::rename(PathOf(name), PathOf(aside), error);
        return !error;
    }
    return false;
}

FileStamp StampOfFile(const std::string& name)
{
    FileStamp stamp;
#ifndef _WIN32
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Size = static_cast<uint64_t>(st.st_size);
    stamp.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    std::error_code error;
    const auto path = PathOf(name);
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return stamp;
    stamp.Exists = true;
    if (std::filesystem::is_regular_file(status))
        stamp.Size = std::filesystem::file_size(path, error);
    stamp.ModifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::filesystem::last_write_time(path, error).time_since_epoch())
                           .count();
#endif
    return stamp;
}

#ifndef _WIN32
static std::string Reason(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}
#endif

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

#ifndef _WIN32
size_t NameLengthLimit(const std::string& directory)
{
    long limit = pathconf(directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// Follows symbolic links to the file they name, so that the file and not the link is replaced.
static bool ResolveLinks(const std::string& name, std::string& target, std::string& message)
{
    target = name;
    for (int depth = 0; depth < 40; depth++) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0) {
            message = Reason("cannot read the link", target, errno);
            return false;
        }
        link.resize(static_cast<size_t>(length));
        target = (link[0] == '/') ? link : DirectoryOf(target) + "/" + link;
    }
    message = "too many symbolic links: " + name;
    return false;
}

static bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

static mode_t CurrentUmask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Carries the extended attributes of the file at path (POSIX ACLs and security labels among
// them) over to the open file fd. Those that the file system or the user's rights refuse are
// left out: the save itself does not depend on them.
static void CopyExtendedAttributes(const std::string& path, int fd)
{
#ifdef __linux__
    ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::string names(static_cast<size_t>(size), '\0');
    size = listxattr(path.c_str(), names.data(), names.size());
    if (size <= 0)
        return;
    names.resize(static_cast<size_t>(size));
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* attribute = names.c_str() + at;
        ssize_t length = getxattr(path.c_str(), attribute, nullptr, 0);
        if (length < 0)
            continue;
        std::vector<char> value(static_cast<size_t>(length));
        length = getxattr(path.c_str(), attribute, value.data(), value.size());
        if (length >= 0)
            fsetxattr(fd, attribute, value.data(), static_cast<size_t>(length), 0);
    }
#else
    (void)path;
    (void)fd;
#endif
}

// The temporary file of a save beside base in directory, open for writing.
struct TemporaryFile {
    std::string Path;   // its path, as mkstemp completed it
    int Fd = -1;        // open descriptor, or -1
};

static bool OpenTemporary(const std::string& directory, const std::string& base, TemporaryFile& file,
                          std::string& message)
{
    file.Path = directory + "/" + TemporaryNameFor(base, NameLengthLimit(directory));
    file.Fd = mkstemp(file.Path.data());
    if (file.Fd < 0) {
        message = Reason("cannot create a file in", directory, errno);
        return false;
    }
    return true;
}

// Writes the bytes with the given mode, makes them durable and closes the file; returns 0 or the
// error number. When old is given the file also takes its owner and extended attributes.
static int FillTemporary(TemporaryFile& file, const std::vector<uint8_t>& bytes, mode_t mode,
                         const std::string* oldPath, const struct stat* old)
{
    int error = 0;
    if (old && fchown(file.Fd, old->st_uid, old->st_gid) != 0) {
        // Only root may give a file away: for anyone else the new file stays their own.
    }
    if (fchmod(file.Fd, mode) != 0)
        error = errno;
    if (error == 0 && oldPath)
        CopyExtendedAttributes(*oldPath, file.Fd);
    if (error == 0 && (!WriteAll(file.Fd, bytes) || fsync(file.Fd) != 0))
        error = errno;
    if (close(file.Fd) != 0 && error == 0)
        error = errno;
    file.Fd = -1;
    return error;
}

// Makes a rename or link in the directory durable; best effort.
static void SyncDirectory(const std::string& directory)
{
    int dirFd = open(directory.c_str(), O_RDONLY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

bool WriteFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message)
{
    if (name.empty()) {
        message = "no file name";
        return false;
    }
    std::string target;
    if (!ResolveLinks(name, target, message))
        return false;

    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        message = Reason("cannot reach", target, errno);
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        message = "not a regular file: " + target;
        return false;
    }
    if (exists && !PathAllows(target, W_OK)) {
        message = "the file is read-only: " + target;
        return false;
    }
    // Its content was never shown, so writing it would destroy text that the user has not seen.
    if (exists && !PathAllows(target, R_OK)) {
        message = "the file cannot be read, so it is not replaced: " + target;
        return false;
    }
    std::string directory = DirectoryOf(target);
    struct stat dir;
    if (stat(directory.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
        message = "no such directory: " + directory;
        return false;
    }
    if (!PathAllows(directory, W_OK | X_OK)) {
        message = "the directory is read-only: " + directory;
        return false;
    }

    TemporaryFile temporary;
    if (!OpenTemporary(directory, BaseNameOf(target), temporary, message))
        return false;
    mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    int error = FillTemporary(temporary, bytes, mode, exists ? &target : nullptr, exists ? &old : nullptr);
    if (error == 0 && rename(temporary.Path.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.Path.c_str());
        message = Reason("cannot write", target, error);
        return false;
    }
    SyncDirectory(directory);
    return true;
}

// Gives the complete temporary file the name, unless that name is taken; returns 0 or the error
// number (EEXIST when taken). The temporary name is gone afterwards in every case but failure.
static int PlaceWithoutReplacing(const std::string& temporary, const std::string& name)
{
#ifdef __linux__
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
    // File systems without the no-replace rename: a second link fails the same way on a taken name.
    if (link(temporary.c_str(), name.c_str()) != 0)
        return errno;
    unlink(temporary.c_str());
    return 0;
}

CreateResult CreateFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& modelName,
                              std::string& message)
{
    if (name.empty()) {
        message = "no file name";
        return CreateResult::Failed;
    }
    struct stat st;
    if (lstat(name.c_str(), &st) == 0)
        return CreateResult::NameTaken;
    struct stat model;
    // Only a regular file lends its mode: a link to a device would give every user the copy.
    const bool modelled = stat(modelName.c_str(), &model) == 0 && S_ISREG(model.st_mode);
    mode_t mode = ((modelled ? (model.st_mode & 0666) : 0666) & ~CurrentUmask()) | 0600;
    std::string directory = DirectoryOf(name);
    // A folder without write bits refuses new files for every user alike, as a save does.
    if (PathExists(directory) && !PathAllows(directory, W_OK | X_OK)) {
        message = "the directory is read-only: " + directory;
        return CreateResult::Failed;
    }
    TemporaryFile temporary;
    if (!OpenTemporary(directory, BaseNameOf(name), temporary, message))
        return CreateResult::Failed;
    int error = FillTemporary(temporary, bytes, mode, nullptr, nullptr);
    if (error == 0)
        error = PlaceWithoutReplacing(temporary.Path, name);
    if (error != 0) {
        unlink(temporary.Path.c_str());
        if (error == EEXIST)
            return CreateResult::NameTaken;
        message = Reason("cannot write", name, error);
        return CreateResult::Failed;
    }
    SyncDirectory(directory);
    return CreateResult::Created;
}
#endif
