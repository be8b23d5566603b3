// The SDL host's fatal-exit hooks: Xlib's error handlers and an exit handler, each writing the
// emergency copies before the process ends.
#include "hosts/sdl_fatal_exits.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "machine/host.h"

namespace {

bool FatalPathsHooked = false;   // the emergency copies are hooked into exit() and Xlib's fatal path

#ifndef _WIN32
// SDL wakes its event wait with messages to the window sent on a second connection of its own.
// One that the server takes after the window is destroyed (the two connections race) comes back
// as a BadWindow error when SDL closes that connection at the very end, and Xlib's default
// handler would then turn the orderly end into exit code 1. SDL puts back the handler that it
// found at start-up just before that, so ours is set before SDL starts: it hands every error to
// Xlib's default handler (which reports it and ends the program, the emergency copies first),
// except once the program has ended in order, when nothing is left to keep.
using XlibErrorHandler = int (*)(void* display, void* error);
using XlibSetErrorHandler = XlibErrorHandler (*)(XlibErrorHandler handler);
XlibErrorHandler DefaultErrorHandler = nullptr;   // Xlib's own, called while the program runs
bool EndedInOrder = false;                        // the program has ended: errors are dropped

int OnXlibError(void* display, void* error)
{
    if (EndedInOrder || !DefaultErrorHandler)
        return 0;
    return DefaultErrorHandler(display, error);
}

void HookErrors()
{
    if (DefaultErrorHandler)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY);   // kept: SDL's x11 driver takes the same one
    if (!xlib)
        return;
    auto setHandler = reinterpret_cast<XlibSetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler)
        DefaultErrorHandler = setHandler(OnXlibError);
}
// Xlib ends the process with exit() when its connection to the X server breaks (the server ended,
// the network went) and, by its default error handler, on a protocol error such as the BadWindow
// that follows another client destroying our window. SDL loads Xlib itself, so its handler setter
// is taken from the library already loaded; Display* is opaque here.
using XlibIoErrorHandler = int (*)(void* display);
using XlibSetIoErrorHandler = XlibIoErrorHandler (*)(XlibIoErrorHandler handler);
XlibIoErrorHandler PreviousIoErrorHandler = nullptr;   // the handler before ours, called after it

int OnDisplayLost(void* display)
{
    Host().ErrorLine("nledit: the connection to the display is lost");
    RunEmergencyHook();
    // The previous handler (Xlib's, or SDL's before it) reports the error and ends the process.
    return PreviousIoErrorHandler ? PreviousIoErrorHandler(display) : 0;
}

// A function of the Xlib that SDL loaded for its x11 driver, or null under another driver.
void* LoadedXlibFunction(const char* name)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11")
        return nullptr;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return nullptr;
    void* function = dlsym(xlib, name);
    dlclose(xlib);   // SDL keeps its own reference: the library stays loaded
    return function;
}

void HookXlibFatalPath()
{
    auto setHandler = reinterpret_cast<XlibSetIoErrorHandler>(LoadedXlibFunction("XSetIOErrorHandler"));
    if (setHandler)
        PreviousIoErrorHandler = setHandler(OnDisplayLost);
}

#endif

void RunEmergencyHookAtExit()
{
    RunEmergencyHook();
}

}   // namespace

void SdlHookXlibErrors()
{
#ifndef _WIN32
    HookErrors();
#endif
}

void SdlNoteEndedInOrder()
{
#ifndef _WIN32
    EndedInOrder = true;
#endif
}

// Every end that leaves through exit() (Xlib's error handlers, a library giving up) first writes
// the unsaved work. The exit handler is registered after the window's libraries have loaded, so
// that it runs before their own clean-up.
void SdlHookFatalPaths()
{
    if (FatalPathsHooked)
        return;
    FatalPathsHooked = true;
#ifndef _WIN32
    HookXlibFatalPath();
#endif
    std::atexit(RunEmergencyHookAtExit);
}
