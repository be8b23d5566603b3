// Where a document's picture takes its font from when none is given.
#include "nltool/bundled_font.h"

#include <filesystem>

namespace {

std::filesystem::path ProgramFolder;  // the folder of the running program, when known

} // namespace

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
    for (const std::filesystem::path& path :
         {std::filesystem::path("FONT."), ProgramFolder / "FONT.", std::filesystem::path(NLTOOL_INSTALLED_FONT)})
        if (!path.empty() && std::filesystem::is_regular_file(path, error))
            return path.string();
    return {};
}
