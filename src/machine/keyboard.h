// Keyboard with BIOS semantics: a 15-key buffer of character and scan codes.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr int KeyBufferSize = 15;   // keys the BIOS buffer holds

// One word of the BIOS buffer.
struct KeyEntry {
    uint8_t Character;   // character code, 0 for an extended key
    uint8_t Scan;        // scan code
    bool Break;          // Ctrl+Break rather than a key
    uint8_t Mods;        // ModShift | ModCtrl | ModAlt held when the key was pressed
};

// The keyboard's state, a part of the machine's value (machine.h).
struct KeyboardState {
    KeyEntry Buffer[KeyBufferSize];   // ring of waiting keys
    int Head;                         // index of the oldest waiting key
    int Count;                        // keys waiting, 0 to 15
    bool ScanPending;                 // ReadKey gave 0 for an extended key; its scan code is next
    uint8_t PendingScan;              // that scan code
    bool SuppressText;                // the latest key press was handled: drop the text that follows
    uint8_t Modifiers;                // the shift state the host reported last, as the BIOS keeps it
    uint8_t PressMods;                // the modifiers of the host event being translated
    uint8_t ReadMods;                 // the modifiers of the key ReadKey gave last
};

// BIOS scan codes of the extended keys in use.
constexpr uint8_t ScanHome = 71, ScanUp = 72, ScanPageUp = 73, ScanLeft = 75, ScanRight = 77, ScanEnd = 79,
                  ScanDown = 80, ScanPageDown = 81, ScanInsert = 82, ScanDelete = 83;

// Ctrl+letter codes of the desktop commands; the original editor did nothing with them.
constexpr uint8_t CtrlA = 1, CtrlC = 3, CtrlF = 6, CtrlG = 7, CtrlQ = 17, CtrlR = 18, CtrlS = 19, CtrlV = 22,
                  CtrlX = 24, CtrlY = 25, CtrlZ = 26;
constexpr uint8_t KeyEscape = 27;   // Esc
// Scan codes of the extended keys of the desktop commands: F3, Shift+F3 and Ctrl+Insert.
constexpr uint8_t ScanF3 = 61, ScanShiftF3 = 86, ScanCtrlInsert = 146;

bool KeyWaiting();
// The modifiers (ModShift | ModCtrl | ModAlt) held when the key that ReadKey gave last was
// pressed, for both halves of an extended key: the BIOS gives Shift+arrow the arrow's code.
uint8_t LastKeyModifiers();
// The modifiers held now, as the host reported them last (the BIOS's shift state), for clicks.
uint8_t KeyboardModifiers();
// Whether a key waits, without taking input from the host first (for loops that poll it otherwise).
bool KeyBuffered();
uint8_t ReadKey();

// Host side. A key with character code 0 is an extended key; the scan code follows it.
bool KeyboardPut(uint8_t character, uint8_t scan);   // false when the buffer is full
void KeyboardPutBreak();                             // Ctrl+Break, acted on when read
void KeyboardReset();
// The host's report of the modifiers held now; key events report theirs themselves.
void KeyboardSetModifiers(uint8_t mods);
// Wheel notches, up when positive: each is a Page Up (or Page Down) key.
void KeyboardWheel(int notches);

// One character of typed text: where its bytes lie in the text and the codes it types.
struct TypedChar {
    size_t Offset;       // its first byte in the text
    size_t Length;       // how many bytes it takes
    std::string Codes;   // the character codes it types, in order; none when it types nothing
};
// Turns typed UTF-8 text into characters and their codes. The editor installs the one of its
// character set; until then each byte is a character and only printable ASCII types itself.
using TextToCodesFunction = std::vector<TypedChar> (*)(std::string_view utf8);
void SetTextToCodes(TextToCodesFunction function);
std::vector<TypedChar> TextToCodes(std::string_view utf8);

// Host-neutral key events, translated to BIOS keys. The host maps its own key codes to HostKey.
enum class HostKey : uint8_t {
    Other,
    Character,
    Backspace,
    Tab,
    Enter,
    KeypadEnter,
    Escape,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Pause,
    ScrollLock
};
constexpr uint8_t ModShift = 1, ModCtrl = 2, ModAlt = 4;
struct HostKeyEvent {
    bool IsText = false;   // a text event (typed characters) rather than a key press
    HostKey Key = HostKey::Other;
    char Letter = 0;         // for HostKey::Character: the unshifted key letter or digit
    uint8_t Mods = 0;        // ModShift | ModCtrl | ModAlt
    std::string Text;        // UTF-8, for text events
    bool Released = false;   // a key release: delivers nothing, ends what the press began
};
// A press that gave a key (or was taken as a combination that gives none, such as Alt+X or
// Ctrl+1) drops the text event that directly follows it, which the host sends for the same press.
// Any other key event in between, a release included, ends that: later text is taken.
void KeyboardHostEvent(const HostKeyEvent& event);
