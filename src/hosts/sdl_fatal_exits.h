// The SDL host's fatal-exit hooks: the ends that do not come back through the program (Xlib's
// error handlers, exit() called inside a library) write the unsaved work first.
#pragma once

// Before SDL starts: Xlib's protocol errors go to its default handler while the program runs, and
// are dropped once it has ended in order (nothing to do on Windows).
void SdlHookXlibErrors();
// Once the window is up: a lost display and every exit() run the emergency hook first. Hooked
// once per process (an exit handler cannot be taken back).
void SdlHookFatalPaths();
// The program has ended in order: Xlib errors from SDL's clean-up are dropped.
void SdlNoteEndedInOrder();
