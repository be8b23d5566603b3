// Files on Windows: UTF-8 names through the wide API, DOS error numbers from Windows error codes,
// what a name is, the loader's read, and the steps of a save: CreateFileW with CREATE_NEW, WriteFile,
// FlushFileBuffers, MoveFileExW; the new file takes the old one's attributes and rights. The folders
// and names beside the saves go through std::filesystem, which takes the UTF-8 names as wide ones.
#include "machine/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <filesystem>
#include <string>

#include "machine/files_native.h"
#include "printable/printable.h"

namespace {

// The wide form of a UTF-8 name; a name that is not UTF-8 is taken in the ANSI code page.
std::wstring Wide(const std::string& name)
{
    for (UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        int length = MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), nullptr, 0);
        if (length <= 0)
            continue;
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), wide.data(), length);
        return wide;
    }
    return std::wstring();
}

std::string Utf8(const std::wstring& wide)
{
    int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                            nullptr);
    return text;
}

// The system's own words for an error code, on one line.
std::string ErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? Utf8(std::wstring(buffer, length)) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(error) : text;
}

std::string Reason(const std::string& what, const std::string& path, DWORD error)
{
    return what + " " + Printable(path) + ": " + ErrorText(error);
}

// Windows error codes below 19 are the DOS ones; the others map to the nearest DOS number.
int DosErrorOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return DosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return DosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return DosTooManyOpenFiles;
    default: return DosAccessDenied;
    }
}

// The last part of a path, after its folder.
std::wstring LastPart(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"/\\:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// True for the names that Windows, like DOS, gives to devices in every folder: CON, PRN, AUX,
// NUL, COM0-9 and LPT0-9, in any case, with or without an extension or trailing spaces; and for
// every name in the device space \\.\ (pipes, ports, drives).
bool IsDeviceName(const std::wstring& path)
{
    if (path.size() >= 4 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/') &&
        path[2] == L'.' && (path[3] == L'\\' || path[3] == L'/'))
        return true;
    std::wstring base = LastPart(path);
    base = base.substr(0, base.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = static_cast<wchar_t>(towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" || base == L"CONOUT$")
        return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           ((base[3] >= L'0' && base[3] <= L'9') || base[3] == 0xB9 || base[3] == 0xB2 || base[3] == 0xB3);
}

// What a name is: a disk file, its attributes; false when it names nothing or no disk file.
struct Found {
    bool Exists = false;      // the name leads to something
    bool DiskFile = false;    // a file on a disk, not a folder, device or pipe
    DWORD Attributes = 0;     // its attributes when it is a disk file
    std::wstring FinalPath;   // the file reached through every link, when it is a disk file
    DWORD Error = 0;          // why it could not be looked at, when Exists is false
};

Found Look(const std::wstring& path)
{
    Found found;
    if (IsDeviceName(path)) {
        found.Exists = true;
        return found;
    }
    // Neither reading nor writing is asked for: only the file's identity, through every link.
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        found.Error = GetLastError();
        return found;
    }
    found.Exists = true;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        found.DiskFile = true;
        found.Attributes = info.dwFileAttributes;
        wchar_t buffer[MAX_PATH + 8];
        DWORD length = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH + 8, FILE_NAME_NORMALIZED);
        if (length > MAX_PATH + 7) {
            std::wstring big(length, L'\0');
            length = GetFinalPathNameByHandleW(handle, big.data(), length, FILE_NAME_NORMALIZED);
            found.FinalPath = big.substr(0, length);
        } else if (length > 0) {
            found.FinalPath.assign(buffer, length);
        }
    }
    CloseHandle(handle);
    if (found.FinalPath.empty())
        found.FinalPath = path;
    return found;
}

