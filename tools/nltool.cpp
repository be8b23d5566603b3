// nltool: the calculator's documents and fonts outside the editor, as text, pictures and BDF fonts.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>
#include <string>

#include "nltool/bundled_font.h"
#include "nltool/convert.h"
#include "nltool/info.h"
#include "nltool/tool_io.h"
#include "machine/program_arguments.h"
#include "machine/serial.h"
#include "nltool/send_receive.h"
#include "nltool/thumbnail.h"
#include "printable/printable.h"

int main(int argc, char** argv)
{
    // With argc 0, argv[0] is a null pointer, so an empty string is passed instead.
    SetProgramPath(argc > 0 ? argv[0] : "");
    CLI::App app{"nltool: converts the HP 48 documents and fonts of nledit to and from text, PNG pictures\n"
                 "and BDF fonts, and tells what a file holds.",
                 "nltool"};
    app.set_version_flag("--version", "nltool " NLTOOL_VERSION);
    // Exactly one subcommand must be given. The choice at the end of main relies on this: when the
    // other four are not parsed, it has to be info.
    app.require_subcommand(1, 1);
    app.allow_windows_style_options(false);   // on Windows too: "/path" is a file, not an option

    // The options below hold references to these fields and fill them during parse, so the request
    // must outlive it. A field whose option is not given keeps the struct's own initial value.
    ConvertRequest request;
    CLI::App* convert = app.add_subcommand("convert", "Converts INPUT (a document, a font file, a BDF font or text) "
                                                      "to OUTPUT, whose kind comes from its name or --to.");
    convert->add_option("INPUT", request.Input, "the file to read, - for the standard input")->required();
    convert->add_option("OUTPUT", request.Output, "the file to write, - for the standard output (text)")->required();
    convert->add_option("--to", request.To, "the output's kind instead of its name's")
        ->check(CLI::IsMember({"doc", "font", "text", "png", "bdf"}));
    // The pointer is kept so that --plain can name this flag in excludes; giving both is then a
    // parse error, in whichever order they come.
    CLI::Option* hp = convert->add_flag(
        "--hp", request.Hp, "text in 7-bit ASCII with the calculator's translation codes (\\pi, \\->, ...)");
    convert->add_flag("--plain", request.Plain, "text without escapes: a backslash is itself, no line attributes")
        ->excludes(hp);
    convert->add_flag("--wrap", request.Wrap, "wrap text lines longer than 44 characters at a blank");
    convert->add_flag("--clip", request.Clip, "cut BDF glyphs that do not fit the 6 x 8 cell");
    convert->add_flag("--hp48-bdf", request.Hp48Bdf,
                      "write a BDF font in the character set HP48-1 (ENCODING the calculator code) instead of "
                      "ISO10646-1");
    convert->add_option("--font", request.Font,
                        "the font of a document's picture (default: FONT. here, else the bundled font)");
    convert->add_option("--scale", request.Scale, "picture pixels per screen pixel")->check(CLI::Range(1, 16));
    convert->add_option("--base", request.Base, "glyphs for the codes that a BDF font does not cover (default: blank)");

    std::string file;
    CLI::App* info = app.add_subcommand("info", "Tells what FILE is and what it holds.");
    info->add_option("FILE", file, "the file to describe, - for the standard input")->required();

    // The thumbnail of a document or a font, as file managers ask for it (the thumbnailer entry).
    std::string thumbInput, thumbOutput, thumbFont;
    // Stays 128 when --size is absent. The help text below repeats the number, so the two change
    // together.
    int thumbSize = 128;
    CLI::App* thumbnail = app.add_subcommand("thumbnail", "Writes a PNG picture of INPUT (a document's first screen, "
                                                          "a font's glyphs) that fits SIZE x SIZE pixels.");
    thumbnail->add_option("INPUT", thumbInput, "the document or font file")->required();
    thumbnail->add_option("OUTPUT", thumbOutput, "the PNG file to write")->required();
    thumbnail->add_option("-s,--size", thumbSize, "the largest width and height, in pixels (default: 128)")
        ->check(CLI::Range(1, MaxThumbnailSize));
    thumbnail->add_option("--font", thumbFont,
                          "the font of a document (default: FONT. beside it, else the bundled font)");

    SendRequest sending;
    CLI::App* send = app.add_subcommand("send", "Sends each FILE in binary mode to the calculator (in SERVER or RECV "
                                                "mode) over its serial cable, by Kermit.");
    send->add_option("FILE", sending.Files, "the files to send (FONT. goes as FONT)")->required();
    // One text for send and receive, so that the two commands describe the port in the same words.
    std::string portHelp = "the serial port (default: NLTOOL_PORT, else the only USB serial port)";
    send->add_option("--port", sending.Port, portHelp);
    // A speed outside SerialSpeeds() fails in parse, before Send is called.
    send->add_option("--speed", sending.Speed, "bits per second, as the calculator's IOPAR (default 9600)")
        ->check(CLI::IsMember(SerialSpeeds()));
    send->add_option("--check", sending.Check, "the block check proposed: 1, 2 or 3 (default 3, a CRC)")
        ->check(CLI::Range(1, 3));
    std::string timeoutHelp = "seconds to wait for each packet (default 5)";
    send->add_option("--timeout", sending.Timeout, timeoutHelp)->check(CLI::Range(1, 60));
    send->add_option("--as", sending.As, "the name on the calculator of the one file sent");

    ReceiveRequest receiving;
    CLI::App* receive = app.add_subcommand("receive", "Receives files from the calculator: with NAMEs, asks its "
                                                      "server for them; without, takes what it SENDs.");
    // Not required, unlike FILE of send: an empty list is a valid request, and it is what selects
    // waiting for the calculator's own SEND.
    receive->add_option("NAME", receiving.Names, "the variables to ask the calculator's server for");
    receive->add_option("--port", receiving.Port, portHelp);
    receive->add_option("--speed", receiving.Speed, "bits per second, as the calculator's IOPAR (default 9600)")
        ->check(CLI::IsMember(SerialSpeeds()));
    receive->add_option("--check", receiving.Check, "the block check proposed: 1, 2 or 3 (default 3, a CRC)")
        ->check(CLI::Range(1, 3));
    receive->add_option("--timeout", receiving.Timeout, timeoutHelp)->check(CLI::Range(1, 60));
    receive->add_option("--into", receiving.Into, "the folder the files go to (default: here)");
    receive->add_flag("--force", receiving.Force, "replace files that exist");

    // Must hold every name given to add_subcommand above. A new command left out here would be
    // refused before CLI11 sees it, and the message below spells out the same list.
    const std::vector<std::string> commands{"convert", "info", "thumbnail", "send", "receive"};
    const std::vector<std::string> args = ProgramArguments(argc, argv);   // UTF-8, on Windows too
    // A word with a leading '-' passes through, so --help and --version reach CLI11. With no
    // arguments at all, parse reports the missing subcommand. An empty first argument is refused
    // here, since [0] of an empty string is the null character and no command matches it.
    if (!args.empty() && args[0][0] != '-' && std::find(commands.begin(), commands.end(), args[0]) == commands.end()) {
        // The inner call treats the user's word alone, the outer one limits the whole sentence.
        // The hint is added afterwards, so its line break is not escaped and the limit cannot cut
        // it off.
        PrintMessage(Printable("no command \"" + Printable(args[0]) +
                                   "\"; the commands are convert, info, thumbnail, send and receive",
                               ShownLineLimit) +
                     "\nTry 'nltool --help'.");
        // The same exit code as for a parse error below, so a script sees one value for a wrong
        // command line.
        return 2;
    }
    try {
        // This overload takes arguments from the back of the vector, so the reverse iterators put
        // the command at the end: "send --port COM3 FONT." is passed as "FONT.", "COM3", "--port",
        // "send".
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));   // CLI11 takes them last first
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version by exception too, with exit code 0; real mistakes
        // carry another code and go to the message below.
        if (error.get_exit_code() == 0) {
            // The help and the version, through the console path as every other line.
            std::ostringstream out, err;
            // Writes the help or version into the two string streams instead of the standard ones,
            // and returns the code to leave with.
            int code = app.exit(error, out, err);
            PrintText(out.str());
            PrintErrorText(err.str());
            return code;
        }
        // The error's text can quote what the user typed, so it is made printable and limited like
        // the unknown command above.
        PrintMessage(Printable(error.what(), ShownLineLimit) + "\nTry 'nltool --help'.");
        return 2;
    }
    // parsed() is true only for the subcommand found on the command line, so at most one of these
    // branches is taken, and each command's return value becomes the exit code.
    if (thumbnail->parsed())
        return Thumbnail(thumbInput, thumbOutput, thumbSize, thumbFont);
    if (send->parsed())
        return Send(sending);
    if (receive->parsed())
        return Receive(receiving);
    return convert->parsed() ? Convert(request) : Info(file);
}
