// Where an installation keeps its default font, seen from the folder of the running program.
#include "machine/installation.h"

std::vector<std::filesystem::path> DefaultFontPlaces(const std::filesystem::path& programFolder)
{
    return {programFolder / "FONT.", programFolder / ".." / "share" / "nledit" / "FONT."};
}
