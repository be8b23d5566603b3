// SDL host: a window showing the emulated screen with our own pointer, events fed to mouse and keyboard.
#include "hosts/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <io.h>

#include "hosts/windows_console.h"
#else
#include <dlfcn.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#endif

#include "machine/console.h"
#include "machine/frame.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/pointer_shape.h"
#include "machine/quit_signals.h"
#include "machine/vga.h"
#include "printable/printable.h"

namespace {

constexpr uint64_t FrameIntervalUs = 1000000 / 60;   // at most 60 presents a second

struct SdlHostState {
    bool VideoTried = false;            // SDL video start was attempted
    bool VideoReady = false;            // SDL video runs
    SDL_Window* Window = nullptr;       // the graphics window, while graphics mode is on
    SDL_Renderer* Renderer = nullptr;   // its renderer
    SDL_Texture* Texture = nullptr;     // 640 x 480 ARGB8888 copy of the emulated screen
    bool Exposed = false;               // the window needs repainting whatever changed
    uint64_t LastPresentUs = 0;         // time of the latest present, microseconds
    bool DrawnPointer = false;          // the pointer was visible in the latest present
    int16_t DrawnX = 0, DrawnY = 0;     // where it was drawn, screen pixels
    bool FatalPathsHooked = false;      // the emergency copies are hooked into exit() and Xlib's fatal path
};

SdlHostState Sdl;

uint64_t NowUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

bool PointerChanged()
{
    bool visible = MousePointerVisible();
    if (visible != Sdl.DrawnPointer)
        return true;
    const PointerPosition pointer = MousePointerPosition();
    return visible && (pointer.X != Sdl.DrawnX || pointer.Y != Sdl.DrawnY);
}

// Converts and uploads the rows of video memory that changed since the last upload; returns
// whether any did.
bool UploadChangedRows()
{
    RowRun runs[MaxRowRuns];
    const int count = FrameTakeChangedRows(runs);
    for (int i = 0; i < count; ++i) {
        SDL_Rect rows{0, runs[i].First, ScreenWidth, runs[i].Count};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(Sdl.Texture, &rows, &pixels, &pitch) != 0) {
            FrameForget();   // the texture may now miss these rows: upload every row next time
            continue;
        }
        FrameConvertRows(runs[i].First, runs[i].Count, static_cast<uint32_t*>(pixels), pitch);
        SDL_UnlockTexture(Sdl.Texture);
    }
    return count > 0;
}

// Draws the pointer over the picture, one rectangle for each run of black or white in a row.
void DrawPointer(int16_t px, int16_t py)
{
    SDL_Rect black[PointerRows * 6], white[PointerRows * 6];
    int blacks = 0, whites = 0;
    for (int r = 0; r < PointerRows && py + r < ScreenHeight; ++r) {
        const char* row = PointerShape[r];
        for (int c = 0; row[c] != '\0';) {
            int end = c;
            while (row[end] == row[c])
                ++end;
            const int x = px + c;
            const int width = std::min(end, ScreenWidth - px) - c;
            if (width > 0 && row[c] == 'B')
                black[blacks++] = SDL_Rect{x, py + r, width, 1};
            else if (width > 0 && row[c] == 'W')
                white[whites++] = SDL_Rect{x, py + r, width, 1};
            c = end;
        }
    }
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderFillRects(Sdl.Renderer, black, blacks);
    SDL_SetRenderDrawColor(Sdl.Renderer, 255, 255, 255, 255);
    SDL_RenderFillRects(Sdl.Renderer, white, whites);
}

bool PresentPending()
{
    return Sdl.Window && (FrameWritten() || Sdl.Exposed || PointerChanged());
}

// Presents when something that shows changed and the last present is at least a frame old. Rows
// of video memory that are as they were are neither converted nor uploaded; a pointer that moved
// over an unchanged screen is drawn again over the texture as it is.
void PresentIfDue()
{
    if (!PresentPending())
        return;
    uint64_t now = NowUs();
    if (now - Sdl.LastPresentUs < FrameIntervalUs)
        return;
    const bool screenChanged = FrameWritten() && UploadChangedRows();
    FrameSeen();
    if (!screenChanged && !Sdl.Exposed && !PointerChanged())
        return;
    Sdl.Exposed = false;
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.Renderer);
    SDL_RenderCopy(Sdl.Renderer, Sdl.Texture, nullptr, nullptr);
    Sdl.DrawnPointer = MousePointerVisible();
    Sdl.DrawnX = MousePointerPosition().X;
    Sdl.DrawnY = MousePointerPosition().Y;
    if (Sdl.DrawnPointer)
        DrawPointer(Sdl.DrawnX, Sdl.DrawnY);
    SDL_RenderPresent(Sdl.Renderer);
    Sdl.LastPresentUs = now;
}

