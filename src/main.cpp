// nledit: the editor on the SDL host.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/file_chooser.h"
#include "hosts/host_sdl.h"
#include "shell/startup.h"

namespace {

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Started from a menu without a document, the editor asks for one with the desktop's chooser
// and opens it in its folder, where it finds the FONT. that goes with it. False when the user
// cancelled; args stay empty when no chooser could be shown, for the usage text.
bool ChooseFromTheDesktop(std::vector<std::string>& args)
{
    const ChosenFile chosen = ChooseDocument();
    if (chosen.Outcome == ChooserOutcome::Cancelled)
        return false;
    if (chosen.Outcome == ChooserOutcome::Chosen) {
        const std::filesystem::path path = PathOf(chosen.Path);
        std::error_code error;
        std::filesystem::current_path(path.parent_path(), error);
        args = {"--", error ? chosen.Path : Utf8Of(path.filename())};
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args = SdlHostArguments(argc, argv);
    SdlHostInstall();
    int code = 0;
    if (!args.empty() || !SdlHostWithoutTerminal() || ChooseFromTheDesktop(args))
        code = RunProgram(args);
    SdlHostShutdown();
    return code;
}
