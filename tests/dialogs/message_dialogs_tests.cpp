// The quit, saved and save-failed dialogs driven by scripted mouse input on the headless host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_dialogs.h"
#include "session/editor_state.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "session/mouse_wrapper.h"
#include "support/frame_support.h"
#include "session/session.h"
#include "machine/machine.h"

namespace {

// A margin around the covered rectangle (35, 35)-(200, 85), so that pixels outside it are checked too.
constexpr int SnapLeft = 25, SnapTop = 25, SnapRight = 215, SnapBottom = 95;

// StillOpen means that the script ran out while the dialog was still waiting for input; Exited
// means that the dialog ended the program instead of returning.
enum class Outcome { Returned, StillOpen, Exited };

struct DialogRun {
    Outcome How = Outcome::Returned;   // how the call ended
    int Code = 0;                      // exit code, when the program ended
};

// Turns the two exceptions that can end a scripted dialog into a value, so a test can compare
// endings directly. Code keeps its 0 unless the program ended, so it says something only together
// with Exited.
DialogRun RunDialog(const std::function<void()>& dialog)
{
    DialogRun run;
    try {
        dialog();
    } catch (const ScriptExhausted&) {
        run.How = Outcome::StillOpen;
    } catch (const ProgramExit& exit) {
        run.How = Outcome::Exited;
        run.Code = exit.Code;
    }
    return run;
}

// The margin is 10 pixels to the left, above and below, and 15 to the right, so a dialog that
// paints or restores beyond its rectangle changes the result.
std::vector<uint8_t> SavedAreaPixels()
{
    return Snapshot(SnapLeft, SnapTop, SnapRight, SnapBottom);
}

// Presses the buttons (bit 0 left, 1 right, 2 middle) in order at (x, y) and never releases them.
void Press(int x, int y, std::initializer_list<int> bits)
{
    // The pointer moves before any button goes down, so no press is seen at an earlier position.
    // The order of the bits matters as well: with {1, 0} the right button is down first, and the
    // left one is never held alone.
    ScriptMouseMove(x, y);
    for (int bit : bits)
        ScriptMouseButton(bit, true);
}

// The three openers are plain functions, not lambdas, so that their addresses can stand in the
// case tables and be compared, as in "dialog != OpenQuit".
void OpenQuit()
{
    QuitDialog();
}
void OpenSaved()
{
    SavedDialog(DocumentSubtitle);
}
void OpenSaveFailed()
{
    SaveFailedDialog(DocumentSubtitle);
}

// Prepare is static and builds the whole starting state, so tests call it again before each case
// of a table and no case sees the screen, flags or pointer left by the one before.
class MessageDialogTest : public testing::Test {
protected:
    void SetUp() override { Prepare(); }
    // The allocator is a global that one test replaces. Putting it back here keeps a replacement
    // from reaching later tests, even if that test stops early.
    void TearDown() override { SavedAreaAllocator = std::malloc; }

    // Graphics on, a busy pattern under and around the dialog, the pointer shown, flags clear.
    static void Prepare()
    {
        StartHeadlessGraphics();
        // Neighbouring pixels get different colours, so an area put back one pixel off would show.
        // For example (25, 25) gives 125 + 75 + 89 = 289, colour 1, while (26, 25) gives 130 + 75
        // + 92 = 297, colour 9.
        for (int y = SnapTop; y <= SnapBottom; ++y)
            for (int x = SnapLeft; x <= SnapRight; ++x)
                PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                         static_cast<uint8_t>((x * 5 + y * 3 + x * y / 7) % 16));
        ResetSession();
        // After these two calls the pointer is shown, which the tests check as ShowLevel 0 once a
        // dialog has returned.
        MouseReset();
        MouseShow();
    }

    // What a dialog looks like while it waits, with no input at all.
    static std::vector<uint8_t> OpenedLook(void (*dialog)())
    {
        Prepare();
        // The notices are called with the pointer already hidden and leave it shown; the quit
        // dialog is called with the pointer shown. Each must start from its own state for the look
        // to match a real call.
        if (dialog != OpenQuit)
            MouseHide();
        EXPECT_EQ(RunDialog(dialog).How, Outcome::StillOpen);
        // The picture has to be taken before the second Prepare, which paints over the open dialog
        // to give the caller a fresh start.
        std::vector<uint8_t> look = SavedAreaPixels();
        Prepare();
        return look;
    }
};

