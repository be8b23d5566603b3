// The editor's mouse wrapper: the driver's functions 0 to 3 as the editor calls them.
#include "session/mouse_wrapper.h"

#include "graphics/graph.h"
#include "machine/host.h"
#include "machine/mouse.h"
#include "machine/machine.h"

bool MouseReset()
{
    Machine().Mouse.Installed = Host().DetectMouse();
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    return ax == MouseDriverPresent;
}

void MouseShow()
{
    uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
}

void MouseHide()
{
    uint16_t ax = 2, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
}

namespace {

// The driver's function 3: the pointer's place, in the graphics mode's pixels, and the buttons.
uint16_t PointerNow(int16_t& x, int16_t& y)
{
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(dx);
    if (GetMaxX() == 319)
        x = static_cast<int16_t>(x / 2);
    return bx;
}

}   // namespace

void MouseRead(int16_t& x, int16_t& y, uint8_t& button)
{
    // A button held down is input still acting: the loops repeat it without waiting. So is a
    // press not read yet: a quick click that reached the driver between two polls (in the
    // browser, while a file's flush to the store let the page run) is read now, where the
    // pointer was, not after the next idle wait.
    const MouseDriverState& driver = Machine().Mouse;
    PollHost((driver.Held | driver.Pressed) != 0);
    const uint16_t bx = PointerNow(x, y);
    switch (bx) {
    case 0: button = ButtonNone; break;
    case 1: button = ButtonLeft; break;
    case 2: button = ButtonRight; break;
    case 3: button = ButtonBoth; break;
    default: break;   // the middle button, or a combination with it: the caller's code stays
    }
}

void MousePauseWhileHeld(uint16_t ms, void (*held)(int16_t x, int16_t y))
{
    const uint64_t end = Host().TicksUs() + uint64_t(ms) * 1000;
    while (Machine().Mouse.Held != 0) {
        const uint64_t now = Host().TicksUs();
        if (now >= end)
            break;
        Host().Sleep(static_cast<uint32_t>((end - now + 999) / 1000));
        int16_t x = 0, y = 0;
        if (held && PointerNow(x, y) != 0)
            held(x, y);
    }
}
