// Keyboard with BIOS semantics: the 15-key buffer, extended keys, Ctrl+Break and host key translation.
#include "machine/keyboard.h"

#include <cctype>
#include <vector>

#include "machine/host.h"

namespace {

constexpr int BreakExitCode = 255;   // exit code of a program ended by Ctrl+Break

// One word of the BIOS buffer.
struct KeyEntry {
    uint8_t Character;   // character code, 0 for an extended key
    uint8_t Scan;        // scan code
    bool Break;          // Ctrl+Break rather than a key
};

struct KeyboardState {
    KeyEntry Buffer[KeyBufferSize];   // ring of waiting keys
    int Head;                         // index of the oldest waiting key
    int Count;                        // keys waiting, 0 to 15
    bool ScanPending;                 // ReadKey gave 0 for an extended key; its scan code is next
    uint8_t PendingScan;              // that scan code
    bool SuppressText;                // the latest key press was handled: drop the text that follows
};

KeyboardState Keyboard{};

bool PutEntry(const KeyEntry& entry)
{
    if (Keyboard.Count == KeyBufferSize)
        return false;
    Keyboard.Buffer[(Keyboard.Head + Keyboard.Count) % KeyBufferSize] = entry;
    ++Keyboard.Count;
    return true;
}

KeyEntry TakeEntry()
{
    KeyEntry entry = Keyboard.Buffer[Keyboard.Head];
    Keyboard.Head = (Keyboard.Head + 1) % KeyBufferSize;
    --Keyboard.Count;
    return entry;
}

// Code points 128 to 159 of the calculator character set, in code order.
constexpr uint32_t CalcHighCodePoints[32] = {
    0x2220, 0x0000, 0x2207, 0x221A, 0x222B, 0x03A3, 0x25B6, 0x03C0,   // 129 is x with overline
    0x2202, 0x2264, 0x2265, 0x2260, 0x03B1, 0x2192, 0x2190, 0x2193,
    0x2191, 0x03B3, 0x03B4, 0x03B5, 0x03B7, 0x03B8, 0x03BB, 0x03C1,
    0x03C3, 0x03C4, 0x03C9, 0x0394, 0x03A0, 0x03A9, 0x25A0, 0x221E,
};
constexpr uint8_t CalcXBar = 129;                 // x with a combining overline
constexpr uint32_t CombiningOverline = 0x0305;

// Decodes UTF-8; malformed bytes become U+FFFD, which has no calculator code.
std::vector<uint32_t> DecodeUtf8(const std::string& text)
{
    std::vector<uint32_t> points;
    size_t i = 0;
    while (i < text.size()) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        uint32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            uint8_t next = static_cast<uint8_t>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// BIOS scan codes of Alt with the letters a to z, and with the digits 1 to 9 and 0.
constexpr uint8_t AltLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr uint8_t AltDigitFirstScan = 120;   // Alt+1; Alt+0 is 129

// Which of Ctrl and Alt a key is pressed with; Ctrl and Alt together (AltGr) count as neither.
enum class Shift { None, Shifted, Ctrl, Alt };

Shift ShiftOf(uint8_t mods)
{
    bool ctrl = mods & ModCtrl, alt = mods & ModAlt;
    if (ctrl != alt)
        return ctrl ? Shift::Ctrl : Shift::Alt;
    return (mods & ModShift) != 0 ? Shift::Shifted : Shift::None;
}

// Scan codes of the extended keys as an enhanced keyboard's BIOS gives them, plain, with Ctrl and
// with Alt (Shift changes nothing), or 0 for keys that are not extended.
struct ExtendedCodes {
    HostKey Key;
    uint8_t Plain, Ctrl, Alt;
};
constexpr ExtendedCodes ExtendedKeys[] = {
    {HostKey::Home, ScanHome, 119, 151},    {HostKey::Up, ScanUp, 141, 152},
    {HostKey::PageUp, ScanPageUp, 132, 153}, {HostKey::Left, ScanLeft, 115, 155},
    {HostKey::Right, ScanRight, 116, 157},  {HostKey::End, ScanEnd, 117, 159},
    {HostKey::Down, ScanDown, 145, 160},    {HostKey::PageDown, ScanPageDown, 118, 161},
    {HostKey::Insert, ScanInsert, 146, 162}, {HostKey::Delete, ScanDelete, 147, 163},
    {HostKey::F11, 133, 137, 139},          {HostKey::F12, 134, 138, 140},
};

uint8_t ExtendedScan(HostKey key, Shift shift)
{
    if (key >= HostKey::F1 && key <= HostKey::F10) {
        // F1 to F10: 59 to 68, with Shift 84 to 93, with Ctrl 94 to 103, with Alt 104 to 113.
        int n = static_cast<int>(key) - static_cast<int>(HostKey::F1);
        int first = shift == Shift::Shifted ? 84 : shift == Shift::Ctrl ? 94 : shift == Shift::Alt ? 104 : 59;
        return static_cast<uint8_t>(first + n);
    }
    for (const ExtendedCodes& codes : ExtendedKeys)
        if (codes.Key == key) {
            if (shift == Shift::Shifted && (key == HostKey::F11 || key == HostKey::F12))
                return static_cast<uint8_t>(codes.Plain + 2);   // Shift+F11 135, Shift+F12 136
            return shift == Shift::Ctrl ? codes.Ctrl : shift == Shift::Alt ? codes.Alt : codes.Plain;
        }
    return 0;
}

// A letter or digit key pressed with Ctrl or Alt (not both: that is AltGr, which types text).
// Returns whether the press was taken.
bool CombinationKey(char letter, uint8_t mods)
{
    bool ctrl = mods & ModCtrl, alt = mods & ModAlt;
    if (ctrl == alt)
        return false;
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (ctrl) {
        // Ctrl+Shift+Z gives Ctrl+Y's code: both ask for a redo, and neither did anything before.
        if (lower == 'z' && (mods & ModShift) != 0)
            KeyboardPut(CtrlY, 0);
        else if (lower >= 'a' && lower <= 'z')
            KeyboardPut(static_cast<uint8_t>(lower - 'a' + 1), 0);
        return true;
    }
    if (lower >= 'a' && lower <= 'z')
        KeyboardPut(0, AltLetterScan[lower - 'a']);
    else if (lower >= '1' && lower <= '9')
        KeyboardPut(0, static_cast<uint8_t>(AltDigitFirstScan + (lower - '1')));
    else if (lower == '0')
        KeyboardPut(0, AltDigitFirstScan + 9);
    return true;
}

// A key press; returns whether it was taken (so the text that follows it is not typed again).
// The editing keys give the BIOS codes of their combinations: Ctrl+Backspace 127, Ctrl+Enter 10,
// Alt+Backspace, Alt+Enter, Alt+Esc and Shift/Ctrl/Alt+Tab an extended key.
bool KeyPress(const HostKeyEvent& event)
{
    const Shift shift = ShiftOf(event.Mods);
    const bool ctrl = shift == Shift::Ctrl, alt = shift == Shift::Alt;
    switch (event.Key) {
    case HostKey::Backspace: KeyboardPut(alt ? 0 : ctrl ? 127 : 8, 14); return true;
    case HostKey::Tab:
        if (shift == Shift::None)
            KeyboardPut(9, 15);
        else
            KeyboardPut(0, ctrl ? 148 : alt ? 165 : 15);
        return true;
    case HostKey::Enter: KeyboardPut(alt ? 0 : ctrl ? 10 : 13, 28); return true;
    case HostKey::KeypadEnter: KeyboardPut(alt ? 0 : ctrl ? 10 : 13, alt ? 166 : 224); return true;
    case HostKey::Escape: KeyboardPut(alt ? 0 : 27, 1); return true;
    case HostKey::Pause:
    case HostKey::ScrollLock:
        if (event.Mods & ModCtrl)
            KeyboardPutBreak();
        return true;
    case HostKey::Character: return CombinationKey(event.Letter, event.Mods);
    case HostKey::Insert:
        // Shift+Insert pastes as Ctrl+V does; Insert alone stays the extended key it was.
        if (shift != Shift::Shifted)
            break;
        KeyboardPut(CtrlV, ScanInsert);
        return true;
    case HostKey::Other: return false;
    default: break;
    }
    uint8_t scan = ExtendedScan(event.Key, shift);
    if (scan == 0)
        return false;
    KeyboardPut(0, scan);
    return true;
}

} // namespace

bool KeyWaiting()
{
    PollHost(Keyboard.ScanPending || Keyboard.Count > 0);
    return Keyboard.ScanPending || Keyboard.Count > 0;
}

bool KeyBuffered()
{
    return Keyboard.ScanPending || Keyboard.Count > 0;
}

uint8_t ReadKey()
{
    if (Keyboard.ScanPending) {
        Keyboard.ScanPending = false;
        return Keyboard.PendingScan;
    }
    while (Keyboard.Count == 0)
        PollHost();
    KeyEntry entry = TakeEntry();
    if (entry.Break)
        EndAbnormally(BreakExitCode);
    if (entry.Character == 0) {
        Keyboard.ScanPending = true;
        Keyboard.PendingScan = entry.Scan;
    }
    return entry.Character;
}

bool KeyboardPut(uint8_t character, uint8_t scan)
{
    return PutEntry(KeyEntry{character, scan, false});
}

void KeyboardPutBreak()
{
    // As the BIOS does: the waiting keys are flushed and the break takes the first place.
    Keyboard.Head = 0;
    Keyboard.Count = 0;
    PutEntry(KeyEntry{0, 0, true});
}

void KeyboardWheel(int notches)
{
    for (; notches > 0; --notches)
        KeyboardPut(0, ScanPageUp);
    for (; notches < 0; ++notches)
        KeyboardPut(0, ScanPageDown);
}

void KeyboardReset()
{
    Keyboard = KeyboardState{};
}

int CalcCodeFromCodePoint(uint32_t codePoint)
{
    if (codePoint >= 32 && codePoint <= 126)
        return static_cast<int>(codePoint);
    if (codePoint >= 0xA0 && codePoint <= 0xFF)
        return static_cast<int>(codePoint);
    if (codePoint == 0x2026)
        return 31;
    if (codePoint == 0x2592)
        return 127;
    for (int i = 0; i < 32; ++i)
        if (CalcHighCodePoints[i] != 0 && CalcHighCodePoints[i] == codePoint)
            return 128 + i;
    return -1;
}

std::string CalcCodesFromUtf8(const std::string& utf8)
{
    std::vector<uint32_t> points = DecodeUtf8(utf8);
    std::string codes;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i] == 'x' && i + 1 < points.size() && points[i + 1] == CombiningOverline) {
            codes.push_back(static_cast<char>(CalcXBar));
            ++i;
            continue;
        }
        int code = CalcCodeFromCodePoint(points[i]);
        if (code >= 0)
            codes.push_back(static_cast<char>(code));
    }
    return codes;
}

void KeyboardHostEvent(const HostKeyEvent& event)
{
    if (event.IsText) {
        bool drop = Keyboard.SuppressText;
        Keyboard.SuppressText = false;
        if (drop)
            return;
        for (char code : CalcCodesFromUtf8(event.Text))
            KeyboardPut(static_cast<uint8_t>(code), 0);
        return;
    }
    if (event.Released) {
        Keyboard.SuppressText = false;
        return;
    }
    Keyboard.SuppressText = KeyPress(event);
}
