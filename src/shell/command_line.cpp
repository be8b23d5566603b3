// The command line: the document's name, --help and -h, --version, --port (the calculator's
// serial port for F5), and -- before a name that starts with -.
#include "shell/command_line.h"

#include <CLI/CLI.hpp>

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CLI::App app{"nledit"};
    app.set_help_flag();   // the usage text is the program's own
    // "/path/doc.nl" is a name on Windows too, not an option: no "/x" options there.
    app.allow_windows_style_options(false);
    bool help = false;
    bool version = false;
    std::string name;
    std::vector<std::string> ignored;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    std::string port;
    app.add_option("--port", port);
    app.add_option("document", name);
    app.add_option("ignored", ignored);
    CommandLine result;
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        result.Action = CommandAction::Refused;
        result.Error = error.what();
        return result;
    }
    if (help || (name.empty() && !version && app.count("document") == 0))
        result.Action = CommandAction::Usage;
    else if (version)
        result.Action = CommandAction::Version;
    else {
        result.Action = CommandAction::Edit;
        // The name is kept whole: cutting a long path would open some other file.
        result.FileName = name;
        result.Port = port;
    }
    return result;
}
