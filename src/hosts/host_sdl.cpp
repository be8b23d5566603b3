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
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#endif
#include <filesystem>

#include "hosts/sdl_fatal_exits.h"
#include "hosts/sdl_keys.h"
#include "hosts/sdl_presenter.h"
#ifndef _WIN32
#include "hosts/sdl_x11_clipboard.h"
#endif
#include "machine/console.h"
#include "machine/console_text.h"
#include "machine/host.h"
#include "machine/installation.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/program_arguments.h"
#include "machine/quit_signals.h"
#include "machine/vga.h"
#include "printable/printable.h"

namespace {

struct SdlHostState {
    bool VideoTried = false;        // SDL video start was attempted
    bool VideoReady = false;        // SDL video runs
    SDL_Window* Window = nullptr;   // the graphics window, while graphics mode is on
    bool WithoutTerminal = false;   // no terminal shows what the program writes (a desktop start)
    bool WindowWasOpened = false;   // the window opened once: its lines need no message box
    std::string KeptLines;          // UTF-8 lines written before the window opened, for the box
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

// The window is made hidden and shown once its renderer is there: an accelerated renderer may
// make SDL replace the window with another one, and a desktop would see the first come and go.
bool OpenWindow()
{
    int scale = StartScale();
    Sdl.Window =
        SDL_CreateWindow(DisplayTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                         ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (Sdl.Window)
        SDL_SetWindowMinimumSize(Sdl.Window, ScreenWidth, ScreenHeight);
    if (!Sdl.Window || !PresenterOpen(Sdl.Window)) {
        Host().ErrorLine(std::string("nledit: cannot open the window: ") + SDL_GetError());
        CloseWindow();
        return false;
    }
    SDL_ShowWindow(Sdl.Window);
    Sdl.WindowWasOpened = true;
    Sdl.KeptLines.clear();
#ifdef _WIN32
    WindowsWatchSessionEnd(Sdl.Window);
    WindowsWindowOpened();
#endif
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SdlHookFatalPaths();
    return true;
}

// What a missing FONT. adds in the message box: where the default font is, and where it goes.
std::vector<std::string> StartupHintLines()
{
    if (CurrentStartupHint() != StartupHint::DefaultFont)
        return {};
    std::string found;
    if (char* base = SDL_GetBasePath()) {
        std::error_code error;
        const std::string folder = base;
        for (const std::filesystem::path& place : DefaultFontPlaces(std::u8string(folder.begin(), folder.end())))
            if (found.empty() && std::filesystem::is_regular_file(place, error)) {
                const std::u8string name = std::filesystem::weakly_canonical(place, error).u8string();
                found.assign(name.begin(), name.end());
            }
        SDL_free(base);
    }
#ifdef _WIN32
    if (!found.empty() && found.back() == '.')
        found.pop_back();   // Windows names the file FONT
#endif
    if (found.empty())
        return {"", Cp437ToUtf8(" Copiez une fonte sous le nom FONT. dans le dossier des documents.")};
    return {"",
            Cp437ToUtf8(" La fonte par d\x82"
                        "faut est ") +
                found + " :",
            Cp437ToUtf8(" copiez-la dans le dossier des documents.")};
}

#ifndef _WIN32
// A start from a desktop that ends before the window opens shows what it wrote in a message box.
void ShowKeptLines()
{
    // Without a display no box can show (SDL would try helper programs all the same).
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!Sdl.WithoutTerminal || Sdl.WindowWasOpened || ((!x11 || !*x11) && (!wayland || !*wayland)))
        return;
    // Blank lines frame the messages on a console; a message box has its own frame.
    const std::string& kept = Sdl.KeptLines;
    const size_t first = kept.find_first_not_of('\n'), last = kept.find_last_not_of('\n');
    if (first == std::string::npos)
        return;
    std::string text = kept.substr(first, last - first + 1);
    for (const std::string& line : StartupHintLines())
        text += "\n" + line;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "NL-Edit", text.c_str(), nullptr);
    Sdl.KeptLines.clear();
}
#endif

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

#ifndef _WIN32
// Started from a desktop, a line written before the window opens is kept for the message box too.
void KeepLine(const std::string& utf8)
{
    if (Sdl.WithoutTerminal && !Sdl.WindowWasOpened)
        Sdl.KeptLines += utf8 + "\n";
}
#endif

bool SdlConsoleLine(const std::string& cp437)
{
#ifdef _WIN32
    // Started from Explorer: what would go nowhere is shown when the program ends.
    if (WindowsOutputLost()) {
        WindowsKeepLine(Cp437ToCharset(cp437, ConsoleCharset::Utf8));
        return true;
    }
#else
    KeepLine(Cp437ToCharset(cp437, ConsoleCharset::Utf8));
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

void SdlErrorLine(const std::string& line)
{
    const std::string text = Printable(line, ShownLineLimit);
#ifdef _WIN32
    if (WindowsOutputLost())
        WindowsKeepLine(text);
#else
    KeepLine(text);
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

#ifndef _WIN32
// On X11 the clipboard is served by a window of our own, made at the first copy or paste.
bool OnX11Clipboard()
{
    return Sdl.VideoReady && (X11ClipboardReady() || (Sdl.Window && X11ClipboardOpen(Sdl.Window)));
}

void OfferOnX11(const std::string& utf8, const std::string& lines)
{
    if (!X11ClipboardOffer(utf8, lines))
        WriteErrorLine("nledit: the clipboard refused the copy: the X server kept it for another program");
}
#endif

void SdlSetClipboardText(const std::string& utf8)
{
#ifndef _WIN32
    // On X11 every copy goes through our own window, so that SDL's never owns the clipboard.
    if (OnX11Clipboard()) {
        OfferOnX11(utf8, "");
        return;
    }
#endif
    if (Sdl.VideoReady && SDL_SetClipboardText(utf8.c_str()) != 0)
        WriteErrorLine(std::string("nledit: the clipboard refused the copy: ") + SDL_GetError());
}

std::string SdlClipboardText()
{
    if (!Sdl.VideoReady)
        return {};
#ifndef _WIN32
    std::string offered, lines;
    if (X11ClipboardOwned(offered, lines))
        return offered;
#endif
    if (!SDL_HasClipboardText())
        return {};
    char* text = SDL_GetClipboardText();
    std::string utf8 = text ? text : "";
    SDL_free(text);
    return utf8;
}

#ifndef _WIN32
// Off X11 (Wayland) SDL's clipboard holds the text alone: the lines are left out.
void SdlSetClipboardLines(const std::string& utf8, const std::string& lines)
{
    if (OnX11Clipboard())
        OfferOnX11(utf8, lines);
    else
        SdlSetClipboardText(utf8);
}

std::string SdlClipboardLines()
{
    return OnX11Clipboard() ? X11ClipboardLines() : "";
}
#endif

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
#ifdef _WIN32
    .SetClipboardLines = nullptr,
    .ClipboardLines = nullptr,
#else
    .SetClipboardLines = SdlSetClipboardLines,
    .ClipboardLines = SdlClipboardLines,
#endif
    .SetTitle = SdlSetTitle,
    .FileSaved = SdlFileSaved,
    .FileKept = nullptr,
};

}   // namespace

void SdlHostInstall()
{
#ifdef _WIN32
    WindowsConsoleAttach();
    Sdl.WithoutTerminal = WindowsOutputLost();
#else
    // A process started by a desktop has no controlling terminal; one whose output goes to a pipe
    // or a file from a shell still has one, and needs no message box.
    const int terminal = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0)
        close(terminal);
    Sdl.WithoutTerminal = !isatty(fileno(stdout)) && terminal < 0;
#endif
    TerminalCharset = LocaleCharset();
    SetHost(&SdlHost);
    InstallQuitSignals(WakeFromAnotherThread);
}

void SdlHostShutdown()
{
    CloseWindow();
#ifdef _WIN32
    if (WindowsOutputLost())
        for (const std::string& line : StartupHintLines())
            WindowsKeepLine(line);
#else
    ShowKeptLines();
    X11ClipboardClose();
#endif
    if (Sdl.VideoReady) {
        SdlNoteEndedInOrder();
        SDL_Quit();
    }
    const bool withoutTerminal = Sdl.WithoutTerminal;   // known from the start, for the program's life
    Sdl = SdlHostState{};
    Sdl.WithoutTerminal = withoutTerminal;
#ifdef _WIN32
    WindowsConsoleRestore();
#endif
}

std::vector<std::string> SdlHostArguments(int argc, char** argv)
{
    return ProgramArguments(argc, argv);
}

void SdlHostPresentNow()
{
    PresentNow();
}

bool SdlHostWithoutTerminal()
{
    return Sdl.WithoutTerminal;
}
