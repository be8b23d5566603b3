// Text for the standard streams: UTF-8 bytes, or UTF-16 through WriteConsoleW on a Windows console.
#include "machine/console_text.h"

#ifdef _WIN32
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <string>
#endif

namespace {

#ifdef _WIN32
// The console behind the stream, or nullptr when it goes to a file, a pipe or nowhere.
HANDLE ConsoleOf(std::FILE* stream)
{
    const int fd = _fileno(stream);
    if (fd < 0)
        return nullptr;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// A console shows UTF-8 bytes in its own code page (é as "Ã©"); its wide call takes characters.
bool WriteWide(HANDLE console, std::string_view utf8)
{
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);   // bad bytes: U+FFFD
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    for (size_t done = 0; done < wide.size();) {
        constexpr size_t Chunk = 8192;   // characters a call, well within what any console takes
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(wide.size() - done, Chunk));
        if (!WriteConsoleW(console, wide.data() + done, count, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}
#endif

}   // namespace

bool WriteConsoleText(std::FILE* stream, std::string_view utf8)
{
    if (utf8.empty())   // nothing to write: fwrite is not given the null data of an empty text
        return std::fflush(stream) == 0;
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(stream))
        return std::fflush(stream) == 0 && WriteWide(console, utf8);
#endif
    const size_t written = std::fwrite(utf8.data(), 1, utf8.size(), stream);
    return std::fflush(stream) == 0 && written == utf8.size();
}
