// Program start-up: files, devices, main screen, then the main loop.
#include "shell/startup.h"

#include "session/editor_state.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "machine/console.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"
#include "shell/emergency_copies.h"
#include "storage/recovery_file.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "machine/runtime_error.h"
#include "session/credits.h"
#include "session/typed_text.h"

namespace {

// A start-up refusal: the message between two empty lines, then the refusal's exit code.
[[noreturn]] void Refuse(const std::string& message)
{
    WriteLine("");
    WriteLine(message);
    WriteLine("");
    ExitProgram(RefusalExitCode);
}

}   // namespace

void CheckMouse()
{
    if (!MouseReset())
        Refuse(" Souris non d\x82tect\x82"
               "e ...");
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
        Refuse(" Une carte VGA est n\x82"
               "cessaire ...");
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

namespace {

// The start-up steps once the document's name is known, then the main loop, which the run
// leaves only through ProgramExit.
void RunEditor()
{
    SetDisplayTitle(WindowTitle());
    LoadFont();
    LoadDocument();
    StartDevices();
    DrawMainScreen();
    MainLoop();
}

int EndOfRun(const ProgramExit& exit)
{
    // Work dropped through the quit dialog is not offered again at the next start.
    if (EndIsOrderly())
        RemoveRecovery();
    if (GraphicsActive())
        CloseGraph();
    return exit.Code;
}

}   // namespace

int RunProgramOnDocument(const std::string& fileName)
{
    try {
        InstallTypedText();
        InstallEmergencyCopies();
        // The name is kept whole, as the command line keeps it.
        Session().Editor.FileName = fileName;
        RunEditor();
    } catch (const ProgramExit& exit) {
        return EndOfRun(exit);
    }
    return 0;
}
