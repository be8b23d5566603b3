// Undo, redo, paste, the command keys and the window title, through the real input path.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "document/document.h"
#include "session/editor_state.h"
#include "session/history.h"
#include "storage/document_file.h"
#include "formats/glyph_font.h"
#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "session/typed_text.h"
#include "shell/shell_support.h"
#include "support/frame_support.h"
#include "session/session.h"
#include "support/click_points.h"

namespace {

// The screen that undo must give back: the text area, the font table and the two marks; the
// two information fields on the right follow the pointer and the idle refresh instead.
std::vector<uint8_t> EditorPixels()
{
    std::vector<uint8_t> pixels = Snapshot(0, 0, 544, 479);
    std::vector<uint8_t> marks = Snapshot(545, 250, 639, 290);
    pixels.insert(pixels.end(), marks.begin(), marks.end());
    return pixels;
}

// Everything an undo puts back, taken between two passes of the main loop.
struct EditorPicture {
    std::vector<uint8_t> Pixels;
    DocumentBuffer Text;
    std::vector<uint8_t> Font;
    int16_t Column, Row, Page;
    bool FileModified, FontModified, FileMarkShown, FontMarkShown;
};

EditorPicture TakePicture()
{
    EditorPicture picture;
    picture.Pixels = EditorPixels();
    std::memcpy(&picture.Text, &Session().Document, sizeof Session().Document);
    picture.Font.assign(&Session().Font.Rows[0][0], &Session().Font.Rows[0][0] + sizeof Session().Font.Rows);
    picture.Column = Session().Editor.CursorColumn;
    picture.Row = Session().Editor.CursorRow;
    picture.Page = Session().Editor.Page;
    picture.FileModified = Session().Editor.FileModified;
    picture.FontModified = Session().Editor.FontModified;
    picture.FileMarkShown = Session().Editor.FileMarkShown;
    picture.FontMarkShown = Session().Editor.FontMarkShown;
    return picture;
}

void ExpectSame(const EditorPicture& got, const EditorPicture& want, const char* when)
{
    SCOPED_TRACE(when);
    EXPECT_TRUE(got.Pixels == want.Pixels) << "the screen differs";
    EXPECT_EQ(std::memcmp(&got.Text, &want.Text, sizeof got.Text), 0) << "the document differs";
    EXPECT_TRUE(got.Font == want.Font) << "the font differs";
    EXPECT_EQ(got.Column, want.Column);
    EXPECT_EQ(got.Row, want.Row);
    EXPECT_EQ(got.Page, want.Page);
    EXPECT_EQ(got.FileModified, want.FileModified);
    EXPECT_EQ(got.FontModified, want.FontModified);
    EXPECT_EQ(got.FileMarkShown, want.FileMarkShown);
    EXPECT_EQ(got.FontMarkShown, want.FontMarkShown);
}

// Pictures taken during a run at the checkpoints of its script.
struct Checkpoints {
    std::vector<size_t> At;                // script steps taken when each picture is due
    std::vector<EditorPicture> Pictures;   // the pictures taken so far
    size_t Total = 0;                      // steps of the whole script
};
Checkpoints Marks;

// A pause in the script; a picture is taken in its middle, once the main loop has finished
// with everything before it.
void Checkpoint()
{
    ScriptIdle(6);
    Marks.At.push_back(ScriptStepsLeft() - 3);
}

void TakeDuePicture()
{
    const size_t taken = Marks.Total - ScriptStepsLeft();
    if (Marks.Pictures.size() < Marks.At.size() && taken == Marks.At[Marks.Pictures.size()])
        Marks.Pictures.push_back(TakePicture());
}

std::vector<uint8_t> ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes doc.nl: a few lines with text, a blank line within them, and attributes.
void WriteStartDocument()
{
    WriteDocumentFile(
        {{"Premiere ligne"}, {"  en gras", true}, {""}, {"souligne et inverse", false, true, true}, {"fin"}});
}

void Keys(std::initializer_list<int> codes)
{
    for (int code : codes) {
        if (code >= 256)
            ScriptExtendedKey(static_cast<uint8_t>(code - 256));
        else
            ScriptKey(static_cast<uint8_t>(code));
    }
}
constexpr int Down = 256 + ScanDown, Right = 256 + ScanRight, PgDn = 256 + ScanPageDown, PgUp = 256 + ScanPageUp,
              Del = 256 + ScanDelete;

class CommandsTest : public testing::Test {
protected:
    ScratchFolder folder_;
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        InstallTypedText();   // scripted text is split as the editor types it
        WriteStartDocument();
        Marks = Checkpoints{};
    }
    // Runs the script built so far, taking the checkpoints' pictures.
    RunResult Run()
    {
        Marks.Total = ScriptStepsLeft();
        SetHeadlessPollHook(TakeDuePicture);
        return RunScripted({"doc.nl"});
    }
};

