// end_session.exe: tells every SDL window that the Windows session ends, as logging off does
// (WM_QUERYENDSESSION, then WM_ENDSESSION); for the Wine real-window test.
#include <windows.h>

#include <cstdio>

static BOOL CALLBACK EndSession(HWND window, LPARAM count)
{
    wchar_t name[64];
    if (GetClassNameW(window, name, 64) > 0 && lstrcmpW(name, L"SDL_app") == 0) {
        SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        ++*reinterpret_cast<int*>(count);
    }
    return TRUE;
}

int main()
{
    int count = 0;
    EnumWindows(EndSession, reinterpret_cast<LPARAM>(&count));
    std::printf("%d\n", count);
    return count > 0 ? 0 : 1;
}
