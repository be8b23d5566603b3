// The main loop driven through the real input path: scripted keys and clicks on the headless host.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "document/document.h"
#include "session/editor_state.h"
#include "formats/encoding.h"
#include "formats/glyph_font.h"
#include "machine/frame.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "session/typed_text.h"
#include "shell/shell_support.h"
#include "support/frame_support.h"
#include "session/session.h"
#include "support/click_points.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string LineText(int16_t line)
{
    std::string text;
    for (int16_t column = 1; column <= LastNonBlank(Session().Document, line); ++column)
        text += static_cast<char>(Session().Document.Text[column][line]);
    return text;
}

class MainLoopTest : public testing::Test {
protected:
    ScratchFolder folder_;
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        InstallTypedText();   // scripted text is split as the editor types it
    }
    RunResult Run() { return RunScripted({"doc.nl"}); }
};

TEST_F(MainLoopTest, TypingSplittingJoiningAndSavingGivesTheExpectedFile)
{
    ScriptText("abc");
    ScriptKey(13);      // Enter: "abc" / ""
    ScriptText("de");   // line 2 "de", cursor column 3
    ScriptExtendedKey(ScanLeft);
    ScriptExtendedKey(ScanLeft);   // column 1
    ScriptKey(8);                  // Backspace joins: "abcde", cursor at column 4 of row 1
    ScriptKey(13);                 // Enter splits again: "abc" / "de"
    ScriptText("\xC3\xA9");        // é, calculator code 233, at column 1 of line 2
    ScriptClick(BoldX, BoldY);     // bold on line 2
    ScriptClick(SaveDocumentX, SaveDocumentY);
    ScriptClick(SuiteX, SuiteY);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);

    EXPECT_EQ(LineText(1), "abc");
    EXPECT_EQ(LineText(2), "\xE9"
                           "de");
    EXPECT_EQ(Session().Document.Bold[2], 1);
    EXPECT_FALSE(Session().Editor.FileModified);

    std::vector<uint8_t> expected(CalcHeader.begin(), CalcHeader.end());
    expected.insert(expected.end(), ProgramPrologue.begin(), ProgramPrologue.end());
    // Ten text bytes: string length field 2 * 10 + 5 = 25.
    const std::vector<uint8_t> body = {0x90, 0x01, 0x00, 'a', 'b', 'c', 0x0A, 0x0B, 'B', 0xE9, 'd', 'e', 0x0A};
    expected.insert(expected.end(), body.begin(), body.end());
    expected.insert(expected.end(), ProgramEpilogue.begin(), ProgramEpilogue.end());
    EXPECT_EQ(ReadFile("doc.nl"), expected);
}

TEST_F(MainLoopTest, ModifiedMarkAppearsAfterTheFirstEdit)
{
    ScriptText("x");
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_TRUE(Session().Editor.FileModified);
    EXPECT_TRUE(Session().Editor.FileMarkShown);
    EXPECT_TRUE(AnyPixel(553, 257, 625, 264, 0));    // ">Fichier<"
    EXPECT_FALSE(AnyPixel(553, 273, 625, 280, 0));   // no "> Fonte <"
}

TEST_F(MainLoopTest, SavingTakesTheModifiedMarkAway)
{
    ScriptText("x");
    ScriptClick(SaveDocumentX, SaveDocumentY);
    ScriptClick(SuiteX, SuiteY);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_FALSE(Session().Editor.FileModified);
    EXPECT_FALSE(Session().Editor.FileMarkShown);
    EXPECT_FALSE(AnyPixel(553, 257, 633, 265, 0));
}

TEST_F(MainLoopTest, IgnoredKeysChangeNothing)
{
    for (uint8_t code :
         {uint8_t{1}, uint8_t{7}, uint8_t{9}, uint8_t{10}, uint8_t{12}, uint8_t{14}, uint8_t{27}, uint8_t{31}})
        ScriptKey(code);
    ScriptExtendedKey(59);   // F1
    ScriptExtendedKey(ScanInsert);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_FALSE(Session().Editor.FileModified);
    EXPECT_EQ(Session().Editor.CursorColumn, 1);
    EXPECT_EQ(Session().Editor.CursorRow, 1);
    EXPECT_EQ(LastNonBlank(Session().Document, 1), 0);
}

struct TextClick {
    const char* Name;      // readable case name
    int X, Y;              // where the click is
    int16_t Column, Row;   // the cursor cell afterwards
};

class MainLoopTextClick : public MainLoopTest, public testing::WithParamInterface<TextClick> {};

