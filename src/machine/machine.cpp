// The emulated PC as one value: the program's own machine, and its reset.
#include "machine/machine.h"

#include <memory>

#include "machine/overlay.h"

namespace {

MachineState ProgramMachine{};   // the machine the program starts on

}   // namespace

MachineState* CurrentMachine = &ProgramMachine;

void ResetMachine(const MachineConfig& config)
{
    // A fresh value, made in place: it holds the 256 KiB of video memory, too much for a
    // temporary on the stack.
    std::destroy_at(CurrentMachine);
    std::construct_at(CurrentMachine);
    VgaPowerOn();
    OverlayReset();
    Machine().Mouse.Installed = config.MousePresent;
    Machine().Mouse.ShowLevel = -1;
    // The quit signals that came are counted beside the machine, by the signal handlers.
    ClearQuitRequest();
}
