// Program start-up: command line, files, devices, main screen, then the main loop.
#include "shell/startup.h"

#include "document/document.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "machine/console.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"
#include "shell/emergency_copies.h"
#include "shell/command_line.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "machine/runtime_error.h"
#include "session/credits.h"
#include "session/typed_text.h"

namespace {

// Writes one line of the usage text; a failed console write is a run-time error.
void WriteCheckedLine(const std::string& text)
{
    WriteLine(text);
    int error = ConsoleIoResult();
    if (error != 0)
        RunTimeError(error, "ReadCommandLine");
}

// A start-up refusal: the message between two empty lines, then exit code 0.
[[noreturn]] void Refuse(const std::string& message)
{
    WriteLine("");
    WriteLine(message);
    WriteLine("");
    ExitProgram(0);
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
    WriteCheckedLine(std::string(" La fonte par d\x82" "faut doit avoir ") + FontFileName + " pour nom.");
    WriteCheckedLine(" Une carte VGA et une souris sont n\x82" "cessaires.");
    WriteCheckedLine(" Tous les transferts s'\x82" "ffectuent en mode BINAIRE.");
    WriteCheckedLine("");
    WriteCheckedLine(" Test\x82 sur HP 48 G/Gx avec File48 et Nilora V1.2GXb (09-25-93)");
    WriteCheckedLine("");
}

} // namespace

void ReadCommandLine(const std::vector<std::string>& args)
{
    const CommandLine line = ParseCommandLine(args);
    switch (line.Action) {
    case CommandAction::Usage:
        PrintUsage();
        ExitProgram(0);
    case CommandAction::Version:
        WriteCheckedLine(std::string("nledit ") + VersionText);
        ExitProgram(0);
    case CommandAction::Refused:
        WriteErrorLine("nledit: " + line.Error);
        WriteErrorLine("nledit: nledit --help donne la syntaxe ; nledit -- NOM ouvre un document dont le nom commence par -");
        ExitProgram(CommandLineErrorCode);
    case CommandAction::Edit: break;
    }
    EditorState.FileName = line.FileName;
}

void CheckMouse()
{
    if (!MouseReset())
        Refuse(" Souris non d\x82tect\x82" "e ...");
}

// The graphics library sees this host's display through its driver calls; see graph.cpp.
void StartGraphics()
{
    if (RegisterBGIdriver(EgaVgaDriver) < 0)
        Refuse("Erreur lors du chargement du driver graphique ...");
    int16_t driver = 0;
    int16_t mode = 0;
    DetectGraph(driver, mode);
    if (driver != VgaDriver)
        Refuse(" Une carte VGA est n\x82" "cessaire ...");
    driver = VgaDriver;
    mode = VgaHi;
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk)
        Refuse(" Erreur lors de l'initialisation du mode graphique ...");
}

void StartDevices()
{
    CheckMouse();
    StartGraphics();
}

int RunProgram(const std::vector<std::string>& args)
{
    try {
        InstallTypedText();
        InstallEmergencyCopies();
        ReadCommandLine(args);
        SetDisplayTitle(WindowTitle());
        ClearDocument();
        LoadFont();
        LoadDocument();
        StartDevices();
        DrawMainScreen();
        MainLoop();
    } catch (const ProgramExit& exit) {
        if (GraphicsActive())
            CloseGraph();
        return exit.Code;
    }
}
