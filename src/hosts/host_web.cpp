// Web host: presents the emulated screen in the page's canvas, takes the page's input, and gives
// the browser its turn at every wait (the loops poll as on DOS; Asyncify suspends them).
#include "hosts/host_web.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/console.h"
#include "machine/frame.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/overlay.h"
#include "machine/pointer_shape.h"
#include "machine/vga.h"
#include "printable/printable.h"

// The host's JavaScript half (host_web.js, in the same program) does the page's side of each.
EM_JS(void, JsConnect, (), { NlHost.connect(); });
EM_ASYNC_JS(void, JsWait, (int ms, int idle), { await NlHost.wait(ms, idle != 0); });
EM_JS(void, JsPresent, (const uint32_t* pixels, const int32_t* bands, int count),
      { NlHost.present(pixels, HEAP32.subarray(bands >> 2, (bands >> 2) + 2 * count)); });
EM_JS(void, JsSetTitle, (const char* title), { NlHost.setTitle(UTF8ToString(title)); });
EM_ASYNC_JS(char*, JsClipboardText, (), { return allocateUTF8(await NlHost.clipboardText()); });
EM_JS(void, JsSetClipboardText, (const char* text), { NlHost.setClipboardText(UTF8ToString(text)); });
EM_JS(void, JsSetClipboardLines, (const char* text, const char* lines),
      { NlHost.setClipboardLines(UTF8ToString(text), UTF8ToString(lines)); });
