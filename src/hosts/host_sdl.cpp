// SDL host: the host table on SDL: the window, its events fed to mouse and keyboard, the console.
#include "hosts/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>

#include "hosts/windows_console.h"
#else
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#endif

#include "hosts/sdl_fatal_exits.h"
#include "hosts/sdl_keys.h"
#include "hosts/sdl_presenter.h"
#include "machine/console.h"
#include "machine/console_text.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/quit_signals.h"
#include "machine/vga.h"

namespace {

struct SdlHostState {
    bool VideoTried = false;        // SDL video start was attempted
    bool VideoReady = false;        // SDL video runs
    SDL_Window* Window = nullptr;   // the graphics window, while graphics mode is on
};

SdlHostState Sdl;

void ToggleFullscreen()
{
    const bool full = (SDL_GetWindowFlags(Sdl.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Sdl.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    PresenterFit();
}

void HandleKey(const SDL_KeyboardEvent& key)
{
    if (key.type == SDL_KEYDOWN && Sdl.Window && SdlIsFullscreenKey(key.keysym)) {
        if (!key.repeat)
            ToggleFullscreen();
        return;
    }
    KeyboardHostEvent(SdlKeyEvent(key));
}

void HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        RequestQuit();
        NoteHostInput();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            PresenterExpose();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            PresenterFit();
        break;
    case SDL_MOUSEWHEEL:
        // Each notch up or down is a Page Up or Page Down key.
        KeyboardWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        NoteHostInput();
        break;
    case SDL_MOUSEMOTION:
        MouseDriverMove(e.motion.x, e.motion.y);
        NoteHostInput();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // The shift state at the click, for Shift+click.
        KeyboardSetModifiers(SdlModifiers(static_cast<uint16_t>(SDL_GetModState())));
        MouseDriverMove(e.button.x, e.button.y);
        int bit = e.button.button == SDL_BUTTON_LEFT     ? 0
                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
        if (bit >= 0)
            MouseDriverButton(bit, e.type == SDL_MOUSEBUTTONDOWN);
        NoteHostInput();
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(e.key);
        NoteHostInput();
        break;
    case SDL_TEXTINPUT: {
        HostKeyEvent event;
        event.IsText = true;
        event.Text = e.text.text;
        KeyboardHostEvent(event);
        NoteHostInput();
        break;
    }
    default: break;
    }
}

// Takes the events that wait, waiting up to waitMs for a first one; meanwhile presents a change
// as soon as the frame interval allows.
void PumpFor(int waitMs)
{
    PresentIfDue();
    SDL_Event e;
    const uint64_t end = SdlNowUs() + uint64_t(std::max(waitMs, 0)) * 1000;
    bool got = SDL_PollEvent(&e) != 0;
    for (uint64_t now = SdlNowUs(); !got && now < end; now = SdlNowUs()) {
        const int left = static_cast<int>((end - now + 999) / 1000);
        const int untilPresent = MsUntilPresent();
        got = SDL_WaitEventTimeout(&e, untilPresent >= 0 ? std::min(left, std::max(untilPresent, 1)) : left) != 0;
        if (!got)
            PresentIfDue();
    }
    while (got) {
        HandleEvent(e);
        got = SDL_PollEvent(&e) != 0;
    }
    PresentIfDue();
}

bool StartVideo()
{
    if (Sdl.VideoTried)
        return Sdl.VideoReady;
    Sdl.VideoTried = true;
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The program catches the quit signals itself (quit_signals.h): SDL would make them window closes.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#if defined(_WIN32) && defined(SDL_HINT_WINDOWS_DPI_AWARENESS)
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
    SdlHookXlibErrors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Host().ErrorLine(std::string("nledit: no display: ") + SDL_GetError());
        return false;
    }
    // SDL falls back to an invisible screen when it finds no display; only take one if asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        Host().ErrorLine("nledit: no display: SDL found none and chose the \"" + name + "\" video driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Sdl.VideoReady = true;
    return true;
}

// Ends a wait for events from another thread (a signal's): an event of no meaning is pushed.
void WakeFromAnotherThread()
{
    SDL_Event wake = {};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);   // refused harmlessly while SDL is not running
}

// The largest whole multiple of 640 x 480 that fits the usable area of the first display.
int StartScale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return std::max(1, std::min(usable.w / ScreenWidth, usable.h / ScreenHeight));
}

void CloseWindow()
{
    PresenterClose();
    if (Sdl.Window)
        SDL_DestroyWindow(Sdl.Window);
    Sdl.Window = nullptr;
}

bool OpenWindow()
{
    int scale = StartScale();
    Sdl.Window =
        SDL_CreateWindow(DisplayTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                         ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Sdl.Window)
        SDL_SetWindowMinimumSize(Sdl.Window, ScreenWidth, ScreenHeight);
    if (!Sdl.Window || !PresenterOpen(Sdl.Window)) {
        Host().ErrorLine(std::string("nledit: cannot open the window: ") + SDL_GetError());
        CloseWindow();
        return false;
    }
#ifdef _WIN32
    WindowsWatchSessionEnd(Sdl.Window);
    WindowsWindowOpened();
#endif
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SdlHookFatalPaths();
    return true;
}

