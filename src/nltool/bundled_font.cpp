// Where a document's picture takes its font from when none is given.
#include "nltool/bundled_font.h"

#include <filesystem>
#include <vector>

#include "machine/installation.h"

namespace {

std::filesystem::path ProgramFolder;   // the folder of the running program, when known

}   // namespace

void SetProgramPath(const std::string& argv0)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    if (error)
        path = std::filesystem::absolute(argv0, error);
    ProgramFolder = error ? std::filesystem::path() : path.parent_path();
}

std::string FindBundledFont()
{
    std::error_code error;
    std::vector<std::filesystem::path> places = {"FONT."};   // the user's own, as the editor takes it
    for (const std::filesystem::path& place : DefaultFontPlaces(ProgramFolder))
        places.push_back(place);
    places.push_back(NLTOOL_INSTALLED_FONT);   // the installation it was built for
    for (const std::filesystem::path& path : places)
        if (std::filesystem::is_regular_file(path, error))
            return path.string();
    return {};
}
