// The Windows side of the SDL host's console: attaching to the parent's console, UTF-8 arguments.
#include "hosts/windows_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace {

UINT SavedOutputCodePage = 0;   // the console's code page before ours, 0 when it was not changed

bool Usable(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Raw bytes, so that "\n" stays "\n" and UTF-8 passes unchanged.
void Binary(std::FILE* stream)
{
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

std::string Utf8(const wchar_t* wide)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();   // the terminating zero
    return text;
}

} // namespace

void WindowsConsoleAttach()
{
    bool out = Usable(STD_OUTPUT_HANDLE), err = Usable(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
    Binary(stdout);
    Binary(stderr);
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) {
        SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        UINT codePage = GetConsoleOutputCP();
        if (codePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
            SavedOutputCodePage = codePage;
    }
}

void WindowsConsoleRestore()
{
    if (SavedOutputCodePage != 0)
        SetConsoleOutputCP(SavedOutputCodePage);
    SavedOutputCodePage = 0;
}

std::vector<std::string> WindowsArguments()
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return args;
    for (int i = 1; i < count; i++)
        args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}