// The host table's entries.

void SdlPumpEvents(int waitMs)
{
    if (waitMs == NoPumpWait)
        return;
    if (Sdl.VideoReady)
        PumpFor(waitMs);
    else if (waitMs > 0)
        SDL_Delay(static_cast<uint32_t>(waitMs));
}

// One wait, which input or a due present may end early; Delay waits again for the rest.
void SdlSleep(uint32_t ms)
{
    if (Sdl.VideoReady)
        PumpFor(static_cast<int>(ms));
    else
        SDL_Delay(ms);
}

uint64_t SdlTicksUs()
{
    return SdlNowUs();
}

// The terminal's character set, from the locale (LC_ALL, LC_CTYPE, LANG); Windows consoles are set to UTF-8.
ConsoleCharset TerminalCharset = ConsoleCharset::Utf8;

ConsoleCharset LocaleCharset()
{
#ifdef _WIN32
    return ConsoleCharset::Utf8;
#else
    // Read with the user's locale, then put the program's back, so nothing else changes behaviour.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return ConsoleCharset::Ascii;
    const char* codeset = nl_langinfo(CODESET);
    const ConsoleCharset charset = ConsoleCharsetOf(codeset ? codeset : "");
    std::setlocale(LC_CTYPE, saved.c_str());
    return charset;
#endif
}

bool SdlConsoleLine(const std::string& cp437)
{
#ifdef _WIN32
    // Started from Explorer: what would go nowhere is shown when the program ends.
    if (WindowsOutputLost()) {
        WindowsKeepLine(Cp437ToCharset(cp437, ConsoleCharset::Utf8));
        return true;
    }
#endif
    return WriteConsoleText(stdout, Cp437ToCharset(cp437, TerminalCharset) + "\n");
}

void SdlConsoleClear()
{
#ifdef _WIN32
    bool terminal = _isatty(_fileno(stdout));
#else
    bool terminal = isatty(fileno(stdout));
#endif
    if (terminal)
        WriteConsoleText(stdout, "\x1b[2J\x1b[H");
}

void SdlErrorLine(const std::string& text)
{
#ifdef _WIN32
    if (WindowsOutputLost())
        WindowsKeepLine(text);
#endif
    WriteConsoleText(stderr, text + "\n");
}

bool SdlDetectMouse()
{
    return StartVideo();
}

bool SdlDetectDisplay()
{
    return StartVideo();
}

bool SdlEnterGraphics()
{
    if (!StartVideo())
        return false;
    if (Sdl.Window)
        return true;
    return OpenWindow();
}

void SdlLeaveGraphics()
{
    CloseWindow();
}

void SdlSetClipboardText(const std::string& utf8)
{
    if (Sdl.VideoReady && SDL_SetClipboardText(utf8.c_str()) != 0)
        WriteErrorLine(std::string("nledit: the clipboard refused the copy: ") + SDL_GetError());
}

std::string SdlClipboardText()
{
    if (!Sdl.VideoReady || !SDL_HasClipboardText())
        return {};
    char* text = SDL_GetClipboardText();
    std::string utf8 = text ? text : "";
    SDL_free(text);
    return utf8;
}

void SdlSetTitle(const std::string& utf8)
{
    if (Sdl.Window)
        SDL_SetWindowTitle(Sdl.Window, utf8.c_str());
}

// A saved file is on the disk already: nothing more to do.
void SdlFileSaved(const std::string&, const std::vector<uint8_t>&) {}

const HostInterface SdlHost{
    .Name = "sdl",
    .PumpEvents = SdlPumpEvents,
    .Sleep = SdlSleep,
    .TicksUs = SdlTicksUs,
    .ConsoleLine = SdlConsoleLine,
    .ConsoleClear = SdlConsoleClear,
    .ErrorLine = SdlErrorLine,
    .DetectMouse = SdlDetectMouse,
    .DetectDisplay = SdlDetectDisplay,
    .EnterGraphics = SdlEnterGraphics,
    .LeaveGraphics = SdlLeaveGraphics,
    .ClipboardText = SdlClipboardText,
    .SetClipboardText = SdlSetClipboardText,
    .SetTitle = SdlSetTitle,
    .FileSaved = SdlFileSaved,
};

}   // namespace

void SdlHostInstall()
{
#ifdef _WIN32
    WindowsConsoleAttach();
#endif
    TerminalCharset = LocaleCharset();
    SetHost(&SdlHost);
    InstallQuitSignals(WakeFromAnotherThread);
}

void SdlHostShutdown()
{
    CloseWindow();
    if (Sdl.VideoReady) {
        SdlNoteEndedInOrder();
        SDL_Quit();
    }
    Sdl = SdlHostState{};
#ifdef _WIN32
    WindowsConsoleRestore();
#endif
}

std::vector<std::string> SdlHostArguments(int argc, char** argv)
{
#ifdef _WIN32
    // The C runtime's argv is in the ANSI code page, which cannot hold every file name.
    (void)argc;
    (void)argv;
    return WindowsArguments();
#else
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}

void SdlHostPresentNow()
{
    PresentNow();
}
