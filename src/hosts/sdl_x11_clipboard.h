// The SDL host's clipboard on X11: the CLIPBOARD selection served by a window of our own on SDL's
// display, with the editor's text form of whole lines as a second type beside the UTF-8 text.
#pragma once
#include <SDL.h>

#include <string>

// The second type's name: whole lines in nltool's text form, with their attributes.
constexpr const char* LinesTargetName = "application/x-nledit-text";

// Starts serving on the display of window when SDL runs on X11; false (nothing started) under
// another video driver, where SDL's own clipboard keeps every copy.
bool X11ClipboardOpen(SDL_Window* window);
// Whether X11ClipboardOpen started: the calls below may be used.
bool X11ClipboardReady();
// Takes the CLIPBOARD selection with text (UTF-8) and, when lines is not empty, lines as the second
// type; false when the server would not give it to us.
bool X11ClipboardOffer(const std::string& text, const std::string& lines);
// While we own the selection: true, with what we offer; false when another program owns it.
bool X11ClipboardOwned(std::string& text, std::string& lines);
// The second type from the selection's owner, asked with a bounded wait and read up to a bounded
// size; empty when it has none (or does not answer in time).
std::string X11ClipboardLines();
// Gives the selection up and removes our window, before SDL closes the display.
void X11ClipboardClose();