TEST_P(MainLoopTextClick, LeftClickPlacesTheCursorOrDoesNothingOutsideTheArea)
{
    const TextClick& c = GetParam();
    ScriptClick(c.X, c.Y);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(Session().Editor.CursorColumn, c.Column);
    EXPECT_EQ(Session().Editor.CursorRow, c.Row);
    EXPECT_GE(HeadlessClockMs(), 200u);   // the pause after the poll
}

INSTANTIATE_TEST_SUITE_P(Cells, MainLoopTextClick,
                         testing::Values(TextClick{"FirstCell", 13, 13, 1, 1},
                                         TextClick{"JustLeftOfTheFirstCell", 12, 13, 1, 1},
                                         TextClick{"LastCell", 540, 396, 44, 24},
                                         TextClick{"SecondCellTopLeft", 23, 29, 2, 2},
                                         TextClick{"BelowTheTextArea", 300, 397, 1, 1}),
                         [](const testing::TestParamInfo<TextClick>& test) { return std::string(test.param.Name); });

TEST_F(MainLoopTest, LeftClickOnTheFontTableTypesThatGlyphAndShowsItsCode)
{
    ScriptClick(20 + 8 * 1, 405 + 10);   // table column 2, row 2: code 65
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(Session().Document.Text[1][1], 65);
    EXPECT_EQ(Session().Editor.CursorColumn, 2);
    EXPECT_TRUE(AnyPixel(577, 433, 600, 441, 0));   // "  65" in the character-number field
}

// The pause after a poll that found a button down lasts while the button stays down, up to 200 ms.
struct ClickPauseCase {
    const char* Name;
    void (*Script)();        // the clicks, keys and polls of the case
    const char* Text;        // line 1 afterwards
    uint8_t Bold;            // line 1's bold flag afterwards
    uint64_t MinMs, MaxMs;   // virtual time the run takes, bounds included
};

constexpr int GlyphAX = 20 + 8 * 1, GlyphAY = 405 + 10;   // code 65 in the font table

std::ostream& operator<<(std::ostream& out, const ClickPauseCase& c)
{
    return out << c.Name;
}

class MainLoopClickPause : public MainLoopTest, public testing::WithParamInterface<ClickPauseCase> {};

TEST_P(MainLoopClickPause, PauseEndsWhenTheButtonsAreUpAndAHeldButtonRepeatsEvery200Ms)
{
    const ClickPauseCase& c = GetParam();
    c.Script();
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(LineText(1), c.Text);
    EXPECT_EQ(Session().Document.Bold[1], c.Bold);
    EXPECT_GE(HeadlessClockMs(), c.MinMs);
    EXPECT_LE(HeadlessClockMs(), c.MaxMs);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, MainLoopClickPause,
    testing::Values(
        // Press and release between two polls: no pause, the key and the second click come at once.
        ClickPauseCase{"QuickClickThenKey",
                       [] {
                           ScriptQuickClick(GlyphAX, GlyphAY);
                           ScriptText("b");
                           ScriptIdle(1);
                       },
                       "Ab", 0, 0, 20},
        ClickPauseCase{"TwoQuickClicks",
                       [] {
                           ScriptQuickClick(GlyphAX, GlyphAY);
                           ScriptQuickClick(GlyphAX, GlyphAY);
                       },
                       "AA", 0, 0, 20},
        ClickPauseCase{"QuickClickOutsideEverything",
                       [] {
                           ScriptQuickClick(600, 470);
                           ScriptText("b");
                           ScriptIdle(1);
                       },
                       "b", 0, 0, 20},
        // The release comes one poll later: the pause waits for it, at most 200 ms.
        ClickPauseCase{"ReleaseAtTheNextPoll",
                       [] {
                           ScriptClick(GlyphAX, GlyphAY);
                           ScriptText("b");
                           ScriptIdle(1);
                       },
                       "Ab", 0, 200, 220},
        // Held over two more passes (two polls each): the glyph again at each, 200 ms apart.
        ClickPauseCase{"GlyphHeldThreePolls",
                       [] {
                           ScriptMouseMove(GlyphAX, GlyphAY);
                           ScriptMouseButton(0, true);
                           ScriptIdle(4);
                           ScriptMouseButton(0, false);
                       },
                       "AAA", 0, 600, 620},
        // Held on "  Gras": the flag flips at every pass.
        ClickPauseCase{"BoldHeldThreePolls",
                       [] {
                           ScriptMouseMove(BoldX, BoldY);
                           ScriptMouseButton(0, true);
                           ScriptIdle(4);
                           ScriptMouseButton(0, false);
                       },
                       "", 1, 600, 620},
        ClickPauseCase{"BoldHeldTwoPolls",
                       [] {
                           ScriptMouseMove(BoldX, BoldY);
                           ScriptMouseButton(0, true);
                           ScriptIdle(2);
                           ScriptMouseButton(0, false);
                       },
                       "", 0, 400, 420},
        // A right click outside the table pauses the same way.
        ClickPauseCase{"RightQuickClickOutsideTheTable",
                       [] {
                           ScriptQuickClick(300, 200, 1);
                           ScriptText("b");
                           ScriptIdle(1);
                       },
                       "b", 0, 0, 20}),
    [](const testing::TestParamInfo<ClickPauseCase>& test) { return std::string(test.param.Name); });

