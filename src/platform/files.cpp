// Files of the loaders and savers: DOS error numbers, DOS end-of-file reads, safe replacement.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The directory part of a path ("." when there is none) and the name after it.
static std::string DirectoryOf(const std::string& path)
{
    // Either slash separates, on every platform: "a/b/c.fnt" gives "a/b".
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    // The root keeps its slash: for "/c.fnt" the substr below would give an empty string, which
    // names no directory.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

#ifndef _WIN32
static std::string BaseNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
#endif

static bool PathExists(const std::string& path)
{
#ifdef _WIN32
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0;
#endif
}

// The DOS error number for a failed open.
static int DosOpenError(int error, const std::string& name)
{
    switch (error) {
    case ENOENT:
        // ENOENT does not say which part of the path is missing, so the directory is looked up:
        // "fonts/a.fnt" gives 2 when fonts exists and 3 when it does not.
        return PathExists(DirectoryOf(name)) ? DosFileNotFound : DosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return DosPathNotFound;
    case EMFILE:
    case ENFILE:
        return DosTooManyOpenFiles;
    default:
        return DosAccessDenied;
    }
}

#ifndef _WIN32
// Whether the permission bits let the file be read and written. Root may write anything,
// so for every user a file without a write bit (or a read bit) is taken as read-only.
static bool BitsAllow(const struct stat& st, int how)
{
    // One write bit of the three is enough here, whoever it belongs to: mode 0444 fails, 0644
    // passes. Whether this user may write is left to access in PathAllows.
    if ((how & W_OK) && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return false;
    if ((how & R_OK) && !(st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)))
        return false;
    return true;
}

static bool PathAllows(const std::string& path, int how)
{
    struct stat st;
    // Both tests are needed: access alone would let root through on a read-only file, and the bits
    // alone do not tell whether they apply to this user.
    return stat(path.c_str(), &st) == 0 && BitsAllow(st, how) && access(path.c_str(), how) == 0;
}
#endif

bool FileOpensReadWrite(const std::string& name)
{
    if (name.empty())
        return false;
#ifndef _WIN32
    struct stat st;
    // Only regular files: a pipe or a device would block or never end.
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !BitsAllow(st, R_OK | W_OK))
        return false;
#endif
    // "r+b" asks for both rights without creating or emptying the file, so the test leaves the
    // contents alone.
    std::FILE* handle = std::fopen(name.c_str(), "r+b");
    if (handle == nullptr)
        return false;
    return std::fclose(handle) == 0;
}

int FileOpenRead(const std::string& name, InputFile& file)
{
    file.Handle = std::fopen(name.c_str(), "rb");
    if (file.Handle == nullptr)
        return DosOpenError(errno, name);
    return 0;
}

int FileReadBytes(InputFile& file, uint8_t* bytes, int count)
{
    if (file.Handle == nullptr)
        return DosFileNotOpen;
    // The count must not be negative, since the cast would turn it into a huge size.
    size_t got = std::fread(bytes, 1, static_cast<size_t>(count), file.Handle);
    if (got < static_cast<size_t>(count) && std::ferror(file.Handle)) {
        // Cleared so that a later short read is not blamed on this error.
        std::clearerr(file.Handle);
        return DosDiskReadError;
    }
    // With 100 bytes left and a count of 128, bytes 100 to 127 become 26 and the result is still
    // 0, so the caller learns of the end only from the data.
    for (size_t i = got; i < static_cast<size_t>(count); i++)
        bytes[i] = DosEndOfFile;
    return 0;
}

int FileClose(InputFile& file)
{
    if (file.Handle == nullptr)
        return DosFileNotOpen;
    int result = std::fclose(file.Handle);
    // Cleared even when fclose fails, because the stream may not be used again either way; a
    // second close then returns DosFileNotOpen.
    file.Handle = nullptr;
    return result == 0 ? 0 : DosDiskReadError;
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    std::FILE* handle = std::fopen(name.c_str(), "rb");
    if (handle == nullptr)
        return false;
    // Emptied only after the open succeeds, so a file that cannot be opened leaves the caller's
    // bytes as they were.
    bytes.clear();
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, handle)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // Asked before fclose, after which the stream can no longer be queried.
    bool ok = !std::ferror(handle);
    return std::fclose(handle) == 0 && ok;
}

