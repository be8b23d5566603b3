// Keyboard with BIOS semantics: the 15-key buffer, extended keys, Ctrl+Break and host key translation.
#include "machine/keyboard.h"

#include <cctype>
#include <vector>

#include "machine/host.h"
#include "machine/machine.h"

namespace {

constexpr int BreakExitCode = 255;   // exit code of a program ended by Ctrl+Break

bool PutEntry(const KeyEntry& entry)
{
    KeyboardState& keyboard = Machine().Keyboard;
    if (keyboard.Count == KeyBufferSize)
        return false;
    keyboard.Buffer[(keyboard.Head + keyboard.Count) % KeyBufferSize] = entry;
    ++keyboard.Count;
    return true;
}

KeyEntry TakeEntry()
{
    KeyboardState& keyboard = Machine().Keyboard;
    KeyEntry entry = keyboard.Buffer[keyboard.Head];
    keyboard.Head = (keyboard.Head + 1) % KeyBufferSize;
    --keyboard.Count;
    return entry;
}

// Until the editor installs its character set: one byte, one character, ASCII typing itself.
std::vector<TypedChar> AsciiTextToCodes(std::string_view utf8)
{
    std::vector<TypedChar> chars;
    for (size_t i = 0; i < utf8.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(utf8[i]);
        chars.push_back({i, 1, b >= 32 && b <= 126 ? std::string(1, static_cast<char>(b)) : std::string()});
    }
    return chars;
}

TextToCodesFunction TextToCodesNow = AsciiTextToCodes;   // the installed text-to-code function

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
    {HostKey::Home, ScanHome, 119, 151},     {HostKey::Up, ScanUp, 141, 152},
    {HostKey::PageUp, ScanPageUp, 132, 153}, {HostKey::Left, ScanLeft, 115, 155},
    {HostKey::Right, ScanRight, 116, 157},   {HostKey::End, ScanEnd, 117, 159},
    {HostKey::Down, ScanDown, 145, 160},     {HostKey::PageDown, ScanPageDown, 118, 161},
    {HostKey::Insert, ScanInsert, 146, 162}, {HostKey::Delete, ScanDelete, 147, 163},
    {HostKey::F11, 133, 137, 139},           {HostKey::F12, 134, 138, 140},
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

}   // namespace

bool KeyWaiting()
{
    KeyboardState& keyboard = Machine().Keyboard;
    PollHost(keyboard.ScanPending || keyboard.Count > 0);
    return keyboard.ScanPending || keyboard.Count > 0;
}

bool KeyBuffered()
{
    KeyboardState& keyboard = Machine().Keyboard;
    return keyboard.ScanPending || keyboard.Count > 0;
}

uint8_t ReadKey()
{
    KeyboardState& keyboard = Machine().Keyboard;
    if (keyboard.ScanPending) {
        keyboard.ScanPending = false;
        return keyboard.PendingScan;
    }
    while (keyboard.Count == 0)
        PollHost();
    KeyEntry entry = TakeEntry();
    keyboard.ReadMods = entry.Mods;
    if (entry.Break)
        EndAbnormally(BreakExitCode);
    if (entry.Character == 0) {
        keyboard.ScanPending = true;
        keyboard.PendingScan = entry.Scan;
    }
    return entry.Character;
}

bool KeyboardPut(uint8_t character, uint8_t scan)
{
    KeyboardState& keyboard = Machine().Keyboard;
    return PutEntry(KeyEntry{character, scan, false, keyboard.PressMods});
}

void KeyboardPutBreak()
{
    KeyboardState& keyboard = Machine().Keyboard;
    // As the BIOS does: the waiting keys are flushed and the break takes the first place.
    keyboard.Head = 0;
    keyboard.Count = 0;
    PutEntry(KeyEntry{0, 0, true, 0});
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
    Machine().Keyboard = KeyboardState{};
}

void SetTextToCodes(TextToCodesFunction function)
{
    TextToCodesNow = function != nullptr ? function : AsciiTextToCodes;
}

std::vector<TypedChar> TextToCodes(std::string_view utf8)
{
    return TextToCodesNow(utf8);
}

void KeyboardSetModifiers(uint8_t mods)
{
    KeyboardState& keyboard = Machine().Keyboard;
    keyboard.Modifiers = mods;
}

uint8_t KeyboardModifiers()
{
    KeyboardState& keyboard = Machine().Keyboard;
    return keyboard.Modifiers;
}

uint8_t LastKeyModifiers()
{
    KeyboardState& keyboard = Machine().Keyboard;
    return keyboard.ReadMods;
}

void KeyboardHostEvent(const HostKeyEvent& event)
{
    KeyboardState& keyboard = Machine().Keyboard;
    // Text is typed without modifiers: a shifted letter is just its character.
    keyboard.PressMods = event.IsText ? 0 : event.Mods;
    struct Clear {
        ~Clear() { Machine().Keyboard.PressMods = 0; }
    } clear;
    if (!event.IsText)
        keyboard.Modifiers = event.Mods;
    if (event.IsText) {
        bool drop = keyboard.SuppressText;
        keyboard.SuppressText = false;
        if (drop)
            return;
        for (const TypedChar& typed : TextToCodes(event.Text))
            for (char code : typed.Codes)
                KeyboardPut(static_cast<uint8_t>(code), 0);
        return;
    }
    if (event.Released) {
        keyboard.SuppressText = false;
        return;
    }
    keyboard.SuppressText = KeyPress(event);
}
