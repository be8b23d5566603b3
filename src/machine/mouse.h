// Mouse driver model (interrupt 33h, functions 0 to 3).
#pragma once
#include <cstdint>

constexpr uint16_t MouseDriverPresent = 0xFFFF;   // AX after function 0 when a driver answers

// The driver's state, a part of the machine's value (machine.h).
struct MouseDriverState {
    bool Installed;           // a pointing device answers function 0
    int16_t X, Y;             // pointer position in screen pixels, kept within 0..639 and 0..479
    uint16_t Held;            // buttons down now: bit 0 left, bit 1 right, bit 2 middle
    uint16_t Pressed;         // buttons pressed since the last function 3 call, so quick clicks are seen
    int16_t PressX, PressY;   // where the first of those presses was made, which function 3 reports
    int16_t ShowLevel;        // 0 = pointer visible; each hide subtracts 1, each show adds 1 up to 0
};

// Interrupt 33h with AX = function number; results come back in the registers.
void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);

// Host side: pointer motion (clamped to the screen) and button changes.
void MouseDriverMove(int x, int y);
void MouseDriverButton(int bit, bool down);
bool MousePointerVisible();
// Where the pointer is, in screen pixels, for a host that draws it.
struct PointerPosition {
    int16_t X, Y;   // within 0..639 and 0..479
};
PointerPosition MousePointerPosition();
