// Test support for whole-program runs: a scratch folder holding FONT., and a run that ends with the script.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "session/session.h"
#include "shell/startup.h"
#include "storage/document_file.h"
#include "support/text_lines.h"

// A fresh scratch folder that becomes the current directory for the test's lifetime.
class ScratchFolder {
public:
    explicit ScratchFolder(bool withFont = true)
    {
        old_ = std::filesystem::current_path();
        path_ = std::filesystem::temp_directory_path() /
                ("nledit-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        if (withFont)
            std::filesystem::copy_file(std::string(NLEDIT_BINARY_DIR) + "/FONT.", path_ / "FONT.");
        std::filesystem::current_path(path_);
        // The recovery folder, where recovery files and copies go that the document's folder refuses.
        SetStateHome((path_ / "state").string());
    }
    ~ScratchFolder()
    {
        SetStateHome("");
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    const std::filesystem::path& Path() const { return path_; }
    // The recovery folder of the run.
    std::string StateFolder() const { return (path_ / "state").string() + "/nledit"; }

private:
    static void SetStateHome(const std::string& value)
    {
#ifdef _WIN32
        _putenv_s("XDG_STATE_HOME", value.c_str());
#else
        if (value.empty())
            unsetenv("XDG_STATE_HOME");
        else
            setenv("XDG_STATE_HOME", value.c_str(), 1);
#endif
    }
    static inline int counter_ = 0;
    std::filesystem::path old_;
    std::filesystem::path path_;
};

// How a run ended: through an exit code, or still running when the script was used up.
struct RunResult {
    bool Exited = false;   // the program ended by itself
    int Code = 0;          // its exit code, when it did
};

// Runs the program as a process starts it: a run the script cut short before leaves graphics
// mode on.
inline RunResult RunScripted(const std::vector<std::string>& args)
{
    ResetGraphics();
    RunResult result;
    try {
        result.Code = RunProgram(args);
        result.Exited = true;
    } catch (const ScriptExhausted&) {
        result.Exited = false;
    }
    return result;
}

// Writes doc.nl in the current folder holding these lines, through the session's document,
// which is left holding them.
inline void WriteDocumentFile(const std::vector<TextLine>& lines)
{
    PutLines(Session().Document, lines);
    const std::vector<uint8_t> bytes = DocumentFileBytes();
    std::ofstream("doc.nl", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