struct ChangeCase {
    const char* Name;
    std::function<void()> Before;   // moves to where the change is made
    std::function<void()> Change;   // the change: one step of the history
    std::function<void()> After;    // moves made after it, before the undo
};

class UndoRedoTest : public CommandsTest, public testing::WithParamInterface<ChangeCase> {};

// Undo gives back the exact screen, document, font, cursor, view and marks of before the change;
// redo those of after it.
TEST_P(UndoRedoTest, UndoAndRedoGiveBackTheExactEarlierState)
{
    const ChangeCase& c = GetParam();
    c.Before();
    Checkpoint();   // 0: before the change
    c.Change();
    Checkpoint();   // 1: right after it
    c.After();
    Keys({CtrlZ});
    Checkpoint();   // 2: undone
    Keys({CtrlY});
    Checkpoint();   // 3: redone
    Keys({CtrlZ});
    Checkpoint();   // 4: undone again
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    ASSERT_EQ(Marks.Pictures.size(), 5u);
    EXPECT_FALSE(Marks.Pictures[1].Pixels == Marks.Pictures[0].Pixels) << "the change showed nothing";
    ExpectSame(Marks.Pictures[2], Marks.Pictures[0], "after undo");
    ExpectSame(Marks.Pictures[3], Marks.Pictures[1], "after redo");
    ExpectSame(Marks.Pictures[4], Marks.Pictures[0], "after the second undo");
}

void Nothing() {}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UndoRedoTest,
    testing::Values(ChangeCase{"TypingInTheMiddleOfALine",
                               [] {
                                   Keys({Right, Right});
                               },
                               [] { Keys({'x'}); }, Nothing},
                    ChangeCase{"TypingOnAnInverseLine",
                               [] {
                                   Keys({Down, Down, Down});
                               },
                               [] { Keys({'x'}); }, Nothing},
                    ChangeCase{"DeletingACharacter", [] { Keys({Down}); }, [] { Keys({Del}); }, Nothing},
                    ChangeCase{"DeletingABlankLineMovesTheRestUp",
                               [] {
                                   Keys({Down, Down});
                               },
                               [] { Keys({Del}); }, Nothing},
                    ChangeCase{"BackspaceJoinsTwoLines",
                               [] {
                                   Keys({Down, Down, Down, Down});
                               },
                               [] { Keys({8}); }, Nothing},
                    ChangeCase{"EnterSplitsALine",
                               [] {
                                   Keys({Right, Right, Right});
                               },
                               [] { Keys({13}); }, Nothing},
                    ChangeCase{"BoldToggle",
                               [] {
                                   Keys({Down, Down, Down, Down});
                               },
                               [] { ScriptClick(BoldX, BoldY); }, Nothing},
                    ChangeCase{"GlyphTableClickTypesAGlyph", [] { Keys({Down}); },
                               [] { ScriptClick(20 + 8 * 33 + 3, 407); }, [] { ScriptMouseMove(600, 300); }},
                    ChangeCase{"GlyphEditorOk", [] { ScriptMouseMove(600, 300); },
                               [] {
                                   ScriptClick(20 + 8 * ('P' % 64) + 3, 405 + 10 * ('P' / 64) + 3, 1);
                                   ScriptClick(85, 85, 0);
                                   ScriptClick(OkX, OkY, 0);
                                   ScriptMouseMove(600, 300);
                               },
                               Nothing},
                    ChangeCase{"PasteOfSeveralLines",
                               [] {
                                   HeadlessSetClipboard("ab\ncd\r\nef");
                                   Keys({Right});
                               },
                               [] { Keys({CtrlV}); }, Nothing},
                    ChangeCase{"UndoBringsTheViewBack", [] { Keys({PgDn}); }, [] { Keys({'q'}); },
                               [] {
                                   Keys({PgUp, Down});
                               }}),
    [](const testing::TestParamInfo<ChangeCase>& test) { return std::string(test.param.Name); });