std::wstring WideFolderOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring::npos)
        return L".";
    if (slash == 0 || (slash == 2 && path[1] == L':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool WriteAll(HANDLE handle, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

// Gives the new file what the old one carried besides its bytes: its attributes, creation time
// and access rights (its owner stays whoever saves, as only an administrator may give a file away).
void CarryOver(const std::wstring& target, HANDLE temporary)
{
    FILE_BASIC_INFO basic;
    HANDLE old = CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (old == INVALID_HANDLE_VALUE)
        return;
    if (GetFileInformationByHandleEx(old, FileBasicInfo, &basic, sizeof basic)) {
        FILE_BASIC_INFO keep = {};
        keep.CreationTime = basic.CreationTime;
        keep.FileAttributes = basic.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (keep.FileAttributes == 0)
            keep.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(temporary, FileBasicInfo, &keep, sizeof keep);
    }
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(old, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        SECURITY_INFORMATION what =
            DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
        if (dacl != nullptr)
            SetSecurityInfo(temporary, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
        LocalFree(descriptor);
    }
    CloseHandle(old);
}

// Puts the written new file in the place of target in one step: the name shows the old file or
// the new one, never none, and two saves at once each find a whole file.
DWORD Replace(const std::wstring& temporary, const std::wstring& target)
{
    // Another program (a virus scanner, an indexer, a second save) may hold the file a moment:
    // up to a second in all.
    constexpr int Tries = 50;
    constexpr DWORD PauseMs = 20;
    DWORD error = ERROR_SUCCESS;
    for (int tries = 0; tries < Tries; tries++) {
        if (tries > 0)
            Sleep(PauseMs);
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return ERROR_SUCCESS;
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION && error != ERROR_ACCESS_DENIED)
            return error;
    }
    return error;
}

HANDLE HandleOf(const NewFile& file)
{
    return reinterpret_cast<HANDLE>(file.Handle);
}

}   // namespace

bool FileOpensReadWrite(const std::string& name)
{
    if (name.empty())
        return false;
    Found found = Look(Wide(name));
    // Only files on a disk: a device or a pipe would block or never end. A read-only file
    // counts as not openable, as it did on DOS.
    if (!found.DiskFile || (found.Attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    HANDLE handle =
        CreateFileW(found.FinalPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    return CloseHandle(handle) != 0;
}

RegularOpen FileOpenRegular(const std::string& name, InputFile& file, uint64_t& size, std::string& reason)
{
    const auto failed = [&reason](DWORD error) {
        reason = ErrorText(error);
        return RegularOpen::Failed;
    };
    const std::wstring path = Wide(name);
    if (IsDeviceName(path))
        return RegularOpen::NotRegular;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RegularOpen::Missing : failed(error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RegularOpen::Folder;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failed(GetLastError());
    LARGE_INTEGER length;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length)) {
        CloseHandle(handle);
        return RegularOpen::NotRegular;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return failed(ERROR_TOO_MANY_OPEN_FILES);
    }
    file.Handle = _fdopen(fd, "rb");
    if (file.Handle == nullptr) {
        _close(fd);
        return failed(ERROR_TOO_MANY_OPEN_FILES);
    }
    size = static_cast<uint64_t>(length.QuadPart);
    return RegularOpen::Opened;
}

bool FileOpensForReading(const std::string& name)
{
    if (name.empty())
        return false;
    Found found = Look(Wide(name));
    if (!found.DiskFile)
        return false;
    HANDLE handle = CreateFileW(found.FinalPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    return CloseHandle(handle) != 0;
}

std::FILE* OpenReadStream(const std::string& name, int& dosError)
{
    dosError = 0;
    HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        dosError = DosErrorOf(GetLastError());
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        dosError = DosTooManyOpenFiles;
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) {
        _close(fd);
        dosError = DosTooManyOpenFiles;
    }
    return stream;
}

int FileReadForLoading(const std::string& name, size_t limit, std::vector<uint8_t>& bytes, LoadAccess& access,
                       FileStamp& stamp)
{
    bytes.clear();
    stamp = StampOfFile(name);
    access = FileOpensReadWrite(name)    ? LoadAccess::ReadWrite
             : FileOpensForReading(name) ? LoadAccess::ReadOnly
                                         : LoadAccess::None;
    if (access == LoadAccess::None)
        return 0;
    InputFile file;
    if (int error = FileOpenRead(name, file); error != 0)
        return error;
    const int error = FileReadUpTo(file, limit, bytes);
    const int closed = FileClose(file);
    return error != 0 ? error : closed;
}

size_t NameLengthLimit(const std::string&)
{
    return 255;   // the UTF-16 units of an NTFS or FAT name; a UTF-8 byte count of 255 stays within it
}

std::string FolderOf(const std::string& path)
{
    return Utf8(WideFolderOf(Wide(path)));
}

std::string LastPartOf(const std::string& path)
{
    return Utf8(LastPart(Wide(path)));
}

bool LookBeforeSave(const std::string& name, SaveTarget& target, std::string& message)
{
    Found found = Look(Wide(name));
    // A name whose folder is missing is a new file nowhere.
    if (!found.Exists && found.Error != ERROR_FILE_NOT_FOUND && found.Error != ERROR_PATH_NOT_FOUND) {
        message = Reason("cannot reach", name, found.Error);
        return false;
    }
    // Final paths are in the \\?\ form: messages name the file as it was given.
    target.Path = found.Exists ? Utf8(found.FinalPath) : name;
    target.Shown = name;
    target.Exists = found.Exists;
    target.Regular = found.DiskFile;
    target.Writable = found.DiskFile && !(found.Attributes & FILE_ATTRIBUTE_READONLY);
    target.Readable = found.DiskFile;
    if (found.DiskFile) {
        HANDLE readable = CreateFileW(found.FinalPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (readable == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
            target.Readable = false;
        if (readable != INVALID_HANDLE_VALUE)
            CloseHandle(readable);
    }
    target.FolderExists = found.Error != ERROR_PATH_NOT_FOUND;
    // A folder's read-only attribute keeps no file from being made; its rights show in the making.
    target.FolderWritable = true;
    return true;
}

bool NameTaken(const std::string& name)
{
    // Anything of that name, a device too, is taken.
    std::wstring wide = Wide(name);
    return Look(wide).Exists || GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The new file's name ends in six characters made of the process number and a count, and
// CREATE_NEW never takes a file that is there already, so that no two saves share one.
int MakeNewFile(const std::string& folder, const std::string& name, NewFile& file)
{
    static unsigned count = 0;
    std::wstring wideFolder = Wide(folder);
    std::wstring prefix = wideFolder + ((wideFolder.back() == L'\\' || wideFolder.back() == L'/') ? L"" : L"\\");
    std::wstring stem = Wide(name);
    stem.resize(stem.size() - 6);
    for (int tries = 0; tries < 1000; tries++) {
        wchar_t unique[8];
        swprintf(unique, 8, L"%06x", (GetCurrentProcessId() * 4099u + ++count) & 0xFFFFFFu);
        std::wstring path = prefix + stem + unique;
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file.Path = Utf8(path);
            file.Handle = reinterpret_cast<intptr_t>(handle);
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return static_cast<int>(GetLastError());
}

// A new file of its own takes the rights its folder gives.
int GiveRights(NewFile& file, const NewFileRights& rights)
{
    if (rights.Replaced)
        CarryOver(Wide(rights.Replaced->Path), HandleOf(file));
    return 0;
}

int WriteNewFile(NewFile& file, const std::vector<uint8_t>& bytes)
{
    return WriteAll(HandleOf(file), bytes) ? 0 : static_cast<int>(GetLastError());
}

int SyncNewFile(NewFile& file)
{
    DWORD error = FlushFileBuffers(HandleOf(file)) ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(HandleOf(file)) && error == ERROR_SUCCESS)
        error = GetLastError();
    file.Handle = -1;
    return static_cast<int>(error);
}

int PutInPlace(NewFile& file, const std::string& target, bool replace)
{
    if (replace)
        return static_cast<int>(Replace(Wide(file.Path), Wide(target)));
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name.
    if (!MoveFileExW(Wide(file.Path).c_str(), Wide(target).c_str(), MOVEFILE_WRITE_THROUGH))
        return static_cast<int>(GetLastError());
    return 0;
}

bool IsNameTakenError(int error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

void DropNewFile(NewFile& file)
{
    if (file.Handle != -1)
        CloseHandle(HandleOf(file));
    file.Handle = -1;
    DeleteFileW(Wide(file.Path).c_str());
}

// MOVEFILE_WRITE_THROUGH has made the move durable already.
void SyncFolder(const std::string&) {}

std::string SystemErrorText(int error)
{
    return ErrorText(static_cast<DWORD>(error));
}

FileStamp StampOfFile(const std::string& name)
{
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(name).c_str(), GetFileExInfoStandard, &data))
        return stamp;
    stamp.Exists = true;
    stamp.Size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const uint64_t ticks =
        (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    stamp.ModifiedNs = static_cast<int64_t>(ticks) * 100;   // 100-nanosecond ticks
    return stamp;
}

namespace {

// A name given as UTF-8 bytes as a path, and back.
std::filesystem::path PathOf(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}   // namespace

// A name the system cannot take as a path (not UTF-8, on Windows) makes each of these fail.
bool RemoveFile(const std::string& name)
{
    std::error_code error;
    try {
        std::filesystem::remove(PathOf(name), error);
    } catch (const std::exception&) {
        return false;
    }
    return !error;
}

std::string AbsolutePath(const std::string& name)
{
    std::error_code error;
    try {
        std::filesystem::path full = std::filesystem::absolute(PathOf(name), error);
        return error ? name : NameOf(full.lexically_normal());
    } catch (const std::exception&) {
        return name;
    }
}

std::vector<std::string> NamesInFolder(const std::string& folder, const std::string& prefix, size_t limit)
{
    std::vector<std::string> names;
    std::error_code error;
    try {
        for (std::filesystem::directory_iterator entry(PathOf(folder), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = NameOf(entry->path().filename());
            if (name.rfind(prefix, 0) == 0 && names.size() < limit)
                names.push_back(name);
        }
    } catch (const std::exception&) {
        names.clear();
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool MakeFolders(const std::string& folder)
{
    std::error_code error;
    try {
        if (std::filesystem::create_directories(PathOf(folder), error))
            std::filesystem::permissions(PathOf(folder), std::filesystem::perms::owner_all, error);
        return std::filesystem::is_directory(PathOf(folder), error);
    } catch (const std::exception&) {
        return false;
    }
}

int RenameFile(const std::string& name, const std::string& newName)
{
    std::error_code error;
    try {
        std::filesystem::rename(PathOf(name), PathOf(newName), error);
    } catch (const std::exception&) {
        return ERROR_INVALID_NAME;
    }
    return error ? error.value() : 0;
}
