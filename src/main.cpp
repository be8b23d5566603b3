// nledit: the editor on the SDL host.
#include <string>
#include <vector>

#include "hosts/host_sdl.h"
#include "shell/startup.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args = SdlHostArguments(argc, argv);
    SdlHostInstall();
    int code = RunProgram(args);
    SdlHostShutdown();
    return code;
}
