// Files on POSIX systems: opening, the loader's read, DOS error numbers from errno, the rights of a
// file, the steps of a save: mkstemp, write, fsync, rename (or a rename that never replaces), and
// the folders and names beside the saves.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "machine/files.h"
#include "machine/files_native.h"
#include "printable/printable.h"

// A name's folder and last part as the system sees them: only "/" separates ("a\\b.nl" is one name).
std::string FolderOf(const std::string& path)
{
    return PathFolder(path);
}

std::string LastPartOf(const std::string& path)
{
    return PathBaseName(path);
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
    case ENOENT: return PathExists(FolderOf(name)) ? DosFileNotFound : DosPathNotFound;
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

// Reads from fd up to limit bytes into bytes, expecting about expected of them: straight into the
// vector, that many and one more first, so that a file as long as it said takes one read, which
// stops there; one that grew meanwhile goes on in pieces of 32 KiB until a read finds its end.
// What the vector held is read over, not cleared first: only where it grows is it filled before
// the read, and it ends as long as what was read.
static int ReadDescriptorUpTo(int fd, size_t limit, size_t expected, std::vector<uint8_t>& bytes)
{
    size_t piece = expected + 1, have = 0;
    bool ended = false;
    while (!ended && have < limit) {
        const size_t want = std::min(piece, limit - have);
        if (bytes.size() < have + want)
            bytes.resize(have + want);
        size_t filled = 0;
        while (filled < want) {
            const ssize_t got = read(fd, bytes.data() + have + filled, want - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                bytes.resize(have + filled);
                return DosDiskReadError;
            }
            if (got == 0) {
                ended = true;
                break;
            }
            filled += static_cast<size_t>(got);
            // Short of the one byte more asked for, at the length the file said: its end.
            if (have + filled == expected) {
                ended = true;
                break;
            }
        }
        have += filled;
        piece = 32768;
    }
    bytes.resize(have);
    return 0;
}

// The stamp of the file that st describes.
static FileStamp StampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Size = static_cast<uint64_t>(st.st_size);
    stamp.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

int FileReadForLoading(const std::string& name, size_t limit, std::vector<uint8_t>& bytes, LoadAccess& access,
                       FileStamp& stamp)
{
    access = LoadAccess::None;
    stamp = FileStamp{};
    // Nothing read: no bytes. The bytes of a file that is read replace those held before.
    const auto unread = [&bytes] {
        bytes.clear();
        return 0;
    };
    struct stat st;
    // The look of StampOfFile, then the tests of FileOpensReadWrite and FileOpensForReading on
    // what it saw, with the file kept open by the one that passes.
    if (name.empty() || stat(name.c_str(), &st) != 0)
        return unread();
    stamp = StampOf(st);
    if (!S_ISREG(st.st_mode) || !BitsAllow(st, R_OK))
        return unread();
    int fd = BitsAllow(st, W_OK) ? open(name.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd >= 0) {
        access = LoadAccess::ReadWrite;
    } else {
        fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return unread();
        access = LoadAccess::ReadOnly;
    }
    const int error = ReadDescriptorUpTo(fd, limit, static_cast<size_t>(std::max<off_t>(st.st_size, 0)), bytes);
    return close(fd) != 0 && error == 0 ? DosDiskReadError : error;
}

std::FILE* OpenReadStream(const std::string& name, int& dosError)
{
    std::FILE* stream = std::fopen(name.c_str(), "rb");
    dosError = stream == nullptr ? DosOpenError(errno, name) : 0;
    return stream;
}

RegularOpen FileOpenRegular(const std::string& name, InputFile& file, uint64_t& size, std::string& reason)
{
    const auto failed = [&reason](int error) {
        reason = std::strerror(error);
        return RegularOpen::Failed;
    };
    // Looked at first, so that a device is not even opened; then opened without waiting (a FIFO
    // would wait for a writer) and looked at again, in case the name changed hands meanwhile.
    struct stat st;
    if (stat(name.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? RegularOpen::Missing : failed(errno);
    if (S_ISDIR(st.st_mode))
        return RegularOpen::Folder;
    if (!S_ISREG(st.st_mode))
        return RegularOpen::NotRegular;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? RegularOpen::Missing : failed(errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return S_ISDIR(st.st_mode) ? RegularOpen::Folder : RegularOpen::NotRegular;
    }
    file.Handle = fdopen(fd, "rb");
    if (file.Handle == nullptr) {
        const int error = errno;
        close(fd);
        return failed(error);
    }
    size = static_cast<uint64_t>(st.st_size);
    return RegularOpen::Opened;
}

static std::string Reason(const std::string& what, const std::string& path, int error)
{
    return what + " " + Printable(path) + ": " + std::strerror(error);
}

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
        target = (link[0] == '/') ? link : FolderOf(target) + "/" + link;
    }
    message = "too many symbolic links: " + Printable(name);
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

bool LookBeforeSave(const std::string& name, SaveTarget& target, std::string& message)
{
    if (!ResolveLinks(name, target.Path, message))
        return false;
    target.Shown = target.Path;
    struct stat st;
    target.Exists = stat(target.Path.c_str(), &st) == 0;
    if (!target.Exists && errno != ENOENT) {
        message = Reason("cannot reach", target.Path, errno);
        return false;
    }
    target.Regular = target.Exists && S_ISREG(st.st_mode);
    target.Writable = target.Exists && PathAllows(target.Path, W_OK);
    target.Readable = target.Exists && PathAllows(target.Path, R_OK);
    const std::string folder = FolderOf(target.Path);
    struct stat dir;
    target.FolderExists = stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode);
    target.FolderWritable = target.FolderExists && PathAllows(folder, W_OK | X_OK);
    return true;
}

bool NameTaken(const std::string& name)
{
    struct stat st;
    return lstat(name.c_str(), &st) == 0;
}

int MakeNewFile(const std::string& folder, const std::string& name, NewFile& file)
{
    file.Path = folder + "/" + name;
    const int fd = mkstemp(file.Path.data());
    file.Handle = fd;
    return fd < 0 ? errno : 0;
}

int GiveRights(NewFile& file, const NewFileRights& rights)
{
    const int fd = static_cast<int>(file.Handle);
    struct stat old;
    mode_t mode = 0666 & ~CurrentUmask();
    if (rights.Replaced && stat(rights.Replaced->Path.c_str(), &old) == 0) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away: for anyone else the new file stays their own.
        }
        mode = old.st_mode & 07777;
    } else if (rights.Model && stat(rights.Model->c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Only a regular file lends its mode: a link to a device would give every user the copy.
        mode = ((old.st_mode & 0666) & ~CurrentUmask()) | 0600;
    } else if (rights.Model) {
        mode |= 0600;
    }
    if (fchmod(fd, mode) != 0)
        return errno;
    if (rights.Replaced)
        CopyExtendedAttributes(rights.Replaced->Path, fd);
    return 0;
}

