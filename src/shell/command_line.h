// The command line: the document's name, --help and -h, --version, and -- before a name that starts with -.
#pragma once
#include <string>
#include <vector>

enum class CommandAction {
    Usage,     // print the usage text (no argument, --help or -h)
    Version,   // print the program's name and version
    Edit,      // edit the document FileName
    Refused,   // an option the program does not know
};

struct CommandLine {
    CommandAction Action = CommandAction::Usage;   // what the program is asked to do
    std::string FileName;                          // the document's name, for Edit
    std::string Port;                              // --port: the calculator's serial port, for F5
    std::string Error;                             // why the command line was refused, for Refused
};

constexpr int CommandLineErrorCode = 2;   // exit code of a refused command line

// args[0] is the first argument, not the program's name. Arguments after the document's name
// are ignored, as they always were.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
