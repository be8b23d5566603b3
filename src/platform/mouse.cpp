// Placeholder until this unit is written.
#include "platform/mouse.h"

MouseDriverState MouseDriver{};
void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {}
void MouseDriverMove(int x, int y) {}
void MouseDriverButton(int bit, bool down) {}
bool MousePointerVisible() { return {}; }
bool MouseReset() { return {}; }
void MouseShow() {}
void MouseHide() {}
void MouseRead(int16_t& x, int16_t& y, uint8_t& button) {}
