// The emulated PC as one value: the state of every part of it, behind one current pointer, and
// its one reset.
//
// The machine's code reaches its state through Machine(). To add a piece of state to a part:
// add the field, with a comment, to that part's struct (VgaAdapter, FrameState, KeyboardState,
// MouseDriverState, ConsoleState, HostRunState); a new part gets its struct in its own header
// and a field here. It then starts with the machine and is reset with it. What the program keeps
// whatever the machine does (the host table, the window title, the error lines, the installed
// text-to-code function, the counts of signals) stays beside it, and so does the overlay that
// the hosts draw over the picture (overlay.h), whose version counts on across resets so that a
// host sees every change.
#pragma once

#include "machine/console.h"
#include "machine/frame.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/vga.h"

struct MachineState {
    VgaAdapter Vga;           // the VGA adapter: display memory, latches, registers
    FrameState Frame;         // the picture last given to the host
    KeyboardState Keyboard;   // the BIOS keyboard buffer
    MouseDriverState Mouse;   // the mouse driver
    ConsoleState Console;     // the console's pending I/O result
    HostRunState Host;        // the poll pacing, the quit request, the emergency hook
};

// The machine the program runs on. It never is null: it starts at a machine of the program's
// own, every field zero, as a PC before its power-on.
extern MachineState* CurrentMachine;

inline MachineState& Machine()
{
    return *CurrentMachine;
}

// What the machine has: the devices a host may lack.
struct MachineConfig {
    bool MousePresent = true;   // a mouse driver answers
};

// Makes the current machine a fresh one and powers it on: the VGA adapter and its memory at
// their power-on state, no picture given to the host and no overlay over it, an empty keyboard
// buffer, the mouse driver
// (present as config says) with its pointer hidden, no pending console result, no quit request,
// no emergency hook, the pacing afresh. The host table stays as it is.
void ResetMachine(const MachineConfig& config);
