// The Windows side of the SDL host's console: the parent's console, UTF-8 arguments.
#pragma once
#include <string>
#include <vector>

// A window program has no console of its own: started from cmd.exe or PowerShell it writes to
// theirs (UTF-8, "\n" unchanged, terminal sequences on); output sent to a file or a pipe stays there.
void WindowsConsoleAttach();
// Gives the parent's console back its code page.
void WindowsConsoleRestore();
// The command line's arguments after the program name, in UTF-8.
std::vector<std::string> WindowsArguments();
