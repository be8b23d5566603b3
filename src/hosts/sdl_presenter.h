// The SDL host's presenter: the window's renderer and texture, which show the emulated screen and
// the pointer over it, at most 60 times a second and only what changed.
#pragma once
#include <SDL.h>

#include <cstdint>

// The clock the frame interval is measured on (the host's clock too), microseconds.
uint64_t SdlNowUs();

// Makes the renderer and the screen's texture of the window; false (with nothing made) when SDL
// cannot. The first present then waits for the next poll, so that it shows the drawn main screen
// rather than the cleared one, without a frame interval's delay; it uploads every row.
bool PresenterOpen(SDL_Window* window);
// Releases the renderer and the texture, before the window goes.
void PresenterClose();
// Whole-number scales while the window holds the whole screen; below 640 x 480 in either
// direction the screen is scaled down to fit, smoothly so that the text stays readable.
void PresenterFit();
// The window needs repainting whatever changed (shown, restored, exposed).
void PresenterExpose();
// Presents when something that shows changed and the last present is at least a frame old.
void PresentIfDue();
// Milliseconds until a pending present may happen, or -1 when none is pending.
int MsUntilPresent();
// Converts and uploads every row and presents at once, however recent the last present.
void PresentNow();
