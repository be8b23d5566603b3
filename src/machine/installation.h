// Where an installation keeps its default font, seen from the folder of the running program.
#pragma once
#include <filesystem>
#include <vector>

// The places of the default font, in order: beside the program (a build folder, the Windows zip),
// then share/nledit beside the program's bin folder (an installation, wherever it was moved).
std::vector<std::filesystem::path> DefaultFontPlaces(const std::filesystem::path& programFolder);
