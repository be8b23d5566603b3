// The Windows side of the SDL host: attaching to the parent's console, and the window's watch for
// the end of the session.
#include "hosts/windows_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "machine/host.h"

namespace {

UINT SavedOutputCodePage = 0;      // the console's code page before ours, 0 when it was not changed
bool OutputLost = false;           // standard output goes nowhere (no console, no file, no pipe)
bool WindowOpened = false;         // the window was opened once: no message box at the end
std::wstring KeptLines;            // lines that went nowhere before the window opened
WNDPROC SdlWindowProc = nullptr;   // SDL's procedure of the window, which ours passes every message on to

// WM_ENDSESSION is sent straight to the window (SDL's message hook sees only posted messages);
// once it returns, Windows may end the process at any moment.
LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENDSESSION && wParam)
        RunEmergencyHook();
    return CallWindowProcW(SdlWindowProc, window, message, wParam, lParam);
}

bool Usable(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Raw bytes, so that "\n" stays "\n" and UTF-8 passes unchanged.
void Binary(std::FILE* stream)
{
    std::fflush(stream);
    if (_fileno(stream) >= 0)
        _setmode(_fileno(stream), _O_BINARY);
}

std::wstring WideOf(const std::string& utf8)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}   // namespace

void WindowsConsoleAttach()
{
    bool out = Usable(STD_OUTPUT_HANDLE), err = Usable(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
    OutputLost = !Usable(STD_OUTPUT_HANDLE);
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
    // Blank lines frame the messages on a console; a message box has its own frame.
    size_t first = KeptLines.find_first_not_of(L"\r\n");
    if (!WindowOpened && first != std::wstring::npos)
        MessageBoxW(nullptr, KeptLines.substr(first).c_str(), L"nledit", MB_OK | MB_ICONINFORMATION);
    KeptLines.clear();
}

bool WindowsOutputLost()
{
    return OutputLost;
}

void WindowsKeepLine(const std::string& utf8)
{
    if (!WindowOpened)
        KeptLines += WideOf(utf8) + L"\r\n";
}

void WindowsWindowOpened()
{
    WindowOpened = true;
    KeptLines.clear();
}

void WindowsWatchSessionEnd(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS)
        return;
    HWND handle = info.info.win.window;
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SessionWindowProc)));
    if (previous != SessionWindowProc)
        SdlWindowProc = previous;
}
