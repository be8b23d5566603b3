// Selecting, copying, cutting, finding and replacing, through the real input path.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/document_fixture.h"
#include "hosts/host_headless.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse.h"
#include "machine/overlay.h"
#include "session/session.h"
#include "session/typed_text.h"
#include "shell/shell_support.h"
#include "storage/document_file.h"

namespace {

// doc.nl: a few lines with text, a blank line within them, and attributes.
void WriteStartDocument()
{
    WriteDocumentFile(
        {{"Premiere ligne"}, {"  en gras", true}, {""}, {"souligne et inverse", false, true}, {"fin de la fin"}});
}

// A key pressed on the host's keyboard, with its modifiers.
void Press(HostKey key, uint8_t mods = 0)
{
    HostKeyEvent event;
    event.Key = key;
    event.Mods = mods;
    ScriptHostKey(event);
    event.Released = true;
    ScriptHostKey(event);
}

void Ctrl(char letter)
{
    HostKeyEvent event;
    event.Key = HostKey::Character;
    event.Letter = letter;
    event.Mods = ModCtrl;
    ScriptHostKey(event);
    event.Released = true;
    ScriptHostKey(event);
}

void Shifted(HostKey key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        Press(key, ModShift);
}

// The pixel of the middle of a text cell.
int CellX(int column)
{
    return 12 * column + 6;
}
int CellY(int row)
{
    return 16 * row + 4;
}

std::string LineCodes(int16_t line)
{
    return ::LineCodes(Session().Document, line);
}

class SelectionTest : public testing::Test {
protected:
    ScratchFolder folder_;
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        InstallTypedText();
        WriteStartDocument();
    }
    // Runs the script, with a pause at its end so that the last key is read.
    void Run()
    {
        ScriptIdle(4);
        ASSERT_FALSE(RunScripted({"doc.nl"}).Exited);
    }
};

struct CopyCase {
    const char* Name;
    std::function<void()> Select;   // from the cursor at column 1 of line 1
    const char* Copied;             // what Ctrl+C puts on the clipboard
    const char* Lines = "";         // what it puts there as the second type: whole lines in nltool's text form
};

