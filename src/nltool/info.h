// The info command: what a file is and what it holds, and what the editor would make of it.
#pragma once
#include <string>

// Prints the description on the standard output; returns the exit code.
int Info(const std::string& name);