TEST_F(MainLoopTest, MiddleButtonKeepsThePreviousButtonCode)
{
    // Left down on the bold button flips the flag; a poll with only the middle button down keeps
    // the left code and flips it again; both buttons together do nothing.
    ScriptMouseMove(BoldX, BoldY);
    ScriptMouseButton(0, true);
    ScriptMouseButton(0, false);
    ScriptMouseButton(2, true);
    ScriptIdle(1);
    ScriptMouseButton(2, false);
    ScriptMouseButton(0, true);
    ScriptMouseButton(1, true);
    ScriptIdle(1);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(Session().Document.Bold[1], 0);
}

TEST_F(MainLoopTest, RightClickOnAGlyphOpensTheGlyphEditor)
{
    ScriptClick(20, 405, 1);   // code 0
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // The editor's raised box (10, 10)-(32, 21) has its white top edge at y = 76.
    EXPECT_EQ(FramePixel(100, 76), 15);
    EXPECT_EQ(FramePixel(80, 80), 0);   // the grid's top-left corner
}

TEST_F(MainLoopTest, IdlePassesRefreshTheFileLength)
{
    ScriptIdle(40000);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_TRUE(AnyPixel(573, 369, 590, 377, 0));   // "  29" for the empty document
}

// Polls seen by the hook below, and the rows that changed between its two takes.
int HookPolls = 0;
int RowsChangedAfterTake = -1;

TEST_F(MainLoopTest, RepeatedIdleRefreshesOfTheSameLengthChangeNoRow)
{
    // The first refresh comes after 15000 passes (two polls each); the picture is taken well after
    // it, and again after the second refresh, which blanks and rewrites the same "  29".
    HookPolls = 0;
    RowsChangedAfterTake = -1;
    SetHeadlessPollHook([] {
        RowRun runs[MaxRowRuns];
        if (++HookPolls == 31000)
            FrameTakeChangedRows(runs);
        else if (HookPolls == 61000)
            RowsChangedAfterTake = FrameTakeChangedRows(runs);
    });
    ScriptIdle(61000);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_TRUE(AnyPixel(573, 369, 590, 377, 0));   // "  29" for the empty document
    EXPECT_EQ(RowsChangedAfterTake, 0);
}

TEST_F(MainLoopTest, QuitRequestOpensTheQuitDialogWithItsWarning)
{
    ScriptText("x");
    ScriptQuitRequest();
    ScriptIdle(2);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_TRUE(AnyPixel(41, 49, 192, 56, 0));   // "Pas de Sauvegardes!"
}

TEST_F(MainLoopTest, QuitRequestAnsweredYesEndsWithTheExitLine)
{
    ScriptQuitRequest();
    ScriptClick(YesX, YesY);
    RunResult run = Run();
    EXPECT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
    EXPECT_FALSE(GraphicsActive());
    std::vector<std::string> console = HeadlessConsole();
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0], " NL-Edit , V1.3 - 21/02/96 , T. Lermoual & O. Valcourt");
    EXPECT_EQ(console[1], "");
}

TEST_F(MainLoopTest, AnsweringNoToTheQuitButtonKeepsEditing)
{
    ScriptClick(QuitX, QuitY);
    ScriptClick(NoX, NoY);
    ScriptText("z");
    ScriptIdle(1);   // the key may arrive at a mouse poll; the next pass reads it
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(Session().Document.Text[1][1], 'z');
    EXPECT_TRUE(GraphicsActive());
}

TEST_F(MainLoopTest, CtrlBreakEndsTheProgramWith255)
{
    ScriptBreak();
    RunResult run = Run();
    EXPECT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 255);
}

}   // namespace
