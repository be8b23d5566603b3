// Program start-up: command line, files, devices, main screen, then the main loop.
#pragma once
#include <string>
#include <vector>

void ReadCommandLine(const std::vector<std::string>& args);
void CheckMouse();
void StartGraphics();
void StartDevices();
// Runs the whole program with args (args[0] is the first argument, not the program name)
// on the installed host and returns its exit code.
int RunProgram(const std::vector<std::string>& args);