// The modified mark follows the saved state: off where undo or redo reach it, on elsewhere.
TEST_F(CommandsTest, TheModifiedMarkFollowsTheSavedState)
{
    Keys({'a', CtrlS, 'b'});
    Checkpoint();   // 0: changed after the save
    Keys({CtrlZ});
    Checkpoint();   // 1: the saved state
    Keys({CtrlZ});
    Checkpoint();   // 2: before the save
    Keys({CtrlY});
    Checkpoint();   // 3: the saved state again
    Keys({'c'});
    Checkpoint();   // 4: a new change drops the redo of 'b'
    Keys({CtrlY, CtrlZ});
    Checkpoint();   // 5: the saved state
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    ASSERT_EQ(Marks.Pictures.size(), 6u);
    const bool expected[6] = {true, false, true, false, true, false};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Marks.Pictures[i].FileModified, expected[i]);
        EXPECT_EQ(Marks.Pictures[i].FileMarkShown, expected[i]);
    }
    ExpectSame(Marks.Pictures[5], Marks.Pictures[3], "both saved states");
    EXPECT_EQ(ReadFile("doc.nl"), DocumentFileBytes());
}

TEST_F(CommandsTest, AThousandStepsAreUndoneAndTakeLittleMemory)
{
    Checkpoint();
    // A letter at the start of the first line, then Enter after it: every line below moves down one.
    for (int i = 0; i < 500; ++i)
        Keys({'a' + i % 26, 13, 256 + ScanUp});
    for (int i = 0; i < 1000; ++i)
        Keys({CtrlZ});
    Checkpoint();
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    ASSERT_EQ(Marks.Pictures.size(), 2u);
    ExpectSame(Marks.Pictures[1], Marks.Pictures[0], "after a thousand undos");
    EXPECT_EQ(HistorySteps(), 1000u);
    EXPECT_LT(HistoryBytes(), 1000u * 1024u);
}

