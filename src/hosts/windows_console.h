// The Windows side of the SDL host: the parent's console, UTF-8 arguments, the session's end.
#pragma once
#include <string>
#include <vector>

struct SDL_Window;

// A window program has no console of its own: started from cmd.exe or PowerShell it writes to
// theirs (UTF-8, "\n" unchanged, terminal sequences on); output sent to a file or a pipe stays there.
void WindowsConsoleAttach();
// Gives the parent's console back its code page.
void WindowsConsoleRestore();
// The command line's arguments after the program name, in UTF-8.
std::vector<std::string> WindowsArguments();
// When the user logs off or Windows shuts down, the window hears it before the process is ended:
// the unsaved work is written then (the emergency hook).
void WindowsWatchSessionEnd(SDL_Window* window);
