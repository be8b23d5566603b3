// The emulated PC as a whole: one reset that puts every part of it in its power-on state.
#pragma once

// What the machine has: the devices a host may lack.
struct MachineConfig {
    bool MousePresent = true;   // a mouse driver answers
};

// Resets, in one place, every piece of state the machine keeps: the VGA adapter and its memory,
// the picture last given to the host and the overlay drawn over it, the BIOS keyboard buffer, the mouse driver (pointer hidden),
// the console's pending I/O result, and the host side's quit request, emergency hook and pacing.
// The host table stays as it is.
void ResetMachine(const MachineConfig& config);