// The press at (150, 68) is inside the No button. The empty console shows that answering No writes
// nothing of the exit text.
TEST_F(MessageDialogTest, QuitAnsweredNoPutsEveryPixelBackAndShowsThePointer)
{
    const std::vector<uint8_t> before = SavedAreaPixels();
    Press(150, 68, {0});
    EXPECT_EQ(RunDialog(OpenQuit).How, Outcome::Returned);
    EXPECT_EQ(SavedAreaPixels(), before);
    EXPECT_EQ(Machine().Mouse.ShowLevel, 0);
    EXPECT_TRUE(GraphicsActive());
    EXPECT_TRUE(HeadlessConsole().empty());
}

// Script is a function rather than a finished list of steps because it has to run after Prepare,
// once for each case.
struct QuitPressCase {
    const char* Name;
    std::function<void()> Script;   // pointer and button steps, never released
    Outcome Expected;
};

// The cases sit on both sides of the edges: for Yes, x 49 is in while 48 and 104 are out, and y 57
// is in while 56 and 80 are out; for No, x 129 and 183 are in and 184 is out. Moving a button
// means moving these numbers with it.
TEST_F(MessageDialogTest, QuitReactsToTheLeftButtonInsideExactlyItsTwoZones)
{
    const std::vector<QuitPressCase> cases = {
        {"yes, first pixel of its zone", [] { Press(49, 57, {0}); }, Outcome::Exited},
        {"left of yes", [] { Press(48, 57, {0}); }, Outcome::StillOpen},
        {"right of yes", [] { Press(104, 57, {0}); }, Outcome::StillOpen},
        {"above yes", [] { Press(60, 56, {0}); }, Outcome::StillOpen},
        {"below yes", [] { Press(60, 80, {0}); }, Outcome::StillOpen},
        {"no, bottom-left pixel of its zone", [] { Press(129, 79, {0}); }, Outcome::Returned},
        {"no, last pixel to the right", [] { Press(183, 65, {0}); }, Outcome::Returned},
        {"right of no", [] { Press(184, 65, {0}); }, Outcome::StillOpen},
        {"between the buttons", [] { Press(116, 65, {0}); }, Outcome::StillOpen},
        {"on the question", [] { Press(60, 44, {0}); }, Outcome::StillOpen},
        {"right button on yes", [] { Press(60, 65, {1}); }, Outcome::StillOpen},
        {"right button on no", [] { Press(150, 65, {1}); }, Outcome::StillOpen},
        {"both buttons on yes",
         [] {
             // The right button goes down first, so there is no moment with the left one alone,
             // which would count as an answer.
             Press(60, 65, {1, 0});
         },
         Outcome::StillOpen},
        {"both buttons on no",
         [] {
             Press(150, 65, {1, 0});
         },
         Outcome::StillOpen},
        {"middle button on yes", [] { Press(60, 65, {2}); }, Outcome::StillOpen},
        {"left held outside, then moved onto yes",
         [] {
             // What counts is where the pointer is while the left button is held, not where the
             // press began: (116, 65) lies between the buttons and (60, 65) on Yes.
             Press(116, 65, {0});
             ScriptMouseMove(60, 65);
         },
         Outcome::Exited},
        {"both held on yes, right let go",
         [] {
             // Once the right button is let go the left one is held alone, and that answers
             // without a new press.
             Press(60, 65, {1, 0});
             ScriptMouseButton(1, false);
         },
         Outcome::Exited},
    };
    // One reference picture serves all the cases that stay open, since an ignored press must leave
    // the dialog looking as if there had been no input.
    const std::vector<uint8_t> open = OpenedLook(OpenQuit);
    for (const QuitPressCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare();
        c.Script();
        DialogRun run = RunDialog(OpenQuit);
        EXPECT_EQ(run.How, c.Expected);
        if (c.Expected == Outcome::StillOpen) {
            EXPECT_EQ(SavedAreaPixels(), open);
            EXPECT_TRUE(GraphicsActive());
        }
    }
}

struct WarningCase {
    bool FileModified;
    bool FontModified;
};