EM_ASYNC_JS(char*, JsClipboardLines, (), { return allocateUTF8(await NlHost.clipboardLines()); });
EM_JS(void, JsConsoleLine, (const char* line, int error), { NlHost.consoleLine(UTF8ToString(line), error != 0); });
EM_JS(void, JsConsoleClear, (), { NlHost.consoleClear(); });
EM_JS(int, JsHasCanvas, (), { return NlHost.hasCanvas() ? 1 : 0; });
EM_JS(void, JsShowGraphics, (int on), { NlHost.showGraphics(on != 0); });
EM_JS(void, JsFileSaved, (const char* name, const uint8_t* bytes, int size),
      { NlHost.fileSaved(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, JsFileKept, (const char* name), { NlHost.fileKept(UTF8ToString(name)); });
EM_ASYNC_JS(int, JsOpenStore, (char* name, int capacity), { return await NlHost.openStore(name, capacity); });
EM_JS(void, JsEnded, (int code), { NlHost.ended(code); });

namespace {

constexpr double FrameIntervalMs = 1000.0 / 60;   // at most 60 presents a second
constexpr double SliceMs = 4;                     // longest run of polls that do not wait before the browser's turn
constexpr size_t TextCapacity = 256;              // bytes of the buffer the page passes key names and text in

struct WebHostState {
    uint32_t Screen[ScreenWidth * ScreenHeight];   // the emulated screen as RGBA bytes
    uint32_t Shown[ScreenWidth * ScreenHeight];    // the screen with the pointer, as the canvas gets it
    bool Graphics;                                 // graphics mode is on: the canvas shows the screen
    bool Exposed;                                  // present whatever changed (first frame after graphics start)
    double LastPresentMs;                          // time of the latest present
    double LastTurnMs;                             // time the browser last had its turn
    bool DrawnPointer;                             // the pointer was visible in the latest present
    bool Answer;                                   // a key or button came since the latest present: it is shown at once
    uint32_t DrawnOverlay;                         // the overlay's version in the latest present
    bool OverlayShown;                             // the latest present had overlay boxes in it
    int16_t DrawnX, DrawnY;                        // where it was drawn, screen pixels
    bool (*Unsaved)();                             // tells whether there is unsaved work, or none
    char Text[TextCapacity];                       // key name or typed text passed in by the page
};

WebHostState Web{};

double NowMs()
{
    return emscripten_get_now();
}

// RGBA bytes, as ImageData holds them, of an ARGB8888 pixel.
uint32_t RgbaOf(uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
}

// Rows closer than this to the band above are handed over with it, in one copy to the canvas.
constexpr int BandGap = 32;
// At most this many bands in a present: the changed runs, and the pointer where it was and is.
constexpr int MaxBands = MaxRowRuns + 2;

// The rows of a present that differ from the canvas, as bands of rows in any order.
struct Bands {
    RowRun Of[MaxBands];   // the bands, each inside the screen
    int Count = 0;         // bands in Of
    void Add(int first, int count)
    {
        const int top = std::max(0, first), bottom = std::min(ScreenHeight, first + count);
        if (top < bottom && Count < MaxBands)
            Of[Count++] = RowRun{top, bottom - top};
    }
};

// Converts the rows of video memory that changed since the last present into Screen, and copies
// them into Shown.
void TakeChangedRows(Bands& bands)
{
    RowRun runs[MaxRowRuns];
    const int count = FrameTakeChangedRows(runs);
    for (int i = 0; i < count; ++i) {
        uint32_t* first = &Web.Screen[runs[i].First * ScreenWidth];
        FrameConvertRows(runs[i].First, runs[i].Count, first, ScreenWidth * 4);
        for (uint32_t* p = first; p < first + runs[i].Count * ScreenWidth; ++p)
            *p = RgbaOf(*p);
        std::memcpy(&Web.Shown[runs[i].First * ScreenWidth], first,
                    sizeof(uint32_t) * ScreenWidth * size_t(runs[i].Count));
        bands.Add(runs[i].First, runs[i].Count);
    }
}

// Puts the screen's rows under the pointer drawn at row y back into Shown.
void UnderPointer(int y, Bands& bands)
{
    const int first = std::max(0, y), last = std::min(ScreenHeight - 1, y + PointerRows - 1);
    if (first > last)
        return;
    std::memcpy(&Web.Shown[first * ScreenWidth], &Web.Screen[first * ScreenWidth],
                sizeof(uint32_t) * ScreenWidth * size_t(last - first + 1));
    bands.Add(first, last - first + 1);
}

// Hands the bands' rows of Shown to the canvas: sorted, and joined where they overlap or lie
// less than BandGap rows apart, so that a key's row and the field it changes far below go in
// two small copies rather than one over every row between them.
void HandOver(Bands& bands)
{
    std::sort(bands.Of, bands.Of + bands.Count, [](const RowRun& a, const RowRun& b) { return a.First < b.First; });
    int32_t joined[2 * MaxBands];
    int count = 0;
    for (int i = 0; i < bands.Count; ++i) {
        const RowRun& band = bands.Of[i];
        int32_t* last = &joined[2 * (count - 1)];
        if (count > 0 && band.First <= last[0] + last[1] + BandGap)
            last[1] = std::max(last[1], band.First + band.Count - last[0]);
        else {
            joined[2 * count] = band.First;
            joined[2 * count + 1] = band.Count;
            ++count;
        }
    }
    if (count > 0)
        JsPresent(Web.Shown, joined, count);
}

bool PointerChanged()
{
    bool visible = MousePointerVisible();
    if (visible != Web.DrawnPointer)
        return true;
    const PointerPosition pointer = MousePointerPosition();
    return visible && (pointer.X != Web.DrawnX || pointer.Y != Web.DrawnY);
}

bool PresentPending()
{
    return Web.Graphics && (FrameWritten() || Web.Exposed || PointerChanged() || Web.DrawnOverlay != OverlayVersion());
}

// Presents when something changed and the last present is at least a frame old, or at once when
// a key or button came since: Shown keeps the canvas's picture, and only the rows that differ
// from it are taken and handed over (the pointer's rows only when it moved, showed or hid; where
// changed rows cover it, it is drawn over them again); while the overlay is shown, or as it goes,
// it is blended anew over the whole picture.
void PresentIfDue()
{
    if (!PresentPending())
        return;
    double now = NowMs();
    if (now - Web.LastPresentMs < FrameIntervalMs && !Web.Answer)
        return;
    Bands bands;
    if (FrameWritten())
        TakeChangedRows(bands);
    FrameSeen();
    Web.Exposed = false;
    Web.Answer = false;
    const bool overlay = !Overlay().empty(), whole = overlay || Web.OverlayShown;
    const bool moved = PointerChanged();
    if (whole) {
        std::memcpy(Web.Shown, Web.Screen, sizeof Web.Shown);
        OverlayToPixels(Web.Shown, ScreenWidth, RgbaOf(OverlayRgb));
        bands.Add(0, ScreenHeight);
    } else if (Web.DrawnPointer && moved) {
        UnderPointer(Web.DrawnY, bands);
    }
    Web.OverlayShown = overlay;
    Web.DrawnOverlay = OverlayVersion();
    Web.DrawnPointer = MousePointerVisible();
    Web.DrawnX = MousePointerPosition().X;
    Web.DrawnY = MousePointerPosition().Y;
    if (Web.DrawnPointer) {
        if (moved && !whole)
            UnderPointer(Web.DrawnY, bands);
        PointerToPixels(Web.Shown, Web.DrawnX, Web.DrawnY, 0xFF000000u, 0xFFFFFFFFu);
    }
    HandOver(bands);
    Web.LastPresentMs = now;
}

// Milliseconds until a pending present may happen (at least 1), or -1 when none is pending.
int MsUntilPresent()
{
    if (!PresentPending())
        return -1;
    double left = FrameIntervalMs - (NowMs() - Web.LastPresentMs);
    return left <= 1 ? 1 : static_cast<int>(std::ceil(left));
}

// Gives the browser its turn for up to ms (0: just a turn), waking at once on input; idle: the
// poll asked for one of the idle waits, which come only when the loops have nothing to do.
void BrowserTurn(int ms, bool idle = false)
{
    JsWait(ms, idle ? 1 : 0);
    Web.LastTurnMs = NowMs();
}

// The page's key names of the keys that are not characters.
struct NamedKey {
    const char* Name;   // KeyboardEvent.key, or "NumpadEnter" for the keypad's Enter
    HostKey Key;
};
constexpr NamedKey NamedKeys[] = {
    {"Backspace", HostKey::Backspace},
    {"Tab", HostKey::Tab},
    {"Enter", HostKey::Enter},
    {"NumpadEnter", HostKey::KeypadEnter},
    {"Escape", HostKey::Escape},
    {"Home", HostKey::Home},
    {"End", HostKey::End},
    {"PageUp", HostKey::PageUp},
    {"PageDown", HostKey::PageDown},
    {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down},
    {"ArrowLeft", HostKey::Left},
    {"ArrowRight", HostKey::Right},
    {"Insert", HostKey::Insert},
    {"Delete", HostKey::Delete},
    {"F1", HostKey::F1},
    {"F2", HostKey::F2},
    {"F3", HostKey::F3},
    {"F4", HostKey::F4},
    {"F5", HostKey::F5},
    {"F6", HostKey::F6},
    {"F7", HostKey::F7},
    {"F8", HostKey::F8},
    {"F9", HostKey::F9},
    {"F10", HostKey::F10},
    {"F11", HostKey::F11},
    {"F12", HostKey::F12},
    {"Pause", HostKey::Pause},
    {"Cancel", HostKey::Pause},
    {"ScrollLock", HostKey::ScrollLock},
};

HostKey KeyNamed(const char* name, int letter)
{
    for (const NamedKey& named : NamedKeys)
        if (std::strcmp(named.Name, name) == 0)
            return named.Key;
    return letter > 32 && letter < 127 ? HostKey::Character : HostKey::Other;
}

// The host table's entries.

void WebPumpEvents(int waitMs)
{
    PresentIfDue();
    if (waitMs <= 0) {
        // Polls that do not wait run flat out for a slice, then let the browser take input and paint.
        if (NowMs() - Web.LastTurnMs < SliceMs)
            return;
        BrowserTurn(0);
    } else {
        // As the desktop host does: a present that falls due first is made, and the wait then
        // goes on for the rest of its time, unless input ended it. A turn that ends before its
        // time was ended by input (timers do not fire early).
        const double end = NowMs() + waitMs;
        for (double left = waitMs; left >= 1; left = end - NowMs()) {
            const int untilPresent = MsUntilPresent();
            const bool presentFirst = untilPresent >= 0 && untilPresent < left;
            const int ms = presentFirst ? untilPresent : static_cast<int>(std::ceil(left));
            const double before = NowMs();
            BrowserTurn(ms, !presentFirst && PollWaitIsIdle(waitMs));
            if (!presentFirst || NowMs() - before + 1 < ms)
                break;
            PresentIfDue();
        }
    }
    PresentIfDue();
}

// Ends after ms, on input, or when a present falls due; Delay sleeps again for what is left.
void WebSleep(uint32_t ms)
{
    PresentIfDue();
    int wait = static_cast<int>(ms);
    int untilPresent = MsUntilPresent();
    BrowserTurn(untilPresent >= 0 && untilPresent < wait ? untilPresent : wait);
    PresentIfDue();
}

uint64_t WebTicksUs()
{
    return static_cast<uint64_t>(NowMs() * 1000);
}

bool WebConsoleLine(const std::string& cp437)
{
    JsConsoleLine(Cp437ToUtf8(cp437).c_str(), 0);
    return true;
}

void WebConsoleClear()
{
    JsConsoleClear();
}

void WebErrorLine(const std::string& text)
{
    JsConsoleLine(Printable(text, ShownLineLimit).c_str(), 1);
}

// The page's pointer is the mouse.
bool WebDetectMouse()
{
    return true;
}

bool WebDetectDisplay()
{
    return JsHasCanvas() != 0;
}

bool WebEnterGraphics()
{
    if (!Web.Graphics) {
        Web.Graphics = true;
        // The first present waits for the first poll, so that it shows the drawn main screen.
        Web.Exposed = true;
        Web.LastPresentMs = 0;
        FrameRedrawAll();
        JsShowGraphics(1);
    }
    return true;
}

void WebLeaveGraphics()
{
    Web.Graphics = false;
    JsShowGraphics(0);
}

void WebSetClipboardText(const std::string& utf8)
{
    JsSetClipboardText(utf8.c_str());
}

// The browser asks the user the first time a page reads the clipboard; a refusal reads as empty.
std::string WebClipboardText()
{
    char* text = JsClipboardText();
    std::string utf8 = text != nullptr ? text : "";
    std::free(text);
    return utf8;
}

void WebSetClipboardLines(const std::string& utf8, const std::string& lines)
{
    JsSetClipboardLines(utf8.c_str(), lines.c_str());
}

std::string WebClipboardLines()
{
    char* lines = JsClipboardLines();
    std::string utf8 = lines != nullptr ? lines : "";
    std::free(lines);
    return utf8;
}

void WebSetTitle(const std::string& utf8)
{
    JsSetTitle(utf8.c_str());
}

void WebFileKept(const std::string& name)
{
    JsFileKept(name.c_str());
}

void WebFileSaved(const std::string& name, const std::vector<uint8_t>& bytes)
{
    JsFileSaved(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

const HostInterface WebHost{
    .Name = "web",
    .PumpEvents = WebPumpEvents,
    .Sleep = WebSleep,
    .TicksUs = WebTicksUs,
    .ConsoleLine = WebConsoleLine,
    .ConsoleClear = WebConsoleClear,
    .ErrorLine = WebErrorLine,
    .DetectMouse = WebDetectMouse,
    .DetectDisplay = WebDetectDisplay,
    .EnterGraphics = WebEnterGraphics,
    .LeaveGraphics = WebLeaveGraphics,
    .ClipboardText = WebClipboardText,
    .SetClipboardText = WebSetClipboardText,
    .SetClipboardLines = WebSetClipboardLines,
    .ClipboardLines = WebClipboardLines,
    .SetTitle = WebSetTitle,
    .FileSaved = WebFileSaved,
    .FileKept = WebFileKept,
};

}   // namespace

// Called by the page's listeners; each input wakes a waiting poll.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* WebTextBuffer()
{
    return Web.Text;
}

// A key press named in the text buffer; letter is its unshifted letter or digit, or 0.
// Returns whether the keyboard takes it, so that the page keeps the browser from acting on it too.
EMSCRIPTEN_KEEPALIVE int WebKeyDown(int letter, int mods)
{
    Web.Answer = true;
    Web.Text[TextCapacity - 1] = '\0';
    HostKeyEvent event;
    event.Key = KeyNamed(Web.Text, letter);
    event.Mods = static_cast<uint8_t>(mods & (ModShift | ModCtrl | ModAlt));
    if (event.Key == HostKey::Character)
        event.Letter = static_cast<char>(letter);
    KeyboardHostEvent(event);
    NoteHostInput();
    bool ctrl = event.Mods & ModCtrl, alt = event.Mods & ModAlt;
    if (event.Key == HostKey::Character)
        return ctrl != alt;
    return event.Key != HostKey::Other;
}

EMSCRIPTEN_KEEPALIVE void WebKeyUp()
{
    HostKeyEvent event;
    event.Released = true;
    KeyboardHostEvent(event);
    NoteHostInput();
}

// Typed text (UTF-8) in the text buffer.
EMSCRIPTEN_KEEPALIVE void WebText()
{
    Web.Answer = true;
    Web.Text[TextCapacity - 1] = '\0';
    HostKeyEvent event;
    event.IsText = true;
    event.Text = Web.Text;
    KeyboardHostEvent(event);
    NoteHostInput();
}

EMSCRIPTEN_KEEPALIVE void WebMouseMove(int x, int y)
{
    MouseDriverMove(x, y);
    NoteHostInput();
}

// bit 0 left, 1 right, 2 middle; mods the modifiers held, for Shift+click.
EMSCRIPTEN_KEEPALIVE void WebMouseButton(int x, int y, int bit, int down, int mods)
{
    Web.Answer = true;
    KeyboardSetModifiers(static_cast<uint8_t>(mods & (ModShift | ModCtrl | ModAlt)));
    MouseDriverMove(x, y);
    MouseDriverButton(bit, down != 0);
    NoteHostInput();
}

// Wheel notches, up when positive.
EMSCRIPTEN_KEEPALIVE void WebWheel(int notches)
{
    Web.Answer = true;
    KeyboardWheel(notches);
    NoteHostInput();
}

EMSCRIPTEN_KEEPALIVE int WebUnsaved()
{
    return Web.Unsaved != nullptr && Web.Unsaved() ? 1 : 0;
}

}   // extern "C"

void WebHostInstall()
{
    // The runtime starts with every permission bit masked, which would make saved files unreadable.
    umask(022);
    SetHost(&WebHost);
    JsConnect();
}

bool WebHostOpenStore(std::string& name)
{
    char buffer[TextCapacity] = {};
    if (JsOpenStore(buffer, static_cast<int>(TextCapacity)) == 0)
        return false;
    name = buffer;
    return true;
}

void WebHostSetUnsavedTest(bool (*unsaved)())
{
    Web.Unsaved = unsaved;
}

void WebHostEnded(int code)
{
    JsEnded(code);
}