static std::string Reason(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

#ifndef _WIN32
// Follows symbolic links to the file they name, so that the file and not the link is replaced.
static bool ResolveLinks(const std::string& name, std::string& target, std::string& message)
{
    target = name;
    // The bound ends a circle of links, such as a to b and back to a.
    for (int depth = 0; depth < 40; depth++) {
        struct stat st;
        // A path that lstat cannot reach also ends the search with success: it may be a file yet
        // to be created, and ReplaceFileSafely sorts out other errors with its own stat.
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        // Some file systems report a link's size as 0, hence the 4096. readlink adds no
        // terminator, so its returned length sets the final size.
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0) {
            message = Reason("cannot read the link", target, errno);
            return false;
        }
        link.resize(static_cast<size_t>(length));
        // A relative link counts from the directory that holds it: /a/cur pointing to v2/x becomes
        // /a/v2/x.
        target = (link[0] == '/') ? link : DirectoryOf(target) + "/" + link;
    }
    message = "too many symbolic links: " + name;
    return false;
}

static bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes, so each round goes on from done.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 sets no errno, so one is given here for the caller's message.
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
    // The mask can only be read by setting another, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Writes a complete temporary file beside the target, then renames it over the target. Until that
// rename the old file is untouched, so any earlier failure only has the temporary file to remove.
bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message)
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
    // ENOENT just means a new file will be made; other errors leave it unknown what is there, so
    // nothing is written.
    if (!exists && errno != ENOENT) {
        message = Reason("cannot reach", target, errno);
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        message = "not a regular file: " + target;
        return false;
    }
    // The rename needs rights on the directory only, so without this test a read-only file would
    // be replaced.
    if (exists && !PathAllows(target, W_OK)) {
        message = "the file is read-only: " + target;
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

    // Kept in the target's directory because rename cannot cross file systems. mkstemp fills in
    // the X's in place, so temporary then holds the real name.
    std::string temporary = directory + "/." + BaseNameOf(target) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        message = Reason("cannot create a file in", directory, errno);
        return false;
    }
    bool ok = true;
    int error = 0;
    // The owner comes before the mode, since a change of owner can clear the set-user-ID and
    // set-group-ID bits that fchmod restores.
    if (exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away: for anyone else the new file stays their own.
    }
    // mkstemp makes the file private to its owner, so the mode is set explicitly: the old file's,
    // or for a new one 0666 less the umask, which is 0644 under a umask of 022.
    mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    // fsync comes before the rename, so that the name does not lead to contents still missing from
    // the disk after a crash. errno is saved before close and unlink can change it.
    if (fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // The descriptor is closed even after a failure, but the first error is the one reported.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        message = Reason("cannot write", target, error);
        return false;
    }
    int dirFd = open(directory.c_str(), O_RDONLY);
    if (dirFd >= 0) {
        fsync(dirFd);   // makes the rename itself durable; best effort
        close(dirFd);
    }
    return true;
}
#else
bool ReplaceFileSafely(const std::string& name, const std::vector<uint8_t>& bytes, std::string& message)
{
    if (name.empty()) {
        message = "no file name";
        return false;
    }
    DWORD attributes = GetFileAttributesA(name.c_str());
    // Invalid attributes are let through, since a new file has none; a path that cannot be used
    // fails at fopen or at the move.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        message = "the file is read-only: " + name;
        return false;
    }
    std::string temporary = name + ".nltmp";
    std::FILE* handle = std::fopen(temporary.c_str(), "wb");
    if (handle == nullptr) {
        message = Reason("cannot create", temporary, errno);
        return false;
    }
    // fflush hands the stream's buffer to the system and _commit sends it to the disk, so they
    // must run in this order.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), handle) == bytes.size() &&
              std::fflush(handle) == 0 && _commit(_fileno(handle)) == 0;
    // fclose stands first so that it runs even after a failed write; the move and the remove below
    // need the file closed.
    ok = (std::fclose(handle) == 0) && ok;
    // Without the replace flag the move would fail whenever the file already exists.
    if (ok && !MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ok = false;
    if (!ok) {
        std::remove(temporary.c_str());
        message = "cannot write " + name;
        return false;
    }
    return true;
}
#endif
