// Program start-up: command line, files, devices, main screen, then the main loop.
#pragma once
#include <string>
#include <vector>

extern const char* const VersionText;    // "V1.3 - 21/02/96"
extern const char* const AuthorCredit;   // the author credit of the usage banner
extern const char* const ExitCredit;     // the authors' short credit of the exit line

void ReadCommandLine(const std::vector<std::string>& args);
void CheckMouse();
void StartGraphics();
void StartDevices();
// Runs the whole program with args (args[0] is the first argument, not the program name)
// on the installed host and returns its exit code.
int RunProgram(const std::vector<std::string>& args);
