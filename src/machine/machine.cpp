// The emulated PC as a whole: its one reset.
#include "machine/machine.h"

#include "machine/console.h"
#include "machine/frame.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/overlay.h"
#include "machine/vga.h"

void ResetMachine(const MachineConfig& config)
{
    VgaPowerOn();
    FrameForget();
    OverlayReset();
    KeyboardReset();
    MouseDriver = MouseDriverState{};
    MouseDriver.Installed = config.MousePresent;
    MouseDriver.ShowLevel = -1;
    ConsoleIoResult();   // reading the result clears it
    ClearQuitRequest();
    SetEmergencyHook(nullptr);
    ResetHostPacing();
}
