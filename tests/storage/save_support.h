// Test support for saving: the screen as the main loop leaves it, and a save whose dialog is answered.
#pragma once
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "session/mouse_wrapper.h"

// Graphics on and the pointer shown, as when a menu button is clicked.
inline void PrepareScreenForSave()
{
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    MouseReset();
    MouseShow();
}

// Saves, closing the dialog with a click on its " Suite" button; the result, or -1 if the
// dialog stayed open.
inline int SaveAndClose(bool (*save)())
{
    ScriptClick(120, 72);
    try {
        return save() ? 1 : 0;
    } catch (const ScriptExhausted&) {
        return -1;
    }
}
