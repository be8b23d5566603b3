// Helpers of the fuzz targets that run the editor: a private scratch folder, files, the edited document.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "format_checks.h"

// The process's own scratch folder, made the current directory on first use and removed at exit.
const std::string& FuzzWorkspace();
std::string WorkspacePath(const std::string& name);

void WriteFuzzFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFuzzFile(const std::string& path);   // empty when missing

// The same for the document being edited, which it leaves as it is.
std::string SaveLoadDifference();
