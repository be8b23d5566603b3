// Mouse driver model (interrupt 33h functions 0 to 3).
#include "machine/mouse.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/machine.h"
#include "machine/vga.h"

namespace {

constexpr uint16_t DriverButtons = 2;   // BX after function 0: a two-button mouse
constexpr int16_t MaxPointerX = ScreenWidth - 1;
constexpr int16_t MaxPointerY = ScreenHeight - 1;

void ResetDriver(uint16_t& ax, uint16_t& bx)
{
    MouseDriverState& mouse = Machine().Mouse;
    mouse.ShowLevel = -1;
    mouse.X = ScreenWidth / 2;
    mouse.Y = ScreenHeight / 2;
    mouse.Pressed = 0;
    ax = MouseDriverPresent;
    bx = DriverButtons;
}

void ShowPointer()
{
    MouseDriverState& mouse = Machine().Mouse;
    if (mouse.ShowLevel < 0)
        ++mouse.ShowLevel;
}

void HidePointer()
{
    MouseDriverState& mouse = Machine().Mouse;
    if (mouse.ShowLevel > INT16_MIN)
        --mouse.ShowLevel;
}

void ReadPointer(uint16_t& bx, uint16_t& cx, uint16_t& dx)
{
    MouseDriverState& mouse = Machine().Mouse;
    // A press that no call has reported yet is reported where it was made: a host that hands over
    // a click and the motion after it at once (a loaded machine) does not move the click.
    const bool pressWaits = mouse.Pressed != 0;
    bx = mouse.Held | mouse.Pressed;
    mouse.Pressed = 0;
    cx = static_cast<uint16_t>(pressWaits ? mouse.PressX : mouse.X);
    dx = static_cast<uint16_t>(pressWaits ? mouse.PressY : mouse.Y);
}

}   // namespace

void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx)
{
    MouseDriverState& mouse = Machine().Mouse;
    // With no driver behind the vector the registers come back unchanged: AX = 0 from function 0.
    if (!mouse.Installed)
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
    MouseDriverState& mouse = Machine().Mouse;
    int16_t newX = static_cast<int16_t>(std::clamp(x, 0, int(MaxPointerX)));
    int16_t newY = static_cast<int16_t>(std::clamp(y, 0, int(MaxPointerY)));
    if (newX == mouse.X && newY == mouse.Y)
        return;
    mouse.X = newX;
    mouse.Y = newY;
}

void MouseDriverButton(int bit, bool down)
{
    MouseDriverState& mouse = Machine().Mouse;
    if (bit < 0 || bit > 2)
        return;
    uint16_t mask = static_cast<uint16_t>(1u << bit);
    if (down) {
        if (mouse.Pressed == 0) {
            mouse.PressX = mouse.X;
            mouse.PressY = mouse.Y;
        }
        mouse.Held |= mask;
        mouse.Pressed |= mask;
    } else {
        mouse.Held &= static_cast<uint16_t>(~mask);
    }
}

PointerPosition MousePointerPosition()
{
    MouseDriverState& mouse = Machine().Mouse;
    return {mouse.X, mouse.Y};
}

bool MousePointerVisible()
{
    MouseDriverState& mouse = Machine().Mouse;
    return mouse.Installed && mouse.ShowLevel == 0;
}
