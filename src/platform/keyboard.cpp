// Placeholder until this unit is written.
#include "platform/keyboard.h"

bool KeyWaiting() { return {}; }
uint8_t ReadKey() { return {}; }
bool KeyboardPut(uint8_t character, uint8_t scan);   // false when the buffer is full void KeyboardPutBreak();                               // Ctrl+Break, acted on when read void KeyboardReset() { return {}; }
int CalcCodeFromCodePoint(uint32_t codePoint) { return {}; }
void KeyboardHostEvent(const HostKeyEvent& event) {}