// Text rows are 8 pixels high: y 41 to 48 holds the question and y 49 to 56 the warning. Either
// flag alone must bring up the warning, so all four combinations are run.
TEST_F(MessageDialogTest, QuitWarnsOnlyWhenSomethingIsUnsaved)
{
    for (WarningCase c :
         {WarningCase{false, false}, WarningCase{true, false}, WarningCase{false, true}, WarningCase{true, true}}) {
        SCOPED_TRACE(testing::Message() << "file " << c.FileModified << ", font " << c.FontModified);
        Prepare();
        Session().Editor.FileModified = c.FileModified;
        Session().Editor.FontModified = c.FontModified;
        EXPECT_EQ(RunDialog(OpenQuit).How, Outcome::StillOpen);
        EXPECT_TRUE(AnyPixel(41, 41, 192, 48, 0));   // the question
        EXPECT_EQ(AnyPixel(41, 49, 192, 56, 0), c.FileModified || c.FontModified);
        EXPECT_FALSE(AnyPixel(37, 49, 40, 56, 0));   // nothing left of the warning's first cell
    }
}

// Yes ends the program with code 0 whether or not work is unsaved: the warning is only a notice
// and there is no second question. The whole console is compared, so any extra output would fail
// too.
TEST_F(MessageDialogTest, QuitAnsweredYesLeavesGraphicsAndWritesTheExitLine)
{
    for (bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved ? "unsaved changes" : "all saved");
        Prepare();
        Session().Editor.FileModified = unsaved;
        Session().Editor.FontModified = unsaved;
        Press(70, 68, {0});
        DialogRun run = RunDialog(OpenQuit);
        EXPECT_EQ(run.How, Outcome::Exited);
        EXPECT_EQ(run.Code, 0);
        EXPECT_FALSE(GraphicsActive());
        EXPECT_EQ(HeadlessConsoleClears(), 1);
        EXPECT_EQ(HeadlessConsole(),
                  (std::vector<std::string>{" NL-Edit , V1.3 - 21/02/96 , T. Lermoual & O. Valcourt", ""}));
    }
}

struct DialogKeyCase {
    const char* Name;
    void (*Dialog)();
    std::vector<uint8_t> Keys;   // character codes typed while it is open; 0 is an extended key (Del)
    Outcome Expected;
};

// A key answers the dialog or is dropped: none is left waiting for the document afterwards.
TEST_F(MessageDialogTest, KeysAnswerTheDialogOrAreDropped)
{
    // Enter and Space close a notice but are dropped by the quit question, which takes only o, n
    // (in either case) and Esc. The 'y' shows that the letters follow the French labels.
    const std::vector<DialogKeyCase> cases = {
        {"quit, o is yes", OpenQuit, {'o'}, Outcome::Exited},
        {"quit, O is yes", OpenQuit, {'O'}, Outcome::Exited},
        {"quit, n is no", OpenQuit, {'n'}, Outcome::Returned},
        {"quit, N is no", OpenQuit, {'N'}, Outcome::Returned},
        {"quit, Esc is no", OpenQuit, {27}, Outcome::Returned},
        {"quit, Enter, Space and other keys are dropped", OpenQuit, {13, ' ', 'a', 0, 'y'}, Outcome::StillOpen},
        {"quit, keys before the answer are dropped", OpenQuit, {'a', 13, 'n'}, Outcome::Returned},
        {"saved, Enter is Suite", OpenSaved, {13}, Outcome::Returned},
        {"saved, Esc is Suite", OpenSaved, {27}, Outcome::Returned},
        {"saved, Space is Suite", OpenSaved, {' '}, Outcome::Returned},
        {"saved, other keys are dropped", OpenSaved, {'a', 'o', 'n', 0, 8, 9}, Outcome::StillOpen},
        {"saved, keys before the answer are dropped", OpenSaved, {'x', 0, 13}, Outcome::Returned},
        {"save failed, Enter is Suite", OpenSaveFailed, {13}, Outcome::Returned},
    };
    for (const DialogKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare();
        const std::vector<uint8_t> before = SavedAreaPixels();
        if (c.Dialog != OpenQuit)
            MouseHide();
        for (uint8_t key : c.Keys) {
            if (key == 0)
                ScriptExtendedKey(ScanDelete);
            else
                ScriptKey(key);
        }
        // Keys still typed after the answer are the document's.
        ScriptIdle(2);
        DialogRun run = RunDialog(c.Dialog);
        EXPECT_EQ(run.How, c.Expected);
        // In each case that is answered, the answer is the last key typed, so an empty buffer
        // proves that the keys before it were taken by the dialog and not left behind.
        EXPECT_FALSE(KeyBuffered());
        // Pixels are compared only after a return: an open dialog still covers the area, and a
        // program that has ended has left graphics.
        if (c.Expected == Outcome::Returned) {
            EXPECT_EQ(SavedAreaPixels(), before);
            EXPECT_EQ(Machine().Mouse.ShowLevel, 0);
        }
        if (c.Expected == Outcome::Exited) {
            EXPECT_EQ(run.Code, 0);
        }
    }
}