int WriteNewFile(NewFile& file, const std::vector<uint8_t>& bytes)
{
    return WriteAll(static_cast<int>(file.Handle), bytes) ? 0 : errno;
}

int SyncNewFile(NewFile& file)
{
    int error = fsync(static_cast<int>(file.Handle)) != 0 ? errno : 0;
    if (close(static_cast<int>(file.Handle)) != 0 && error == 0)
        error = errno;
    file.Handle = -1;
    return error;
}

// Gives the complete new file the name, unless that name is taken; returns 0 or the error
// number (EEXIST when taken). The new file's own name is gone afterwards in every case but failure.
static int PlaceWithoutReplacing(const std::string& temporary, const std::string& name)
{
#ifdef __linux__
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#endif
#ifdef __EMSCRIPTEN__
    // The browser's store has no second links, and only this program, on one thread, writes
    // it: a name free now is still free at the rename.
    struct stat taken;
    if (lstat(name.c_str(), &taken) == 0)
        return EEXIST;
    return rename(temporary.c_str(), name.c_str()) != 0 ? errno : 0;
#else
    // File systems without the no-replace rename: a second link fails the same way on a taken name.
    if (link(temporary.c_str(), name.c_str()) != 0)
        return errno;
    unlink(temporary.c_str());
    return 0;
#endif
}

int PutInPlace(NewFile& file, const std::string& target, bool replace)
{
    if (!replace)
        return PlaceWithoutReplacing(file.Path, target);
    return rename(file.Path.c_str(), target.c_str()) != 0 ? errno : 0;
}

bool IsNameTakenError(int error)
{
    return error == EEXIST;
}

void DropNewFile(NewFile& file)
{
    if (file.Handle >= 0)
        close(static_cast<int>(file.Handle));
    file.Handle = -1;
    unlink(file.Path.c_str());
}

// A rename or link in the folder is made durable by syncing the folder itself.
void SyncFolder(const std::string& folder)
{
    int dirFd = open(folder.c_str(), O_RDONLY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

std::string SystemErrorText(int error)
{
    return std::strerror(error);
}

FileStamp StampOfFile(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0 ? StampOf(st) : FileStamp{};
}

int RenameFile(const std::string& name, const std::string& newName)
{
    return rename(name.c_str(), newName.c_str()) == 0 ? 0 : errno;
}

bool RemoveFile(const std::string& name)
{
    return remove(name.c_str()) == 0 || errno == ENOENT;
}

namespace {

// An absolute path in its normal form: one "/" between names, no "." and no name followed by
// "..", no ".." right after the root; a path that ended in a folder ("/", "." or "..") keeps
// its last "/".
std::string NormalPath(const std::string& path)
{
    std::vector<std::string> names;
    bool folder = false;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        folder = name.empty() || name == "." || name == "..";
        if (name == ".." && !names.empty())
            names.pop_back();
        else if (!folder)
            names.push_back(name);
        start = end + 1;
    }
    std::string normal;
    for (const std::string& name : names)
        normal += "/" + name;
    return normal.empty() ? "/" : folder ? normal + "/" : normal;
}

}   // namespace

std::string AbsolutePath(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return name.empty() ? name : NormalPath(name);
    char* folder = getcwd(nullptr, 0);
    if (folder == nullptr)
        return name;
    const std::string path = std::string(folder) + "/" + name;
    std::free(folder);
    return NormalPath(path);
}

std::vector<std::string> NamesInFolder(const std::string& folder, const std::string& prefix, size_t limit)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name.rfind(prefix, 0) == 0 && names.size() < limit)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool MakeFolders(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    bool made = false;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        made = mkdir(path.substr(0, slash).c_str(), 0777) == 0;
        if (slash == std::string::npos)
            break;
    }
    if (made)
        chmod(path.c_str(), S_IRWXU);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
