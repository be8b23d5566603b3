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
// Runs the program on a document whose name comes from elsewhere than a command line (a web
// page's address): the same start-up with no command line read, so any name is a document's.
int RunProgramOnDocument(const std::string& fileName);