// The point (110, 68) is inside the Suite button. ShowLevel must come back to 0 although the
// pointer was hidden before the call, so the notice itself undoes its caller's MouseHide.
TEST_F(MessageDialogTest, NoticesPutEveryPixelBackAfterSuiteAndLeaveThePointerShown)
{
    for (void (*dialog)() : {OpenSaved, OpenSaveFailed}) {
        Prepare();
        const std::vector<uint8_t> before = SavedAreaPixels();
        MouseHide();   // as the save operations call them
        Press(110, 68, {0});
        EXPECT_EQ(RunDialog(dialog).How, Outcome::Returned);
        EXPECT_EQ(SavedAreaPixels(), before);
        EXPECT_EQ(Machine().Mouse.ShowLevel, 0);
    }
}

struct SuitePressCase {
    int X, Y;      // pointer position, screen pixels
    int Bit;       // button pressed: 0 left, 1 right
    bool Closes;   // the notice is taken away
};

// Suite spans x 81 to 151 and y 57 to 79, with cases one pixel outside each edge. The press at
// (100, 68) is inside, so only its being the right button keeps the notice open.
TEST_F(MessageDialogTest, NoticesCloseOnlyOnTheLeftButtonInsideSuite)
{
    const std::vector<SuitePressCase> cases = {
        {81, 57, 0, true},   {80, 57, 0, false},  {151, 79, 0, true},  {152, 79, 0, false},
        {100, 56, 0, false}, {100, 80, 0, false}, {100, 68, 1, false}, {60, 68, 0, false},
    };
    for (void (*dialog)() : {OpenSaved, OpenSaveFailed}) {
        // The reference is taken for each notice separately, because their titles differ.
        const std::vector<uint8_t> open = OpenedLook(dialog);
        for (const SuitePressCase& c : cases) {
            SCOPED_TRACE(testing::Message() << (dialog == OpenSaved ? "saved" : "failed") << " at (" << c.X << ", "
                                            << c.Y << ") button " << c.Bit);
            Prepare();
            MouseHide();
            Press(c.X, c.Y, {c.Bit});
            DialogRun run = RunDialog(dialog);
            EXPECT_EQ(run.How, c.Closes ? Outcome::Returned : Outcome::StillOpen);
            if (!c.Closes) {
                EXPECT_EQ(SavedAreaPixels(), open);
            }
        }
    }
}

// With the right button down first, the left one is never held alone, so the notice must stay
// although (110, 68) is inside Suite.
TEST_F(MessageDialogTest, BothButtonsDoNotCloseANotice)
{
    MouseHide();
    Press(110, 68, {1, 0});
    EXPECT_EQ(RunDialog(OpenSaved).How, Outcome::StillOpen);
}

// Both texts are 18 characters wide, 4 + 11 + 3 for the document and 5 + 9 + 4 for the font, so
// they fill the same cells. Keep the padding when changing the words.
TEST_F(MessageDialogTest, SubtitlesAreTheFixedTexts)
{
    EXPECT_STREQ(DocumentSubtitle, "    ( Fichier )   ");
    EXPECT_STREQ(FontSubtitle, "     ( Fonte )    ");
}