class CopyTest : public SelectionTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, CtrlCCopiesTheSelection)
{
    HeadlessSetClipboard("before");
    GetParam().Select();
    Ctrl('c');
    Run();
    EXPECT_EQ(Host().ClipboardText(), GetParam().Copied);
    EXPECT_EQ(HeadlessClipboardLines(), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(Keys, CopyTest,
                         testing::Values(CopyCase{"ShiftRightSelectsCells", [] { Shifted(HostKey::Right, 3); }, "Pre"},
                                         CopyCase{"ShiftLeftSelectsBackwards",
                                                  [] {
                                                      for (int i = 0; i < 5; ++i)
                                                          Press(HostKey::Right);
                                                      Shifted(HostKey::Left, 2);
                                                  },
                                                  "mi"},
                                         CopyCase{"ShiftDownSelectsWholeLines", [] { Shifted(HostKey::Down, 2); },
                                                  "Premiere ligne\n  en gras\n", "Premiere ligne\n\\B  en gras\n"},
                                         CopyCase{"AcrossLinesToAColumn",
                                                  [] {
                                                      for (int i = 0; i < 9; ++i)
                                                          Press(HostKey::Right);
                                                      Shifted(HostKey::Down);
                                                      Shifted(HostKey::Right, 2);
                                                  },
                                                  "ligne\n  en gras  "},
                                         CopyCase{"CtrlASelectsTheWholeDocument", [] { Ctrl('a'); },
                                                  "Premiere ligne\n  en gras\n\nsouligne et inverse\nfin de la fin"},
                                         CopyCase{"AnUnshiftedMoveClearsTheSelection",
                                                  [] {
                                                      Shifted(HostKey::Right, 2);
                                                      Press(HostKey::Right);
                                                  },
                                                  "before"},
                                         CopyCase{"EscClearsTheSelection",
                                                  [] {
                                                      Shifted(HostKey::Right, 2);
                                                      ScriptKey(KeyEscape);
                                                  },
                                                  "before"},
                                         CopyCase{"TypingClearsTheSelection",
                                                  [] {
                                                      Shifted(HostKey::Right, 2);
                                                      ScriptText("x");
                                                  },
                                                  "before"},
                                         CopyCase{"ADragSelectsFromThePressToThePointer",
                                                  [] {
                                                      ScriptMouseMove(CellX(3), CellY(1));
                                                      ScriptMouseButton(0, true);
                                                      ScriptIdle(2);
                                                      ScriptMouseMove(CellX(7) + 2, CellY(2));
                                                      ScriptIdle(8);
                                                      ScriptMouseButton(0, false);
                                                      ScriptIdle(2);
                                                  },
                                                  "emiere ligne\n  en gr"},
                                         CopyCase{"ShiftClickSelectsFromTheCursor",
                                                  [] {
                                                      Press(HostKey::Right);
                                                      ScriptModifiers(ModShift);
                                                      ScriptClick(CellX(4) + 3, CellY(1));
                                                      ScriptModifiers(0);
                                                      ScriptIdle(2);
                                                  },
                                                  "rem"}),
                         [](const testing::TestParamInfo<CopyCase>& test) { return std::string(test.param.Name); });

// The host the drag test runs on: the headless one, but the pointer moves while the editor sleeps
// with the button held (in the pause after a press), as a person drags meanwhile.
const HostInterface* Headless = nullptr;     // the headless host's table
bool MovedWhileHeld = false;                 // the pointer was moved during a pause
std::vector<OverlayBox> OverlayAtNextPoll;   // the overlay at the first poll after that move
bool OverlayTaken = false;                   // OverlayAtNextPoll holds it

void SleepWhileDragging(uint32_t ms)
{
    if (Machine().Mouse.Held != 0 && !MovedWhileHeld) {
        MouseDriverMove(CellX(7) + 2, CellY(2));
        MovedWhileHeld = true;
    }
    Headless->Sleep(ms);
}

void TakeOverlayAfterTheMove()
{
    if (MovedWhileHeld && !OverlayTaken) {
        OverlayAtNextPoll = Overlay();
        OverlayTaken = true;
    }
}

// Within the pause after a press (the original's 200 ms), the selection already follows the
// pointer: the first poll after it, before the loop's own pass, sees the overlay up to the pointer.
TEST_F(SelectionTest, ADragSelectionFollowsThePointerWithinThePauseAfterThePress)
{
    Headless = &Host();
    HostInterface dragging = Host();
    dragging.Sleep = SleepWhileDragging;
    SetHost(&dragging);
    MovedWhileHeld = OverlayTaken = false;
    SetHeadlessPollHook(TakeOverlayAfterTheMove);
    ScriptMouseMove(CellX(3), CellY(1));
    ScriptMouseButton(0, true);
    ScriptIdle(4);
    ScriptMouseButton(0, false);
    ScriptIdle(2);
    Ctrl('c');
    Run();
    SetHost(Headless);
    ASSERT_TRUE(OverlayTaken);
    EXPECT_EQ(Host().ClipboardText(), "emiere ligne\n  en gr");
    // The boxes the pause drew are those of the selection the release ends with.
    EXPECT_FALSE(OverlayAtNextPoll.empty());
    EXPECT_EQ(OverlayAtNextPoll, Overlay());
}

// A selection made by any key shows as boxes over the text view and never in video memory.
TEST_F(SelectionTest, TheSelectionIsAnOverlayOnly)
{
    Shifted(HostKey::Down);
    Shifted(HostKey::Right, 2);
    Run();
    const std::vector<OverlayBox> expected = {{13, 13, 540, 28}, {13, 29, 36, 44}};
    EXPECT_EQ(Overlay(), expected);
}

TEST_F(SelectionTest, WithNoSelectionNothingIsDrawnOver)
{
    const uint32_t version = OverlayVersion();
    ScriptText("abc");
    Press(HostKey::Down);
    Ctrl('c');
    ScriptKey(KeyEscape);
    Run();
    EXPECT_TRUE(Overlay().empty());
    EXPECT_EQ(OverlayVersion(), version);
}

// Ctrl+X copies and takes the selection out as one undo step; a paste of it puts it back with
// its attributes.
TEST_F(SelectionTest, CutIsOneStepAndItsPasteBringsTheAttributesBack)
{
    Press(HostKey::Down);
    Shifted(HostKey::Down, 2);   // lines 2 and 3, the bold one among them
    Ctrl('x');
    ScriptIdle(4);
    Press(HostKey::Down);
    Ctrl('v');
    Run();
    EXPECT_EQ(Host().ClipboardText(), "  en gras\n\n");
    EXPECT_EQ(LineCodes(1), "Premiere ligne");
    EXPECT_EQ(LineCodes(2), "souligne et inverse");
    EXPECT_EQ(LineCodes(3), "  en gras");
    EXPECT_TRUE(Session().Document.Bold[3]);
    EXPECT_EQ(LineCodes(4), "");
    EXPECT_EQ(LineCodes(5), "fin de la fin");
    EXPECT_TRUE(Session().Editor.FileModified);
}

// A paste where the clipboard holds what another editor's copy put there: its text alone, or with
// whole lines in nltool's text form as the second type.
struct LinesPasteCase {
    const char* Name;
    const char* Text;    // the clipboard's text
    const char* Lines;   // its second type, or null for text alone
    int Column;          // the cursor's column on line 1 at the paste
    const char* Line1;   // line 1 after the paste
    const char* Line2;   // line 2 after it
    bool Bold1;          // whether line 1 is bold after it
};

class LinesPasteTest : public SelectionTest, public testing::WithParamInterface<LinesPasteCase> {};

TEST_P(LinesPasteTest, CtrlVTakesTheLinesOnlyAtColumn1AndOnlyInTheTextForm)
{
    const LinesPasteCase& paste = GetParam();
    if (paste.Lines)
        HeadlessSetClipboardLines(paste.Text, paste.Lines);
    else
        HeadlessSetClipboard(paste.Text);
    for (int i = 1; i < paste.Column; ++i)
        Press(HostKey::Right);
    Ctrl('v');
    Run();
    EXPECT_EQ(LineCodes(1), paste.Line1);
    EXPECT_EQ(LineCodes(2), paste.Line2);
    EXPECT_EQ(Session().Document.Bold[1] != 0, paste.Bold1);
    EXPECT_TRUE(Session().Editor.FileModified);
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, LinesPasteTest,
    testing::Values(
        LinesPasteCase{"LinesAtColumn1KeepTheirAttributes", "gras\n", "\\Bgras\n", 1, "gras", "Premiere ligne", true},
        LinesPasteCase{"LinesPastColumn1AreText", "gras\n", "\\Bgras\n", 4, "Pregras", "miere ligne", false},
        LinesPasteCase{"LinesNotInTheTextFormAreText", "gras\n",
                       "\\Bune ligne bien plus longue que les quarante-quatre colonnes\n", 1, "gras", "Premiere ligne",
                       false},
        LinesPasteCase{"LinesWithoutTheirLineEndAreText", "gras", "\\Bgras", 1, "grasPremiere ligne", "  en gras",
                       false},
        LinesPasteCase{"TextAloneIsText", "gras\n", nullptr, 1, "gras", "Premiere ligne", false}),
    [](const testing::TestParamInfo<LinesPasteCase>& test) { return std::string(test.param.Name); });

// A clipboard that gives text back with CR LF line ends, as Windows does.
void ClipboardWithCrLf()
{
    std::string text = Host().ClipboardText(), windows;
    if (text.find('\r') != std::string::npos)
        return;
    for (char c : text)
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    HeadlessSetClipboard(windows);
}

TEST_F(SelectionTest, ACutBackFromAClipboardOfCrLfLineEndsKeepsItsAttributes)
{
    SetHeadlessPollHook(ClipboardWithCrLf);
    Press(HostKey::Down);
    Shifted(HostKey::Down, 2);
    Ctrl('x');
    ScriptIdle(4);
    Press(HostKey::Down);
    Ctrl('v');
    Run();
    EXPECT_EQ(Host().ClipboardText(), "  en gras\r\n\r\n");
    EXPECT_EQ(LineCodes(3), "  en gras");
    EXPECT_TRUE(Session().Document.Bold[3]);
    EXPECT_EQ(LineCodes(4), "");
    EXPECT_EQ(LineCodes(5), "fin de la fin");
}

struct PasteCase {
    const char* Name;
    std::function<void()> Before;   // from the cursor at column 1 of line 1, up to the Ctrl+V
    const char* Clipboard;          // what the clipboard holds, or nullptr for what Before copied
    int16_t Page, Row, Column;      // where the view and the cursor end
    bool Modified;                  // whether the document is marked modified
};

class PasteTest : public SelectionTest, public testing::WithParamInterface<PasteCase> {};

// A paste is painted once, on the page that shows where it ends: the view moves down by page
// steps only as far as that place needs, and the screen is a fresh picture of the page.
TEST_P(PasteTest, APasteShowsThePageWhereItEnds)
{
    const PasteCase& c = GetParam();
    if (c.Clipboard != nullptr)
        HeadlessSetClipboard(c.Clipboard);
    c.Before();
    Ctrl('v');
    Run();
    EXPECT_EQ(Session().Editor.Page, c.Page);
    EXPECT_EQ(Session().Editor.CursorRow, c.Row);
    EXPECT_EQ(Session().Editor.CursorColumn, c.Column);
    EXPECT_EQ(Session().Editor.FileModified, c.Modified);
    EXPECT_TRUE(MatchesFreshRedraw());
}

std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "x\n";
    return text;
}

const std::string ThirtyLines = Lines(30);

INSTANTIATE_TEST_SUITE_P(Ends, PasteTest,
                         testing::Values(PasteCase{"TextEndingInTheViewKeepsThePage", [] {}, "ab\ncd", 1, 2, 3, true},
                                         PasteCase{"TextEndingBelowTheViewMovesThePageSoFar", [] {},
                                                   ThirtyLines.c_str(), 2, 23, 1, true},
                                         PasteCase{"AnEmptyClipboardChangesNothing", [] {}, "", 1, 1, 1, false},
                                         PasteCase{"WholeLinesOnTheBottomRowMoveThePage",
                                                   [] {
                                                       Shifted(HostKey::Down, 2);
                                                       Ctrl('c');
                                                       for (int i = 0; i < 21; ++i)
                                                           Press(HostKey::Down);
                                                   },
                                                   nullptr, 2, 18, 1, true},
                                         PasteCase{"WholeLinesInTheViewKeepThePage",
                                                   [] {
                                                       Shifted(HostKey::Down, 2);
                                                       Ctrl('c');
                                                   },
                                                   nullptr, 1, 5, 1, true}),
                         [](const testing::TestParamInfo<PasteCase>& test) { return std::string(test.param.Name); });

TEST_F(SelectionTest, UndoingACutPutsTheTextBack)
{
    Shifted(HostKey::Right, 9);
    Ctrl('x');
    ScriptIdle(2);
    Ctrl('z');
    Run();
    EXPECT_EQ(LineCodes(1), "Premiere ligne");
    EXPECT_FALSE(Session().Editor.FileModified);
}

// Finding: a table of what the box is given and where the cursor and the selection end.
struct FindCase {
    const char* Name;
    std::function<void()> Script;
    int16_t Line, Column;   // where the cursor ends
};

class FindTest : public SelectionTest, public testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, TheCursorGoesToTheMatch)
{
    GetParam().Script();
    Run();
    EXPECT_EQ(CurrentLine(Session().Editor), GetParam().Line);
    EXPECT_EQ(Session().Editor.CursorColumn, GetParam().Column);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTest,
                         testing::Values(FindCase{"EnterFindsTheNextMatch",
                                                  [] {
                                                      Ctrl('f');
                                                      ScriptText("fin");
                                                      ScriptKey(13);
                                                      ScriptKey(KeyEscape);
                                                  },
                                                  5, 1},
                                         FindCase{"EnterAgainFindsTheOneAfter",
                                                  [] {
                                                      Ctrl('f');
                                                      ScriptText("fin");
                                                      ScriptKey(13);
                                                      ScriptKey(13);
                                                      ScriptKey(KeyEscape);
                                                  },
                                                  5, 11},
                                         FindCase{"F3AfterTheBoxClosedFindsTheNext",
                                                  [] {
                                                      Ctrl('f');
                                                      ScriptText("fin");
                                                      ScriptKey(13);
                                                      ScriptKey(KeyEscape);
                                                      Press(HostKey::F3);
                                                      Press(HostKey::F3);
                                                  },
                                                  5, 1},
                                         FindCase{"ShiftF3FindsThePrevious",
                                                  [] {
                                                      Ctrl('f');
                                                      ScriptText("E");
                                                      ScriptKey(KeyEscape);
                                                      Press(HostKey::F3, ModShift);
                                                  },
                                                  5, 6},
                                         FindCase{"NoMatchLeavesTheCursor",
                                                  [] {
                                                      Press(HostKey::Right);
                                                      Ctrl('f');
                                                      ScriptText("zzz");
                                                      ScriptKey(13);
                                                      ScriptKey(KeyEscape);
                                                  },
                                                  1, 2},
                                         FindCase{"CtrlGGoesToALine",
                                                  [] {
                                                      Ctrl('g');
                                                      ScriptText("300");
                                                      ScriptKey(13);
                                                  },
                                                  300, 1}),
                         [](const testing::TestParamInfo<FindCase>& test) { return std::string(test.param.Name); });