// Milliseconds until a pending present may happen, or -1 when none is pending.
int MsUntilPresent()
{
    if (!PresentPending())
        return -1;
    uint64_t since = NowUs() - Sdl.LastPresentUs;
    if (since >= FrameIntervalUs)
        return 0;
    return static_cast<int>((FrameIntervalUs - since + 999) / 1000);
}

// Whole-number scales while the window holds the whole screen; below 640 x 480 in either
// direction the screen is scaled down to fit, smoothly so that the text stays readable.
void FitScale()
{
    int w = 0, h = 0;
    if (!Sdl.Renderer || SDL_GetRendererOutputSize(Sdl.Renderer, &w, &h) != 0)
        return;
    const bool shrunk = w < ScreenWidth || h < ScreenHeight;
    SDL_RenderSetIntegerScale(Sdl.Renderer, shrunk ? SDL_FALSE : SDL_TRUE);
    SDL_SetTextureScaleMode(Sdl.Texture, shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Sdl.Exposed = true;
}

void ToggleFullscreen()
{
    const bool full = (SDL_GetWindowFlags(Sdl.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Sdl.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    FitScale();
}

// F11 and Alt+Enter, which the editor never used, switch between the window and the full screen.
bool IsFullscreenKey(const SDL_Keysym& keysym)
{
    const bool alt = (keysym.mod & KMOD_ALT) != 0, ctrl = (keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    if (keysym.sym == SDLK_F11)
        return !alt && !ctrl && !shift;
    return (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER) && alt && !ctrl && !shift;
}

HostKey KeypadKey(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_KP_7: return HostKey::Home;
    case SDLK_KP_8: return HostKey::Up;
    case SDLK_KP_9: return HostKey::PageUp;
    case SDLK_KP_4: return HostKey::Left;
    case SDLK_KP_6: return HostKey::Right;
    case SDLK_KP_1: return HostKey::End;
    case SDLK_KP_2: return HostKey::Down;
    case SDLK_KP_3: return HostKey::PageDown;
    case SDLK_KP_0: return HostKey::Insert;
    case SDLK_KP_PERIOD: return HostKey::Delete;
    default: return HostKey::Other;
    }
}

HostKey KeyOf(const SDL_Keysym& keysym)
{
    if (keysym.scancode == SDL_SCANCODE_PAUSE)
        return HostKey::Pause;
    if (keysym.scancode == SDL_SCANCODE_SCROLLLOCK)
        return HostKey::ScrollLock;
    switch (keysym.sym) {
    case SDLK_BACKSPACE: return HostKey::Backspace;
    case SDLK_TAB: return HostKey::Tab;
    case SDLK_RETURN: return HostKey::Enter;
    case SDLK_KP_ENTER: return HostKey::KeypadEnter;
    case SDLK_ESCAPE: return HostKey::Escape;
    case SDLK_HOME: return HostKey::Home;
    case SDLK_END: return HostKey::End;
    case SDLK_PAGEUP: return HostKey::PageUp;
    case SDLK_PAGEDOWN: return HostKey::PageDown;
    case SDLK_UP: return HostKey::Up;
    case SDLK_DOWN: return HostKey::Down;
    case SDLK_LEFT: return HostKey::Left;
    case SDLK_RIGHT: return HostKey::Right;
    case SDLK_INSERT: return HostKey::Insert;
    case SDLK_DELETE: return HostKey::Delete;
    default: break;
    }
    if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F12)
        return static_cast<HostKey>(static_cast<int>(HostKey::F1) + (keysym.sym - SDLK_F1));
    // With NumLock on the keypad types digits, which arrive as text.
    if (!(keysym.mod & KMOD_NUM)) {
        HostKey keypad = KeypadKey(keysym.sym);
        if (keypad != HostKey::Other)
            return keypad;
    }
    if (keysym.sym >= 32 && keysym.sym <= 126)
        return HostKey::Character;
    return HostKey::Other;
}

uint8_t ModsOf(uint16_t mod)
{
    uint8_t mods = 0;
    if (mod & KMOD_SHIFT)
        mods |= ModShift;
    if (mod & KMOD_CTRL)
        mods |= ModCtrl;
    if (mod & KMOD_LALT)
        mods |= ModAlt;
        // Keys that type characters of the layout are given as Ctrl+Alt, which is how Windows reports
        // AltGr and which the keyboard lets type its text: right Alt (AltGr on most layouts), level 3
        // shift, and on the Mac either Option key.
#ifdef __APPLE__
    constexpr uint16_t LayoutShift = KMOD_ALT | KMOD_MODE;
#else
    constexpr uint16_t LayoutShift = KMOD_RALT | KMOD_MODE;
#endif
    if (mod & LayoutShift)
        mods |= ModCtrl | ModAlt;
    return mods;
}

void HandleKey(const SDL_KeyboardEvent& key)
{
    if (key.type == SDL_KEYDOWN && Sdl.Window && IsFullscreenKey(key.keysym)) {
        if (!key.repeat)
            ToggleFullscreen();
        return;
    }
    HostKeyEvent event;
    if (key.type == SDL_KEYUP) {
        event.Released = true;
    } else {
        event.Key = KeyOf(key.keysym);
        event.Mods = ModsOf(key.keysym.mod);
        if (event.Key == HostKey::Character)
            event.Letter = static_cast<char>(key.keysym.sym);
    }
    KeyboardHostEvent(event);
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
            Sdl.Exposed = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            FitScale();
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
    const uint64_t end = NowUs() + uint64_t(std::max(waitMs, 0)) * 1000;
    bool got = SDL_PollEvent(&e) != 0;
    for (uint64_t now = NowUs(); !got && now < end; now = NowUs()) {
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

#ifndef _WIN32
// SDL wakes its event wait with messages to the window sent on a second connection of its own.
// One that the server takes after the window is destroyed (the two connections race) comes back
// as a BadWindow error when SDL closes that connection at the very end, and Xlib's default
// handler would then turn the orderly end into exit code 1. SDL puts back the handler that it
// found at start-up just before that, so ours is set before SDL starts: it hands every error to
// Xlib's default handler (which reports it and ends the program, the emergency copies first),
// except once the program has ended in order, when nothing is left to keep.
using XlibErrorHandler = int (*)(void* display, void* error);
using XlibSetErrorHandler = XlibErrorHandler (*)(XlibErrorHandler handler);
XlibErrorHandler DefaultErrorHandler = nullptr;   // Xlib's own, called while the program runs
bool EndedInOrder = false;                        // the program has ended: errors are dropped

int OnXlibError(void* display, void* error)
{
    if (EndedInOrder || !DefaultErrorHandler)
        return 0;
    return DefaultErrorHandler(display, error);
}

void HookXlibErrors()
{
    if (DefaultErrorHandler)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY);   // kept: SDL's x11 driver takes the same one
    if (!xlib)
        return;
    auto setHandler = reinterpret_cast<XlibSetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler)
        DefaultErrorHandler = setHandler(OnXlibError);
}
#endif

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
#ifndef _WIN32
    HookXlibErrors();
#endif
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

#ifndef _WIN32
// Xlib ends the process with exit() when its connection to the X server breaks (the server ended,
// the network went) and, by its default error handler, on a protocol error such as the BadWindow
// that follows another client destroying our window. SDL loads Xlib itself, so its handler setter
// is taken from the library already loaded; Display* is opaque here.
using XlibIoErrorHandler = int (*)(void* display);
using XlibSetIoErrorHandler = XlibIoErrorHandler (*)(XlibIoErrorHandler handler);
XlibIoErrorHandler PreviousIoErrorHandler = nullptr;   // the handler before ours, called after it

int OnDisplayLost(void* display)
{
    Host().ErrorLine("nledit: the connection to the display is lost");
    RunEmergencyHook();
    // The previous handler (Xlib's, or SDL's before it) reports the error and ends the process.
    return PreviousIoErrorHandler ? PreviousIoErrorHandler(display) : 0;
}

// A function of the Xlib that SDL loaded for its x11 driver, or null under another driver.
void* LoadedXlibFunction(const char* name)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11")
        return nullptr;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return nullptr;
    void* function = dlsym(xlib, name);
    dlclose(xlib);   // SDL keeps its own reference: the library stays loaded
    return function;
}

void HookXlibFatalPath()
{
    auto setHandler = reinterpret_cast<XlibSetIoErrorHandler>(LoadedXlibFunction("XSetIOErrorHandler"));
    if (setHandler)
        PreviousIoErrorHandler = setHandler(OnDisplayLost);
}

#endif

// Ends a wait for events from another thread (a signal's): an event of no meaning is pushed.
void WakeFromAnotherThread()
{
    SDL_Event wake = {};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);   // refused harmlessly while SDL is not running
}