TEST_F(MessageDialogTest, NoticesShareTheirLayoutAndDifferInTitleAndSubtitle)
{
    // Opens a notice on a fresh screen, leaves it waiting and returns the strip from y1 to y2.
    // Each call prepares its own screen, so it does not matter in which order the two sides of a
    // comparison are evaluated.
    auto look = [](const std::function<void()>& dialog, int y1, int y2) {
        Prepare();
        MouseHide();
        EXPECT_EQ(RunDialog(dialog).How, Outcome::StillOpen);
        return Snapshot(36, y1, 196, y2);
    };
    auto saved = [] { SavedDialog(DocumentSubtitle); };
    auto savedFont = [] { SavedDialog(FontSubtitle); };
    auto failed = [] { SaveFailedDialog(DocumentSubtitle); };
    // Title row, subtitle row, and the rest of the box with the button.
    EXPECT_EQ(look(saved, 41, 48), look(savedFont, 41, 48));
    // Of the strips compared, only this row may change with the subtitle, and only the title row
    // with the outcome. The strips 36 to 40, 41 to 48, 49 to 56 and 57 to 84 join without a gap.
    EXPECT_NE(look(saved, 49, 56), look(savedFont, 49, 56));
    EXPECT_NE(look(saved, 41, 48), look(failed, 41, 48));
    EXPECT_EQ(look(saved, 49, 56), look(failed, 49, 56));
    EXPECT_EQ(look(saved, 57, 84), look(failed, 57, 84));
    EXPECT_EQ(look(saved, 36, 40), look(failed, 36, 40));
    // The failure title keeps clear of the box's right edge, like the saved one.
    look(failed, 41, 48);
    // These two checks read the screen itself, so the failed notice must be the last one opened.
    // That is why it is opened once more just above, with its result unused.
    EXPECT_TRUE(AnyPixel(41, 41, 192, 48, 0));
    EXPECT_FALSE(AnyPixel(193, 41, 195, 48, 0));
}

// After a failed save the work is still unsaved, and clearing a flag here would take away the
// warning of the quit dialog. Both values are tried, since a dialog that set the flags to a fixed
// value would pass with one of them.
TEST_F(MessageDialogTest, SaveFailedLeavesTheFlagsAlone)
{
    for (bool flags : {false, true}) {
        Prepare();
        // The flags are set after Prepare, which resets the session and would clear them.
        Session().Editor.FileModified = Session().Editor.FontModified = flags;
        Session().Editor.FileMarkShown = Session().Editor.FontMarkShown = flags;
        MouseHide();
        Press(110, 68, {0});
        EXPECT_EQ(RunDialog(OpenSaveFailed).How, Outcome::Returned);
        EXPECT_EQ(Session().Editor.FileModified, flags);
        EXPECT_EQ(Session().Editor.FontModified, flags);
        EXPECT_EQ(Session().Editor.FileMarkShown, flags);
        EXPECT_EQ(Session().Editor.FontMarkShown, flags);
    }
}

struct RefusalCase {
    void (*Dialog)();
    const char* Place;   // as the report names it
};

// Error 203 is the Pascal run-time error for a full heap. When the buffer for the covered pixels
// is refused, the dialog must end the program with that code and name itself in the report.
TEST_F(MessageDialogTest, ARefusedBufferEndsWithRunTimeError203)
{
    for (RefusalCase c : {RefusalCase{OpenQuit, "QuitDialog"}, RefusalCase{OpenSaved, "SavedDialog"},
                          RefusalCase{OpenSaveFailed, "SaveFailedDialog"}}) {
        SCOPED_TRACE(c.Place);
        Prepare();
        SavedAreaAllocator = [](std::size_t) -> void* { return nullptr; };
        if (c.Dialog != OpenQuit)
            MouseHide();
        // This press cannot hide a missing error: if the dialog opened after all, a notice would
        // return and the quit dialog would stay open, as the point lies between its buttons.
        // Neither counts as Exited.
        Press(110, 68, {0});
        DialogRun run = RunDialog(c.Dialog);
        // Put back before the checks, so the next round starts with a working allocator.
        SavedAreaAllocator = std::malloc;
        EXPECT_EQ(run.How, Outcome::Exited);
        EXPECT_EQ(run.Code, 203);
        EXPECT_FALSE(GraphicsActive());
        EXPECT_EQ(HeadlessConsole(), std::vector<std::string>{"Runtime error 203 at " + std::string(c.Place) + "."});
    }
}

}   // namespace
