// The SDL host's key map: SDL's key events as the keyboard's host key events.
#pragma once
#include <SDL.h>

#include "machine/keyboard.h"

// F11 and Alt+Enter, which the editor never used, switch between the window and the full screen.
bool SdlIsFullscreenKey(const SDL_Keysym& keysym);
// The key event for the keyboard: a release, or the key pressed with its modifiers (and its
// letter, for a key that types one).
HostKeyEvent SdlKeyEvent(const SDL_KeyboardEvent& key);
// The keyboard's modifiers (ModShift | ModCtrl | ModAlt) of SDL's modifier state.
uint8_t SdlModifiers(uint16_t mod);
