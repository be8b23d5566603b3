// Mouse driver model (interrupt 33h, functions 0 to 3) and the editor's mouse wrapper.
#pragma once
#include <cstdint>

constexpr uint8_t ButtonLeft = 0;
constexpr uint8_t ButtonRight = 1;
constexpr uint8_t ButtonNone = 2;
constexpr uint8_t ButtonBoth = 3;

// What a polling loop keeps between polls.
struct MouseState {
    int16_t X = 0;                 // pointer x, screen pixels
    int16_t Y = 0;                 // pointer y, screen pixels
    uint8_t Button = ButtonNone;   // button code of the latest poll
};

struct MouseDriverState {
    bool Installed;     // a pointing device answers function 0
    int16_t X, Y;       // pointer position in screen pixels, kept within 0..639 and 0..479
    uint16_t Held;      // buttons down now: bit 0 left, bit 1 right, bit 2 middle
    uint16_t Pressed;   // buttons pressed since the last function 3 call, so quick clicks are seen
    int16_t ShowLevel;  // 0 = pointer visible; each hide subtracts 1, each show adds 1 up to 0
};

extern MouseDriverState MouseDriver;

// Interrupt 33h with AX = function number; results come back in the registers.
void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);

// Host side: pointer motion (clamped to the screen) and button changes.
void MouseDriverMove(int x, int y);
void MouseDriverButton(int bit, bool down);
bool MousePointerVisible();

// The editor's wrapper.
bool MouseReset();
void MouseShow();
void MouseHide();
void MouseRead(int16_t& x, int16_t& y, uint8_t& button);
// Waits up to ms while a button is down: a held button is paced as by a plain delay, and the
// pause ends as soon as every button is up, so that the input after a quick click waits for nothing.
void MousePauseWhileHeld(uint16_t ms);