TEST_F(SelectionTest, AMatchOnAnotherPageScrollsTheViewToIt)
{
    Session().Document.Text[1][200] = 'Q';
    std::vector<uint8_t> bytes = DocumentFileBytes();
    std::ofstream("doc.nl", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Ctrl('f');
    ScriptText("q");
    ScriptKey(13);
    ScriptKey(KeyEscape);
    Run();
    EXPECT_EQ(CurrentLine(Session().Editor), 200);
    const int top = (Session().Editor.Page - 1) * 8;
    EXPECT_TRUE(200 > top && 200 <= top + 24);
    EXPECT_EQ(SelectionRange(Session()), (TextRange{{200, 1}, {200, 2}}));
}

// Replace all is one undo step and says how many it replaced.
TEST_F(SelectionTest, ReplaceAllIsOneUndoStep)
{
    Ctrl('r');
    ScriptText("fin");
    ScriptKey(9);
    ScriptText("FIN");
    ScriptKey(10);   // Ctrl+Enter
    ScriptKey(KeyEscape);
    Run();
    EXPECT_EQ(LineCodes(5), "FIN de la FIN");
    EXPECT_TRUE(Session().Editor.FileModified);
}

TEST_F(SelectionTest, UndoTakesAReplaceAllBackWhole)
{
    Ctrl('r');
    ScriptText("e");
    ScriptKey(9);
    ScriptText("EE");
    ScriptKey(10);
    ScriptKey(KeyEscape);
    ScriptIdle(2);
    Ctrl('z');
    Run();
    EXPECT_EQ(LineCodes(1), "Premiere ligne");
    EXPECT_EQ(LineCodes(5), "fin de la fin");
    EXPECT_FALSE(Session().Editor.FileModified);
}

TEST_F(SelectionTest, EnterInTheReplacementFieldReplacesTheMatchAndFindsTheNext)
{
    Ctrl('r');
    ScriptText("fin");
    ScriptKey(9);
    ScriptText("X");
    ScriptKey(9);
    ScriptKey(13);   // finds the first
    ScriptKey(9);
    ScriptKey(13);   // replaces it, finds the second
    ScriptKey(KeyEscape);
    Run();
    EXPECT_EQ(LineCodes(5), "X de la fin");
    EXPECT_EQ(SelectionRange(Session()), (TextRange{{5, 9}, {5, 12}}));
}

}   // namespace
