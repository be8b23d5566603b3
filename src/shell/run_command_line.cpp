// Running the program from a command line: the usage text, the version, refusals, then start-up.
#include <string>
#include <vector>

#include "session/session.h"
#include "document/document.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/runtime_error.h"
#include "session/credits.h"
#include "session/editor_state.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "storage/font_file.h"

namespace {

// Writes one line of the usage text; a failed console write is a run-time error.
void WriteCheckedLine(const std::string& text)
{
    WriteLine(text);
    // Read after each line, so the first write that fails ends the program there with its own
    // error number and the remaining lines are not tried.
    int error = ConsoleIoResult();
    if (error != 0)
        RunTimeError(error, "ReadCommandLine");
}

void PrintUsage()
{
    WriteCheckedLine("");
    WriteCheckedLine(std::string(" *** Nilora Edit , ") + AuthorCredit + " , " + VersionText + " ***");
    WriteCheckedLine("");
    WriteCheckedLine(" Syntaxe \x85 utiliser : NLEDIT nom_fichier");
    WriteCheckedLine("");
    WriteCheckedLine(" Limites : - Nombre maxi de lignes   : " + std::to_string(MaxLines));
    WriteCheckedLine("           - Nombre maxi de colonnes : " + std::to_string(MaxColumns));
    WriteCheckedLine("");
    WriteCheckedLine(" Pour plus d'informations, lisez le fichier NLEDIT.DOC.");
    WriteCheckedLine("");
    // The literal is cut after \x82 because a hex escape takes every hex digit that follows it: in
    // one piece, the f and a of "faut" would be read as part of the number. The same goes for the
    // c and e of "cessaires" and the ffec of "ffectuent" below.
    WriteCheckedLine(std::string(" La fonte par d\x82"
                                 "faut doit avoir ") +
                     FontFileName + " pour nom.");
    WriteCheckedLine(" Une carte VGA et une souris sont n\x82"
                     "cessaires.");
    WriteCheckedLine(" Tous les transferts s'\x82"
                     "ffectuent en mode BINAIRE.");
    WriteCheckedLine("");
    WriteCheckedLine(" Test\x82 sur HP 48 G/Gx avec File48 et Nilora V1.2GXb (09-25-93)");
    WriteCheckedLine("");
}

}   // namespace

void ReadCommandLine(const std::vector<std::string>& args)
{
    const CommandLine line = ParseCommandLine(args);
    switch (line.Action) {
    // ExitProgram does not return, it leaves by a ProgramExit that RunProgram catches; that is why
    // these cases have no break and do not run into the next one.
    case CommandAction::Usage: PrintUsage(); ExitProgram(0);
    case CommandAction::Version: WriteCheckedLine(std::string("nledit ") + VersionText); ExitProgram(0);
    case CommandAction::Refused:
        WriteErrorLine("nledit: " + line.Error);
        WriteErrorLine(
            "nledit: nledit --help donne la syntaxe ; nledit -- NOM ouvre un document dont le nom commence par -");
        ExitProgram(CommandLineErrorCode);
    case CommandAction::Edit: break;
    }
    // Reached only for Edit, so usage, version and refusals leave the session's name and port
    // untouched.
    Session().Editor.FileName = line.FileName;
    Session().Editor.Port = line.Port;
}

int RunProgram(const std::vector<std::string>& args)
{
    try {
        ReadCommandLine(args);
    } catch (const ProgramExit& exit) {
        // Nothing has been started at this point, neither graphics nor a document, so the code is
        // returned without the closing steps of EndOfRun.
        return exit.Code;
    }
    // The argument refers to the same field that RunProgramOnDocument assigns again, which
    // std::string allows.
    return RunProgramOnDocument(Session().Editor.FileName);
}
