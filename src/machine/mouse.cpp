// Mouse driver model (interrupt 33h functions 0 to 3).
#include "machine/mouse.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/vga.h"

MouseDriverState MouseDriver{};

namespace {

constexpr uint16_t DriverButtons = 2;   // BX after function 0: a two-button mouse
constexpr int16_t MaxPointerX = ScreenWidth - 1;
constexpr int16_t MaxPointerY = ScreenHeight - 1;

void ResetDriver(uint16_t& ax, uint16_t& bx)
{
    MouseDriver.ShowLevel = -1;
    MouseDriver.X = ScreenWidth / 2;
    MouseDriver.Y = ScreenHeight / 2;
    MouseDriver.Pressed = 0;
    ax = MouseDriverPresent;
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

}   // namespace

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

PointerPosition MousePointerPosition()
{
    return {MouseDriver.X, MouseDriver.Y};
}

bool MousePointerVisible()
{
    return MouseDriver.Installed && MouseDriver.ShowLevel == 0;
}
