// Helpers of the fuzz targets that run the editor: a private scratch folder, files, the edited document.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fuzz_targets.h"
#include "session/session.h"

namespace {

struct Workspace {
    std::filesystem::path Previous;   // the current directory before the workspace was entered
    std::filesystem::path Folder;     // the scratch folder
    std::string Text;                 // Folder as a string, with a trailing separator
};

// Null until the first call of FuzzWorkspace. The object is never deleted, so the exit handler and
// the returned reference can rely on it.
Workspace* TheWorkspace = nullptr;

// Goes back to the previous directory first, since some systems refuse to remove the current one.
// The error_code overloads keep a failure from throwing out of an exit handler.
void LeaveWorkspace()
{
    std::error_code ignored;
    std::filesystem::current_path(TheWorkspace->Previous, ignored);
    std::filesystem::remove_all(TheWorkspace->Folder, ignored);
}

}   // namespace

const std::string& FuzzWorkspace()
{
    if (TheWorkspace == nullptr) {
        TheWorkspace = new Workspace;
        // Must be read before the current directory changes below, or the exit handler would
        // return to the scratch folder.
        TheWorkspace->Previous = std::filesystem::current_path();
        std::random_device random;
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
        TheWorkspace->Folder = std::filesystem::temp_directory_path() / (std::string("nledit-fuzz-") + suffix);
        std::filesystem::create_directories(TheWorkspace->Folder);
        std::filesystem::current_path(TheWorkspace->Folder);
        // Appending an empty name adds the separator that lets WorkspacePath simply join the
        // strings.
        TheWorkspace->Text = (TheWorkspace->Folder / "").string();
        // Registered once, with the folder in place. std::abort skips exit handlers, so an aborted
        // run leaves its folder behind.
        std::atexit(LeaveWorkspace);
    }
    return TheWorkspace->Text;
}

std::string WorkspacePath(const std::string& name)
{
    return FuzzWorkspace() + name;
}

void WriteFuzzFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    FuzzCheck(static_cast<bool>(out), "cannot write the scratch file " + path);
}

std::vector<uint8_t> ReadFuzzFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that did not open yields an iterator already at its end, hence an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SaveLoadDifference()
{
    return EncodeParseDifference(Session().Document);
}
