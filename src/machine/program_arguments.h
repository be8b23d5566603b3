// The program's command-line arguments in UTF-8, on Windows too.
#pragma once
#include <string>
#include <vector>

// The arguments after the program's name. On Windows the C run-time's argv is in the ANSI code
// page, which cannot hold every file name: they come from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);
