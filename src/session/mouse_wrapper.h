// The editor's mouse wrapper over interrupt 33h: reset, show, hide and read with a button code.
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

bool MouseReset();
void MouseShow();
void MouseHide();
void MouseRead(int16_t& x, int16_t& y, uint8_t& button);
// Waits up to ms while a button is down: a held button is paced as by a plain delay, and the
// pause ends as soon as every button is up, so that the input after a quick click waits for nothing.
// held, when given, is called with the pointer's place each time the wait ends while the button
// is still down (input came, or the time is up), so that what follows the pointer follows it
// within the pause too.
void MousePauseWhileHeld(uint16_t ms, void (*held)(int16_t x, int16_t y) = nullptr);
