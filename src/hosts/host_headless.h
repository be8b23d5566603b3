// Headless host for tests: scripted input, a virtual clock and a readable framebuffer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "machine/keyboard.h"

struct HeadlessConfig {
    bool MousePresent = true;     // function 0 finds a driver
    bool DisplayPresent = true;   // DetectGraph finds a VGA
    bool DisplayOpens = true;     // InitGraph succeeds
    bool ConsoleFails = false;    // every console line fails to be written (a full disk)
};

// Installs the headless host with fresh VGA, keyboard, mouse, console and clock state.
void HeadlessStart(const HeadlessConfig& config = HeadlessConfig{});

// Script steps, taken one per poll of the keyboard or the mouse, in order.
void ScriptKey(uint8_t character);               // a key with a character code
void ScriptExtendedKey(uint8_t scan);            // a key without one: 0, then the scan code
void ScriptText(const std::string& utf8);        // typed text, one step per character
void ScriptHostKey(const HostKeyEvent& event);   // one host key event (press, release or text)
void ScriptBreak();                              // Ctrl+Break
void ScriptModifiers(uint8_t mods);              // the modifiers held from now on (for Shift+click)
void ScriptMouseMove(int x, int y);
void ScriptMouseButton(int bit, bool down);         // bit 0 left, 1 right, 2 middle
void ScriptClick(int x, int y, int bit = 0);        // move, press, release: three steps
void ScriptQuickClick(int x, int y, int bit = 0);   // move, then press and release within one poll: two steps
void ScriptIdle(int polls);                         // polls that bring nothing
void ScriptWheel(int notches);                      // wheel notches, up when positive
void ScriptQuitRequest();                           // the window's close
void ScriptQuitSignal();                            // SIGHUP, SIGINT or SIGTERM
void ScriptEndSignal();                             // SIGQUIT
// Thrown by the next poll once the script is used up; ends a run that would never return.
struct ScriptExhausted {};

// Each poll moves the virtual clock on by this much, plus the wait it asked for when it brought nothing.
// Every poll takes its step, also one that the pacing lets skip taking events.
constexpr uint64_t HeadlessPollUs = 50;

// A function called at every poll, before the poll takes its step; HeadlessStart removes it.
void SetHeadlessPollHook(void (*hook)());

size_t ScriptStepsLeft();
uint64_t HeadlessClockMs();
std::vector<std::string> HeadlessConsole();   // every console line so far, code page 437 bytes
int HeadlessConsoleClears();
std::vector<std::string> HeadlessErrors();            // lines for standard error
void HeadlessSetClipboard(const std::string& utf8);   // what the clipboard holds from now on (text alone)
// The clipboard holds text and, as its second type, lines in nltool's text form (another
// nledit's copy of whole lines).
void HeadlessSetClipboardLines(const std::string& utf8, const std::string& lines);
std::string HeadlessClipboardLines();        // the second type's lines, empty when the clipboard holds none
std::vector<std::string> HeadlessTitles();   // every window title given to the host, in order
// A file the host was told of as saved, with the bytes it was told of.
struct HeadlessSavedFile {
    std::string Name;             // the name as the saver gave it
    std::vector<uint8_t> Bytes;   // the bytes written
};
std::vector<HeadlessSavedFile> HeadlessSavedFiles();   // every save so far, in order
uint8_t FramePixel(int x, int y);                      // colour index of the emulated screen
bool SaveFramePpm(const std::string& path);            // the screen as an image, for debugging
