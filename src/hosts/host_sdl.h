// SDL host: a real window showing the emulated screen, with our own pointer.
#pragma once
#include <string>
#include <vector>

// Installs the SDL host (SDL itself starts when the program first asks for a device).
void SdlHostInstall();
// Releases the window and SDL before the program returns.
void SdlHostShutdown();
// Converts and uploads every row of the emulated screen and presents it at once, however recent
// the last present; for benchmarks.
void SdlHostPresentNow();
// The program's arguments after its name, in UTF-8.
std::vector<std::string> SdlHostArguments(int argc, char** argv);
// True when the program has no terminal to write to, as when a desktop menu or a file manager
// starts it: standard output is no terminal and the process has no controlling terminal (on
// Windows: standard output goes nowhere, as when Explorer starts it). Then the lines written before
// the window opens are also shown in a message box when the program ends without opening it.
bool SdlHostWithoutTerminal();