// On a full document every split pushes the last line off the end; the step keeps that line
// alone, not the lines it moved down.
TEST_F(CommandsTest, SplitsOfAFullDocumentAreUndoneAndTakeLittleMemory)
{
    ClearDocument(Session().Document);
    for (int16_t line = 1; line <= MaxLines; ++line) {
        const std::string text = "ligne " + std::to_string(line);
        for (size_t i = 0; i < text.size(); ++i)
            Session().Document.Text[i + 1][line] = static_cast<uint8_t>(text[i]);
        Session().Document.Bold[line] = line % 3 == 0;
    }
    std::vector<uint8_t> bytes = DocumentFileBytes();
    std::ofstream("doc.nl", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Checkpoint();
    for (int i = 0; i < 399; ++i)
        Keys({13, 256 + ScanUp});
    Keys({13});
    Checkpoint();   // redo puts the cursor back here, where the last split left it
    Keys({256 + ScanUp});
    for (int i = 0; i < 400; ++i)
        Keys({CtrlZ});
    Checkpoint();
    for (int i = 0; i < 400; ++i)
        Keys({CtrlY});
    Checkpoint();
    ASSERT_FALSE(Run().Exited);
    ASSERT_EQ(Marks.Pictures.size(), 4u);
    ExpectSame(Marks.Pictures[2], Marks.Pictures[0], "after 400 undos");
    ExpectSame(Marks.Pictures[3], Marks.Pictures[1], "after 400 redos");
    EXPECT_EQ(HistorySteps(), 400u);
    EXPECT_LT(HistoryBytes(), 400u * 512u);
}

TEST_F(CommandsTest, APasteGivesTheSameDocumentAsTypingIt)
{
    // Line ends of every kind, accents and calculator symbols; a tab goes to the next stop of 8,
    // a euro sign has no code.
    const std::string text =
        "d\xC3\xA9j\xC3\xA0\r\n\xCF\x80 \xE2\x89\xA4 \xE2\x88\x9E\rx\xCC\x85\tz\xE2\x82\xAC\n\nfin";
    HeadlessSetClipboard(text);
    Keys({CtrlV});
    ASSERT_FALSE(Run().Exited);
    DocumentBuffer pasted;
    std::memcpy(&pasted, &Session().Document, sizeof Session().Document);
    const int16_t column = Session().Editor.CursorColumn, row = Session().Editor.CursorRow;

    HeadlessStart();
    ScriptText("d\xC3\xA9j\xC3\xA0");
    Keys({13});
    ScriptText("\xCF\x80 \xE2\x89\xA4 \xE2\x88\x9E");
    Keys({13});
    ScriptText("x\xCC\x85       z");
    Keys({13, 13});
    ScriptText("fin");
    ASSERT_FALSE(Run().Exited);
    EXPECT_EQ(std::memcmp(&pasted, &Session().Document, sizeof Session().Document), 0);
    EXPECT_EQ(column, Session().Editor.CursorColumn);
    EXPECT_EQ(row, Session().Editor.CursorRow);
}

// Text copied from a word processor: its apostrophe, dash, ligature and French spaces type the
// codes closest to them, and only the emoji, which has none, is dropped.
TEST_F(CommandsTest, APasteTypesTypographicCharactersAsTheirClosestCodes)
{
    HeadlessSetClipboard("l\u2019\u00E9cole \u2014 \u00AB\u202F\u0153uvre\u202F\u00BB \u2211\U0001F600");
    Keys({CtrlV});
    ASSERT_FALSE(Run().Exited);
    std::string line;
    for (int column = 1; column <= 22; ++column)
        line += static_cast<char>(Session().Document.Text[column][1]);
    EXPECT_EQ(line, "l'\xE9"
                    "cole - \xAB\xA0oeuvre\xA0\xBB \x85");
}

TEST_F(CommandsTest, EnterOnTheSaveConfirmationLeavesTheSavedDocumentAlone)
{
    Keys({'a'});
    for (int pass = 0; pass < 2; ++pass) {
        ScriptIdle(4);
        ScriptClick(SaveDocumentX, SaveDocumentY);
        Keys({13});
    }
    ScriptIdle(4);
    ASSERT_FALSE(Run().Exited);
    const std::vector<uint8_t> saved = ReadFile("doc.nl");
    EXPECT_EQ(saved, DocumentFileBytes());
    EXPECT_EQ(Session().Document.Text[1][1], 'a');
    EXPECT_EQ(Session().Document.Text[2][1], 'P');   // Enter split nothing
    EXPECT_FALSE(Session().Editor.FileModified);
}

// Ctrl+S saves without a confirmation to answer: the next key edits, and the mark went with the save.
TEST_F(CommandsTest, CtrlSSavesQuietly)
{
    Keys({'a', CtrlS});
    Checkpoint();
    Keys({13});
    ASSERT_FALSE(Run().Exited);
    ASSERT_EQ(Marks.Pictures.size(), 1u);
    EXPECT_FALSE(Marks.Pictures[0].FileModified);
    EXPECT_FALSE(Marks.Pictures[0].FileMarkShown);
    EXPECT_EQ(std::memcmp(&Marks.Pictures[0].Text, &Session().Document, sizeof Session().Document) == 0, false)
        << "the Enter after Ctrl+S split the line";
    EXPECT_EQ(Session().Document.Text[1][2], 'P');
    DocumentBuffer saved = Marks.Pictures[0].Text;
    FindLastLine(saved);
    EXPECT_EQ(ReadFile("doc.nl"), EncodeDocumentBytes(saved));
}

// A Ctrl+S that fails still opens " Erreur d'écriture", which Enter answers.
TEST_F(CommandsTest, CtrlSThatFailsSaysSo)
{
    std::filesystem::remove("doc.nl");
    std::filesystem::create_directory("doc.nl");
    Keys({'a', CtrlS, 13, 'b'});
    ScriptIdle(2);
    ASSERT_FALSE(Run().Exited);
    EXPECT_TRUE(Session().Editor.FileModified);
    EXPECT_EQ(Session().Document.Text[1][1], 'a');
    EXPECT_EQ(Session().Document.Text[2][1], 'b');   // Enter answered the dialog, b was typed
    EXPECT_EQ(HeadlessErrors().size(), 1u);
}

// A run of one typing kind on one line is one undo step; a pause, a move, a click or another
// kind of edit ends it.
struct UndoRunCase {
    const char* Name;
    std::function<void()> Edits;   // from the start of line 1, "Premiere ligne"
    const char* AfterOneUndo;      // line 1 after one Ctrl+Z
};

class UndoRunTest : public CommandsTest, public testing::WithParamInterface<UndoRunCase> {};

TEST_P(UndoRunTest, OneUndoTakesBackTheWholeRun)
{
    GetParam().Edits();
    Keys({CtrlZ});
    ScriptIdle(2);   // the last key is read before the script ends
    ASSERT_FALSE(Run().Exited);
    std::string line;
    for (int16_t c = 1; c <= LastNonBlank(Session().Document, 1); ++c)
        line += static_cast<char>(Session().Document.Text[c][1]);
    EXPECT_EQ(line, GetParam().AfterOneUndo);
}

constexpr int Left = 256 + ScanLeft, End = 256 + ScanEnd;

INSTANTIATE_TEST_SUITE_P(Runs, UndoRunTest,
                         testing::Values(UndoRunCase{"TypedLettersAreOneStep",
                                                     [] {
                                                         Keys({'a', 'b', 'c'});
                                                     },
                                                     "Premiere ligne"},
                                         UndoRunCase{"APauseEndsARun",
                                                     [] {
                                                         Keys({'a', 'b'});
                                                         ScriptIdle(4);
                                                         Keys({'c'});
                                                     },
                                                     "abPremiere ligne"},
                                         UndoRunCase{"ACursorMoveEndsARun",
                                                     [] {
                                                         Keys({'a', Right, Left, 'b'});
                                                     },
                                                     "aPremiere ligne"},
                                         UndoRunCase{"AClickEndsARun",
                                                     [] {
                                                         Keys({'a', 'b'});
                                                         ScriptClick(3 * 12 + 4,
                                                                     1 * 16 +
                                                                         4);   // column 3, where the cursor already is
                                                         Keys({'c'});
                                                     },
                                                     "abPremiere ligne"},
                                         UndoRunCase{"BackspacesAreOneStep",
                                                     [] {
                                                         Keys({Right, Right, Right, 8, 8, 8});
                                                     },
                                                     "Premiere ligne"},
                                         UndoRunCase{"DelsAreOneStep",
                                                     [] {
                                                         Keys({Del, Del, Del});
                                                     },
                                                     "Premiere ligne"},
                                         UndoRunCase{"AnotherKindEndsARun",
                                                     [] {
                                                         Keys({'a', 'b', 8});
                                                     },
                                                     "abPremiere ligne"},
                                         UndoRunCase{"ASaveEndsARun",
                                                     [] {
                                                         Keys({'a', CtrlS, 'b'});
                                                     },
                                                     "aPremiere ligne"},
                                         UndoRunCase{"EnterEndsARun",
                                                     [] {
                                                         Keys({'a', 13, 256 + ScanUp, End, 'b'});
                                                     },
                                                     "a"}),
                         [](const testing::TestParamInfo<UndoRunCase>& test) { return std::string(test.param.Name); });

// Undo and redo of a run give back the exact screen and state of before and after it.
TEST_F(CommandsTest, ARunIsUndoneAndRedoneWhole)
{
    Keys({Right});
    Checkpoint();
    Keys({'x', 'y', 'z'});
    Checkpoint();
    Keys({CtrlZ});
    Checkpoint();
    Keys({CtrlY});
    Checkpoint();
    ASSERT_FALSE(Run().Exited);
    ASSERT_EQ(Marks.Pictures.size(), 4u);
    ExpectSame(Marks.Pictures[2], Marks.Pictures[0], "after undo");
    ExpectSame(Marks.Pictures[3], Marks.Pictures[1], "after redo");
    EXPECT_EQ(HistorySteps(), 1u);
}

// A paste lays the text out as typing would, but wraps a long line at a blank instead of losing
// its end; one that would pass line 496 is refused whole, with a dialog.
TEST_F(CommandsTest, APasteThatWouldPassTheLastLineIsRefusedWhole)
{
    std::string text;
    for (int i = 0; i < MaxLines; ++i)
        text += "x\n";
    HeadlessSetClipboard(text);
    Keys({CtrlV});
    Checkpoint();
    Keys({13});   // answers the dialog
    Checkpoint();
    ASSERT_FALSE(Run().Exited);
    ASSERT_EQ(Marks.Pictures.size(), 2u);
    EXPECT_FALSE(Marks.Pictures[0].FileModified);
    EXPECT_EQ(Session().Document.Text[1][1], 'P');
    EXPECT_EQ(Session().Document.Text[3][2], 'e') << "the Enter that answered the dialog was typed";
}

TEST_F(CommandsTest, APastedLongLineWrapsAtABlank)
{
    Keys({256 + ScanDown, 256 + ScanDown});   // the blank line 3
    HeadlessSetClipboard("Une ligne bien plus longue que les quarante-quatre colonnes d'une ligne");
    Keys({CtrlV});
    ASSERT_FALSE(Run().Exited);
    auto text = [](int16_t line) {
        std::string t;
        for (int16_t c = 1; c <= LastNonBlank(Session().Document, line); ++c)
            t += static_cast<char>(Session().Document.Text[c][line]);
        return t;
    };
    EXPECT_EQ(text(3), "Une ligne bien plus longue que les");
    EXPECT_EQ(text(4), "quarante-quatre colonnes d'une ligne");
    EXPECT_EQ(text(5), "souligne et inverse");
    EXPECT_EQ(Session().Editor.CursorColumn, 37);
    EXPECT_EQ(Session().Editor.CursorRow, 4);
}

TEST_F(CommandsTest, CtrlQAsksToQuitAndOAnswersYes)
{
    Keys({CtrlQ, 'o'});
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
}

TEST_F(CommandsTest, TheTitleShowsTheNameTheUnsavedMarkAndTheLine)
{
    Keys({Down});
    Checkpoint();
    Keys({'x'});
    Checkpoint();
    Keys({CtrlZ});
    Checkpoint();
    ASSERT_FALSE(Run().Exited);
    std::vector<std::string> titles = HeadlessTitles();
    const std::vector<std::string> expected = {"doc.nl - ligne 1 - nledit", "doc.nl - ligne 2 - nledit",
                                               "*doc.nl - ligne 2 - nledit", "doc.nl - ligne 2 - nledit"};
    EXPECT_EQ(titles, expected);
}

}   // namespace

namespace {

// Why a save failed is written again after the exit line, which follows a clear of the terminal.
TEST_F(CommandsTest, StandardErrorLinesAreWrittenAgainAfterTheExitLine)
{
    std::filesystem::remove("doc.nl");
    std::filesystem::create_directory("doc.nl");   // a document name that cannot be written
    Keys({'a', CtrlS, 13, CtrlQ});
    ScriptIdle(4);
    Keys({'o'});
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
    const std::vector<std::string> errors = HeadlessErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_NE(errors[0].find("doc.nl"), std::string::npos) << errors[0];
    EXPECT_EQ(HeadlessConsoleClears(), 1);
}

}   // namespace

namespace {

TEST(WindowTitleTest, ABadlyEncodedNameShowsReplacementCharacters)
{
    ScratchFolder folder;
    HeadlessStart();
    ResetSession();
    RunScripted({"caf\xE9 \xC3\xA9t\xC3\xA9.nl"});   // Latin-1 e acute, then UTF-8 ones
    ASSERT_FALSE(HeadlessTitles().empty());
    EXPECT_EQ(HeadlessTitles().front(), "caf\xEF\xBF\xBD \xC3\xA9t\xC3\xA9.nl - ligne 1 - nledit");
}

}   // namespace
