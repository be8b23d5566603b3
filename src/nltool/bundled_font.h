// Where a document's picture takes its font from when none is given.
#pragma once
#include <string>

// Remembers the program's own path, beside which a build keeps its font.
void SetProgramPath(const std::string& argv0);
// "FONT." of the current folder, else the one beside the program (a build), else the installed
// one; empty when there is none.
std::string FindBundledFont();