void RunEmergencyHookAtExit()
{
    RunEmergencyHook();
}

// Once the window is up, every end that leaves through exit() (Xlib's error handlers, a library
// giving up) first writes the unsaved work. The exit handler is registered after the window's
// libraries have loaded, so that it runs before their own clean-up.
void HookFatalPaths()
{
    if (Sdl.FatalPathsHooked)
        return;
    Sdl.FatalPathsHooked = true;
#ifndef _WIN32
    HookXlibFatalPath();
#endif
    std::atexit(RunEmergencyHookAtExit);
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
    if (Sdl.Texture)
        SDL_DestroyTexture(Sdl.Texture);
    if (Sdl.Renderer)
        SDL_DestroyRenderer(Sdl.Renderer);
    if (Sdl.Window)
        SDL_DestroyWindow(Sdl.Window);
    Sdl.Texture = nullptr;
    Sdl.Renderer = nullptr;
    Sdl.Window = nullptr;
}

bool OpenWindow()
{
    int scale = StartScale();
    Sdl.Window =
        SDL_CreateWindow(DisplayTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                         ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Sdl.Window) {
        SDL_SetWindowMinimumSize(Sdl.Window, ScreenWidth, ScreenHeight);
        Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, SDL_RENDERER_ACCELERATED);
        if (!Sdl.Renderer)
            Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (Sdl.Renderer) {
        SDL_RenderSetLogicalSize(Sdl.Renderer, ScreenWidth, ScreenHeight);
        SDL_RenderSetIntegerScale(Sdl.Renderer, SDL_TRUE);
        Sdl.Texture = SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        ScreenWidth, ScreenHeight);
    }
    if (!Sdl.Texture) {
        Host().ErrorLine(std::string("nledit: cannot open the window: ") + SDL_GetError());
        CloseWindow();
        return false;
    }
    FitScale();
