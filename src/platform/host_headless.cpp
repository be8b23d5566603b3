// Placeholder until this unit is written.
#include "platform/host_headless.h"

void HeadlessStart(const HeadlessConfig& config) {}
void ScriptKey(uint8_t character);           // a key with a character code void ScriptExtendedKey(uint8_t scan);         // a key without one: 0, then the scan code void ScriptText(const std::string& utf8);     // typed text, one step per character void ScriptHostKey(const HostKeyEvent& event) {}
void ScriptBreak();                           // Ctrl+Break void ScriptMouseMove(int x, int y) {}
void ScriptMouseButton(int bit, bool down);  // bit 0 left, 1 right, 2 middle void ScriptClick(int x, int y, int bit); // move, press, release: three steps void ScriptIdle(int polls);                  // polls that bring nothing void ScriptQuitRequest() {}
size_t ScriptStepsLeft() { return {}; }
uint64_t HeadlessClockMs() { return {}; }
std::vector<std::string> HeadlessConsole();   // every console line so far, code page 437 bytes int HeadlessConsoleClears() { return {}; }
