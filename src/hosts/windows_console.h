// The Windows side of the SDL host: the parent's console and the session's end.
#pragma once
#include <string>

struct SDL_Window;

// A window program has no console of its own: started from cmd.exe or PowerShell it writes to
// theirs (through the wide console calls, "\n" unchanged, terminal sequences on); output sent to a
// file or a pipe stays there, in UTF-8.
void WindowsConsoleAttach();
// Gives the parent's console back its code page, and shows what WindowsKeepLine kept.
void WindowsConsoleRestore();
// True when standard output goes nowhere: started from Explorer, with no console and no file.
bool WindowsOutputLost();
// Keeps a line that would go nowhere, until the program ends: when it ends without having opened
// its window (the usage text, a refusal at start-up), the kept lines are shown in a message box.
void WindowsKeepLine(const std::string& utf8);
// The window opened: lines from now on are not kept.
void WindowsWindowOpened();
// When the user logs off or Windows shuts down, the window hears it before the process is ended:
// the unsaved work is written then (the emergency hook).
void WindowsWatchSessionEnd(SDL_Window* window);
