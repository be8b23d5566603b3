// Start-up order, usage text, device refusals and exit codes, through the headless host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "session/session.h"
#include "session/editor_state.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "shell/shell_support.h"

namespace {

// Runs the whole program through the headless host and checks what it prints, how it ends and what
// it leaves in the session. A test first makes a ScratchFolder, which becomes the current
// directory, then calls HeadlessStart to set up the devices, then starts the program; in that
// order the run sees the prepared folder and devices. No input is scripted, so a run that gets as
// far as the editor stops with ScriptExhausted, which RunScripted reports as not exited. Two
// tables feed the parameterised tests for command lines and for refused starts.
const std::vector<std::string> UsageText = {
    "",
    " *** Nilora Edit , Tanguy Lermoual , V1.3 - 21/02/96 ***",
    "",
    " Syntaxe \x85 utiliser : NLEDIT nom_fichier",
    "",
    " Limites : - Nombre maxi de lignes   : 496",
    "           - Nombre maxi de colonnes : 44",
    "",
    " Pour plus d'informations, lisez le fichier NLEDIT.DOC.",
    "",
    " La fonte par d\x82"
    "faut doit avoir FONT. pour nom.",
    " Une carte VGA et une souris sont n\x82"
    "cessaires.",
    " Tous les transferts s'\x82"
    "ffectuent en mode BINAIRE.",
    "",
    " Test\x82 sur HP 48 G/Gx avec File48 et Nilora V1.2GXb (09-25-93)",
    "",
};

// A refused start prints its message between two blank lines, so comparing the entire console with
// this result also catches a second message.
std::vector<std::string> Framed(const std::string& message)
{
    return {"", message, ""};
}

TEST(Startup, NoArgumentPrintsTheUsageTextAndEndsWithZero)
{
    ScratchFolder folder(false);   // no FONT.: the usage text comes before any file is opened
    HeadlessStart();
    RunResult run = RunScripted({});
    EXPECT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(HeadlessConsole(), UsageText);
    EXPECT_FALSE(GraphicsActive());
}

// Code decides which checks run: 0 or more compares the exit code and expects graphics mode off,
// while -1 compares FileName with the session instead.
struct CommandLineCase {
    const char* Name;
    std::vector<std::string> Args;
    int Code;                           // exit code; -1: the editor runs
    std::vector<std::string> Console;   // what it prints on standard output before it runs or ends
    std::string FileName;               // the document it edits, when it runs
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// The usage text is the one printed without arguments; nothing is opened or created for it.
TEST_P(CommandLineTest, OptionsAndTheDocumentName)
{
    const CommandLineCase& c = GetParam();
    ScratchFolder folder;
    HeadlessStart();
    RunResult run = RunScripted(c.Args);
    EXPECT_EQ(run.Exited, c.Code >= 0);
    if (c.Code >= 0) {
        EXPECT_EQ(run.Code, c.Code);
        EXPECT_FALSE(GraphicsActive());
    } else {
        EXPECT_EQ(Session().Editor.FileName, c.FileName);
    }
    EXPECT_EQ(HeadlessConsole(), c.Console);
    // Exit code 2 goes with a message among the errors and an empty console; for the other codes
    // in the table the errors must stay empty.
    EXPECT_EQ(HeadlessErrors().empty(), c.Code != 2);
    // Only FONT. is in the folder: no option is taken for a document and saved.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// The lambda turns Name into the test's name; googletest accepts letters, digits and underscores
// there and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    testing::Values(CommandLineCase{"Help", {"--help"}, 0, UsageText, ""},
                    CommandLineCase{"ShortHelp", {"-h"}, 0, UsageText, ""},
                    CommandLineCase{"HelpAfterAName", {"doc.nl", "--help"}, 0, UsageText, ""},
                    CommandLineCase{"Version", {"--version"}, 0, {"nledit V1.3 - 21/02/96"}, ""},
                    CommandLineCase{"UnknownOption", {"-x"}, 2, {}, ""},
                    CommandLineCase{"DoubleDashEndsTheOptions", {"--", "--help"}, -1, {}, "--help"},
                    CommandLineCase{"PlainName", {"doc.nl"}, -1, {}, "doc.nl"},
                    CommandLineCase{"FurtherArgumentsIgnored", {"a.nl", "b.nl", "c.nl"}, -1, {}, "a.nl"},
                    CommandLineCase{"NameWithBlanksAndAccents", {"mon doc Ã©tÃ©.nl"}, -1, {}, "mon doc Ã©tÃ©.nl"}),
    [](const testing::TestParamInfo<CommandLineCase>& test) { return std::string(test.param.Name); });

struct RefusalCase {
    const char* Name;
    bool FontPresent;
    HeadlessConfig Config;
    std::string Message;
};

class StartupRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(StartupRefusal, PrintsOnlyTheFirstFailureAndEndsWithOne)
{
    const RefusalCase& c = GetParam();
    ScratchFolder folder(c.FontPresent);
    HeadlessStart(c.Config);
    RunResult run = RunScripted({"doc.nl"});
    EXPECT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(HeadlessConsole(), Framed(c.Message));
    EXPECT_FALSE(GraphicsActive());
}

// The flags stand in the order mouse, display, opens: Config(true, true, false) is a display that
// is present but fails to open.
HeadlessConfig Config(bool mouse, bool display, bool opens)
{
    HeadlessConfig config;
    config.MousePresent = mouse;
    config.DisplayPresent = display;
    config.DisplayOpens = opens;
    return config;
}

// The first row fails font, mouse and display at once and expects the font message alone, which
// fixes the font check as the first; the other rows fail one thing each. A hex escape takes in all
// hex digits after it, so a literal is split where an e follows \x82.
INSTANTIATE_TEST_SUITE_P(Messages, StartupRefusal,
                         testing::Values(RefusalCase{"FontBeforeMouse", false, Config(false, false, false),
                                                     " Fonte non trouv\x82"
                                                     "e (FONT.)"},
                                         RefusalCase{"NoMouse", true, Config(false, true, true),
                                                     " Souris non d\x82tect\x82"
                                                     "e ..."},
                                         RefusalCase{"NoVga", true, Config(true, false, true),
                                                     " Une carte VGA est n\x82"
                                                     "cessaire ..."},
                                         RefusalCase{"GraphicsFail", true, Config(true, true, false),
                                                     " Erreur lors de l'initialisation du mode graphique ..."}),
                         [](const testing::TestParamInfo<RefusalCase>& test) { return std::string(test.param.Name); });

TEST(Startup, SuccessfulStartShowsTheMainScreenWithTheCursorAtTheFirstCell)
{
    ScratchFolder folder;
    HeadlessStart();
    RunResult run = RunScripted({"doc.nl", "ignored", "also ignored"});
    EXPECT_FALSE(run.Exited);
    EXPECT_TRUE(HeadlessConsole().empty());
    EXPECT_TRUE(GraphicsActive());
    EXPECT_EQ(Session().Editor.FileName, "doc.nl");
    EXPECT_EQ(Session().Editor.CursorColumn, 1);
    EXPECT_EQ(Session().Editor.CursorRow, 1);
    EXPECT_EQ(Session().Editor.Page, 1);
    // The cursor bar under cell (1, 1) is white; the cell next to it is the text area's grey.
    for (int x = 13; x <= 24; ++x) {
        EXPECT_EQ(FramePixel(x, 27), 15) << x;
        EXPECT_EQ(FramePixel(x, 28), 15) << x;
    }
    // x = 25 is the first pixel past the 12 pixel wide bar (13 to 24), so a bar drawn too wide
    // fails here.
    EXPECT_EQ(FramePixel(25, 27), 7);
}

TEST(Startup, ADocumentNamedElsewhereThanOnACommandLineIsTakenAsItIs)
{
    // Names that a command line would take as options or as the usage request.
    for (const char* name : {"-x.nl", "--help", "--version"}) {
        SCOPED_TRACE(name);
        ScratchFolder folder;
        HeadlessStart();
        // The program is started directly, without RunScripted; code keeps -1 when ScriptExhausted
        // leaves the call before the assignment.
        int code = -1;
        try {
            code = RunProgramOnDocument(name);
        } catch (const ScriptExhausted&) {
        }
        EXPECT_EQ(code, -1) << "the program ended";
        EXPECT_TRUE(HeadlessConsole().empty());
        EXPECT_TRUE(GraphicsActive());
        EXPECT_EQ(Session().Editor.FileName, name);
        // The interrupted run leaves graphics mode on, and RunScripted's reset is not in play
        // here, so it is closed before the next name starts.
        CloseGraph();
    }
}

}   // namespace