#ifdef _WIN32
    WindowsWatchSessionEnd(Sdl.Window);
    WindowsWindowOpened();
#endif
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    HookFatalPaths();
    // The first present waits for the first poll, so that it shows the drawn main screen rather
    // than the cleared one, without a frame interval's delay after it; it uploads every row.
    FrameRedrawAll();
    Sdl.Exposed = true;
    Sdl.LastPresentUs = 0;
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
    return NowUs();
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
    std::string line = Cp437ToCharset(cp437, TerminalCharset) + "\n";
    size_t written = std::fwrite(line.data(), 1, line.size(), stdout);
    return std::fflush(stdout) == 0 && written == line.size();
}

void SdlConsoleClear()
{
#ifdef _WIN32
    bool terminal = _isatty(_fileno(stdout));
#else
    bool terminal = isatty(fileno(stdout));
#endif
    if (terminal) {
        std::fputs("\x1b[2J\x1b[H", stdout);
        std::fflush(stdout);
    }
}

void SdlErrorLine(const std::string& line)
{
    const std::string text = Printable(line, ShownLineLimit);
#ifdef _WIN32
    if (WindowsOutputLost())
        WindowsKeepLine(text);
#endif
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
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
    "sdl",        SdlPumpEvents,  SdlSleep,         SdlTicksUs,       SdlConsoleLine,   SdlConsoleClear,
    SdlErrorLine, SdlDetectMouse, SdlDetectDisplay, SdlEnterGraphics, SdlLeaveGraphics, SdlClipboardText,
    SdlSetTitle,  SdlFileSaved,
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
#ifndef _WIN32
        EndedInOrder = true;
#endif
        SDL_Quit();
    }
    bool hooked = Sdl.FatalPathsHooked;   // an exit handler cannot be taken back
    Sdl = SdlHostState{};
    Sdl.FatalPathsHooked = hooked;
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
    if (!Sdl.Window)
        return;
    FrameRedrawAll();
    Sdl.Exposed = true;
    Sdl.LastPresentUs = 0;
    PresentIfDue();
}
