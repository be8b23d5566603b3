// Mouse driver model (interrupt 33h functions 0 to 3) and the editor's wrapper over it.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/graph.h"
#include "platform/host.h"
#include "platform/vga.h"

MouseDriverState MouseDriver{};

namespace {

constexpr uint16_t DriverPresent = 0xFFFF;   // AX after function 0 when a driver answers
constexpr uint16_t DriverButtons = 2;        // BX after function 0: a two-button mouse
constexpr int16_t MaxPointerX = ScreenWidth - 1;
constexpr int16_t MaxPointerY = ScreenHeight - 1;

void ResetDriver(uint16_t& ax, uint16_t& bx)
{
    MouseDriver.ShowLevel = -1;
    MouseDriver.X = ScreenWidth / 2;
    MouseDriver.Y = ScreenHeight / 2;
    MouseDriver.Pressed = 0;
    ax = DriverPresent;
    bx = DriverButtons;
}

void ShowPointer()
{
    if (MouseDriver.ShowLevel < 0)
        ++MouseDriver.ShowLevel;
}

void HidePointer()
{
    if (MouseDriver.ShowLevel > INT16_MIN)
        --MouseDriver.ShowLevel;
}

void ReadPointer(uint16_t& bx, uint16_t& cx, uint16_t& dx)
{
    bx = MouseDriver.Held | MouseDriver.Pressed;
    MouseDriver.Pressed = 0;
    cx = static_cast<uint16_t>(MouseDriver.X);
    dx = static_cast<uint16_t>(MouseDriver.Y);
}

} // namespace

void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx)
{
    // With no driver behind the vector the registers come back unchanged: AX = 0 from function 0.
    if (!MouseDriver.Installed)
        return;
    switch (ax) {
    case 0: ResetDriver(ax, bx); break;
    case 1: ShowPointer(); break;
    case 2: HidePointer(); break;
    case 3: ReadPointer(bx, cx, dx); break;
    default: break;
    }
}

void MouseDriverMove(int x, int y)
{
    int16_t newX = static_cast<int16_t>(std::clamp(x, 0, int(MaxPointerX)));
    int16_t newY = static_cast<int16_t>(std::clamp(y, 0, int(MaxPointerY)));
    if (newX == MouseDriver.X && newY == MouseDriver.Y)
        return;
    MouseDriver.X = newX;
    MouseDriver.Y = newY;
}

void MouseDriverButton(int bit, bool down)
{
    if (bit < 0 || bit > 2)
        return;
    uint16_t mask = static_cast<uint16_t>(1u << bit);
    if (down) {
        MouseDriver.Held |= mask;
        MouseDriver.Pressed |= mask;
    } else {
        MouseDriver.Held &= static_cast<uint16_t>(~mask);
    }
}

bool MousePointerVisible()
{
    return MouseDriver.Installed && MouseDriver.ShowLevel == 0;
}

bool MouseReset()
{
    MouseDriver.Installed = Host().DetectMouse();
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    return ax == DriverPresent;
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

void MouseRead(int16_t& x, int16_t& y, uint8_t& button)
{
    // A button held down is input still acting: the loops repeat it without waiting.
    PollHost(MouseDriver.Held != 0);
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(dx);
    if (GetMaxX() == 319)
        x = static_cast<int16_t>(x / 2);
    switch (bx) {
    case 0: button = ButtonNone; break;
    case 1: button = ButtonLeft; break;
    case 2: button = ButtonRight; break;
    case 3: button = ButtonBoth; break;
    default: break;   // the middle button, or a combination with it: the caller's code stays
    }
}

void MousePauseWhileHeld(uint16_t ms)
{
    const uint64_t end = Host().TicksUs() + uint64_t(ms) * 1000;
    while (MouseDriver.Held != 0) {
        const uint64_t now = Host().TicksUs();
        if (now >= end)
            break;
        Host().Sleep(static_cast<uint32_t>((end - now + 999) / 1000));
    }
}
