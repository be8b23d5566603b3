// The recovery file in whole runs: written after changes, found at start-up, damaged, or another editor's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include "document/document.h"
#include "formats/document_format.h"
#include "formats/font_format.h"
#include "formats/recovery_format.h"
#include "hosts/host_headless.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/process.h"
#include "session/editor_state.h"
#include "session/session.h"
#include "session/typed_text.h"
#include "shell/shell_support.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "storage/recovery_file.h"
#include "support/click_points.h"

namespace {

// The cases here play scripted keys, clicks and signals into the editor on the headless host, then
// compare the session with the files left on disk. A test queues its script, and writes any files
// to be found at start-up, before it calls Run, which plays the script to its end. Time comes from
// the headless clock, which poll hooks can push forward or use to act in mid-run. Later tests call
// the judging and naming functions directly, without a run. The strings defined here are built in
// order of definition, so Own must stay below RecoveryName.
const std::string RecoveryName = ".doc.nl.nledit-recover";
// The idle refresh comes after 15000 passes of two polls, that is 30000 polls; 31000 leaves a
// margin of 1000.
constexpr int IdlePolls = 31000;                                     // enough idle polls for the idle refresh
constexpr uint64_t GoneProcess = static_cast<uint64_t>(INT32_MAX);   // no process has this id
// The table starts at (20, 405) with code 0. An x offset of 12 falls in the second 8-pixel column
// and a y offset of 15 in the second row, which is glyph 65.
constexpr int GlyphAX = 32, GlyphAY = 420;                           // glyph 65 of the font table
constexpr int GridX = 85, GridY = 85;                                // the glyph editor's cell (1, 1)

std::vector<uint8_t> ReadFile(const std::string& name)
{
    // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened
    // reads as an empty vector, just like an empty file, so tests that care about the difference
    // ask Exists.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary: it replaces the old content and is closed at the end of this
    // statement, so a read that follows sees all the bytes.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& name)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as a file
    // that is there.
    return std::filesystem::exists(std::filesystem::symlink_status(name));
}

std::vector<uint8_t> DocumentWithLine(const std::string& text)
{
    DocumentBuffer doc;
    // The buffer is cleared first, so that the cells the text does not reach are blank when the
    // document is encoded.
    ClearDocument(doc);
    for (size_t i = 0; i < text.size(); i++)
        doc.Text[i + 1][1] = static_cast<uint8_t>(text[i]);
    // This depends on the cells, so it has to come after the loop that fills them and before the
    // encoding.
    FindLastLine(doc);
    return EncodeDocumentBytes(doc);
}

std::string LineOne()
{
    // LastNonBlank gives 0 for a blank line; the loop then does not run and the result is an empty
    // string.
    std::string text;
    for (int16_t column = 1; column <= LastNonBlank(Session().Document, 1); ++column)
        text += static_cast<char>(Session().Document.Text[column][1]);
    return text;
}

class RecoveryTest : public testing::Test {
protected:
    // The tests use "doc.nl" and folder_.Path() / "doc.nl" for the same file, so this folder has
    // to be the working directory for as long as the fixture lives.
    ScratchFolder folder_;
    void SetUp() override
    {
        // SetUp runs before the test body, so scripts must be queued from the body, after the host
        // has started.
        HeadlessStart();
        // The session is reached through a global function and outlives a test; without the reset,
        // the text and flags of one test would show up in the next.
        ResetSession();
        InstallTypedText();
    }
    // When the script runs out before the editor has quit, the result has Exited false, and the
    // session can still be examined as the script left it.
    RunResult Run() { return RunScripted({"doc.nl"}); }
};

// What the recovery file holds after a script.
struct WriteCase {
    const char* Name;   // readable case name
    // A plain function pointer, so the lambdas in the table cannot capture. The table holds the
    // function and not its effect, because the script may be queued only once SetUp has started
    // the host.
    void (*Script)();   // what the user does
    bool Written;       // a recovery file is there afterwards
};

// RecoveryTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecoveryWriteTest : public RecoveryTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(RecoveryWriteTest, HoldsTheUnsavedWorkOrIsGone)
{
    GetParam().Script();
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // This stops the test on a mismatch, since the checks below would otherwise parse a file that
    // is not there.
    ASSERT_EQ(Exists(RecoveryName), GetParam().Written);
    if (!GetParam().Written)
        return;
    // The file is parsed back instead of being compared as a whole, because it also holds a time
    // that the test does not know.
    const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(RecoveryName));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    // The expected bytes come from the session after the run, so a file that lags behind the last
    // change fails here.
    EXPECT_EQ(parsed.Content.Document, DocumentFileBytes());
    // The font part is empty as long as the font is unchanged; a font in the file without a font
    // change is as wrong as a missing one.
    EXPECT_EQ(parsed.Content.Font, Session().Editor.FontModified ? FontFileBytes() : std::vector<uint8_t>());
    EXPECT_EQ(parsed.Content.ProcessId, ProcessId());
    EXPECT_EQ(parsed.Content.Path, AbsolutePath("doc.nl"));
    // The line above compares with the editor's own function; this one checks the same path
    // against the standard library.
    EXPECT_EQ(std::filesystem::path(parsed.Content.Path), std::filesystem::absolute("doc.nl"));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
}

// The cases with no file expected fall into two kinds: those where none was due yet, and those
// where one was written by the first idle stretch and then had to go.
INSTANTIATE_TEST_SUITE_P(Scripts, RecoveryWriteTest,
                         testing::Values(WriteCase{"idle_without_changes", [] { ScriptIdle(IdlePolls); }, false},
                                         WriteCase{"change_then_idle",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   true},
                                         WriteCase{"change_within_the_second",
                                                   [] {
                                                       // The pair to the next case: the same change, but
                                                       // the run ends after one idle poll, before the write
                                                       // is due.
                                                       ScriptText("Zk");
                                                       ScriptIdle(1);
                                                   },
                                                   false},
                                         WriteCase{"a_second_after_the_change_without_an_idle_moment",
                                                   [] {
                                                       ScriptText("Zk");
                                                       // Twenty polls are far below the 30000 that the idle
                                                       // refresh needs, so a file found here was written
                                                       // because of the time since the change.
                                                       ScriptIdle(20);
                                                   },
                                                   true},
                                         WriteCase{"later_changes_follow",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                       // The second burst comes after the first write. If
                                                       // the file were written only once it would still
                                                       // hold "Zk", and the comparison with the session
                                                       // would fail.
                                                       ScriptText("more");
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   true},
                                         WriteCase{"font_change_then_idle",
                                                   [] {
                                                       // Button 1 is the right button, which opens the
                                                       // glyph editor on glyph 65. The click on the grid
                                                       // changes a cell and OK accepts it, so this case
                                                       // fills the font part of the file.
                                                       ScriptClick(GlyphAX, GlyphAY, 1);
                                                       ScriptClick(GridX, GridY);
                                                       ScriptClick(OkX, OkY);
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   true},
                                         WriteCase{"saved_after_idle",
                                                   [] {
                                                       ScriptText("Zk");
                                                       // The idle stretch puts the file on disk first.
                                                       // Without it there would be nothing for the save to
                                                       // remove, and the case would pass for the wrong
                                                       // reason.
                                                       ScriptIdle(IdlePolls);
                                                       ScriptKey(CtrlS);
                                                       ScriptIdle(5);
                                                   },
                                                   false},
                                         WriteCase{"undone_to_the_saved_state",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                       // One undo takes back both letters. The document is
                                                       // then as it was saved, and the file written during
                                                       // the first idle stretch has nothing left to
                                                       // protect.
                                                       ScriptKey(CtrlZ);
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   false},
                                         WriteCase{"a_quit_signal_writes_at_once",
                                                   [] {
                                                       ScriptText("Zk");
                                                       // Unlike the end signal used further down, this one
                                                       // leaves the editor running. The five polls that
                                                       // follow are far too few for the idle refresh.
                                                       ScriptQuitSignal();
                                                       ScriptIdle(5);
                                                   },
                                                   true}),
                         [](const testing::TestParamInfo<WriteCase>& test) { return std::string(test.param.Name); });

TEST_F(RecoveryTest, TypingOnWithoutAPauseIsWrittenWithinASecond)
{
    // 40 keys, one every 200 ms of the clock (100 ms a poll), and never an idle moment.
    const std::string typed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    // Each letter takes two polls, one for the key and one idle: 40 letters at 200 ms make 8
    // seconds of typing.
    for (char c : typed) {
        ScriptText(std::string(1, c));
        ScriptIdle(1);
    }
    // The hook runs at each poll of the run and moves the headless clock, so no real time is
    // spent.
    SetHeadlessPollHook([] { Host().Sleep(100); });
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // The whole text must have arrived before the file is judged, or a lost key would look like a
    // late write.
    ASSERT_EQ(LineOne(), typed);
    const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(RecoveryName));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    // It holds the keys up to a second and a half before the end, at least: 32 of them.
    const DocumentBuffer held = ParseDocumentBytes(parsed.Content.Document).Document;
    std::string line;
    // LineOne reads the session, so the line is read here from the document held in the file.
    for (int16_t column = 1; column <= LastNonBlank(held, 1); ++column)
        line += static_cast<char>(held.Text[column][1]);
    // The file may lag behind, but what it holds has to be the beginning of the typed text, with
    // no letter missing or out of order.
    EXPECT_EQ(line, typed.substr(0, line.size()));
    // Eight letters at 200 ms each allow the last write to be 1600 ms old at the end of the run.
    EXPECT_GE(line.size(), typed.size() - 8) << line;
}

// When the first change reached the session and when the recovery file first appeared, by the
// headless clock, seen at every poll; NotSeen until then.
constexpr uint64_t NotSeen = UINT64_MAX;
uint64_t ChangedAtMs = NotSeen;
uint64_t WrittenAtMs = NotSeen;
uint32_t PollSleepMs = 0;   // clock time each poll adds, as a key's handling and the typist's pace
// The hook takes no arguments, so it works on the variables above. The test has to set them before
// Run.
void WatchTheFirstWrite()
{
    // The comparison with NotSeen keeps the first time; later polls, where the flag is still set,
    // do not move it.
    if (ChangedAtMs == NotSeen && Session().Editor.FileModified)
        ChangedAtMs = HeadlessClockMs();
    if (WrittenAtMs == NotSeen && Exists(RecoveryName))
        WrittenAtMs = HeadlessClockMs();
    // The sleep comes last, so both times are read before this poll's own time is added to the
    // clock.
    Host().Sleep(PollSleepMs);
}

// A first change, then what the user does while the recovery file catches up.
struct CatchUpCase {
    const char* Name;       // readable case name
    void (*Script)();       // from the first key on
    uint32_t PollSleepMs;   // clock time each poll adds
};

class RecoveryCatchUpTest : public RecoveryTest, public testing::WithParamInterface<CatchUpCase> {};

TEST_P(RecoveryCatchUpTest, IsWrittenHalfASecondAfterTheFirstChangeItLacks)
{
    // Whether the editor is idle by then or typing goes on, the work is written half a second
    // after the first change, before the idle moment of the file-length refresh: a crash loses
    // at most that half second.
    GetParam().Script();
    // The variables keep their values from one case to the next in the same process. With old
    // times in place the hook would record nothing new.
    ChangedAtMs = WrittenAtMs = NotSeen;
    PollSleepMs = GetParam().PollSleepMs;
    SetHeadlessPollHook(WatchTheFirstWrite);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // Both times must be real before they are subtracted: they are unsigned, and a NotSeen among
    // them would give a meaningless difference.
    ASSERT_NE(ChangedAtMs, NotSeen);
    ASSERT_NE(WrittenAtMs, NotSeen);
    // The change is noticed at a poll, which can be a little after it happened, so the measured
    // gap may be somewhat under 500 ms.
    EXPECT_GE(WrittenAtMs - ChangedAtMs, 450u);
    // At 200 ms a poll, the hook sees the disk only in steps of about that size: a write due at
    // 500 ms is noticed at about 600.
    EXPECT_LE(WrittenAtMs - ChangedAtMs, 600u);
}

INSTANTIATE_TEST_SUITE_P(Paces, RecoveryCatchUpTest,
                         testing::Values(CatchUpCase{"one_key_then_idle",
                                                     [] {
                                                         ScriptText("Z");
                                                         // The hook adds no time in this case, so the half
                                                         // second has to pass on the clock as the idle editor
                                                         // itself moves it.
                                                         ScriptIdle(IdlePolls);
                                                     },
                                                     0},
                                         CatchUpCase{"a_key_every_100_ms",
                                                     [] {
                                                         // 20 letters, two polls each, 50 ms a poll: typing
                                                         // goes on for 2000 ms, well past the moment the
                                                         // write is due.
                                                         for (char c : std::string("abcdefghijklmnopqrst")) {
                                                             ScriptText(std::string(1, c));
                                                             ScriptIdle(1);
                                                         }
                                                     },
                                                     50},
                                         CatchUpCase{"a_key_every_400_ms",
                                                     [] {
                                                         // 8 letters, two polls each, 200 ms a poll: 3200 ms
                                                         // of typing, with only one or two further keys
                                                         // before the write is due.
                                                         for (char c : std::string("abcdefgh")) {
                                                             ScriptText(std::string(1, c));
                                                             ScriptIdle(1);
                                                         }
                                                     },
                                                     200}),
                         [](const testing::TestParamInfo<CatchUpCase>& test) { return std::string(test.param.Name); });

TEST_F(RecoveryTest, TheQuitDialogsYesRemovesIt)
{
    ScriptText("Zk");
    // The file has to exist before the dialog is answered, or its absence at the end would show
    // nothing.
    ScriptIdle(IdlePolls);
    ScriptClick(QuitX, QuitY);
    ScriptClick(YesX, YesY);
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
    EXPECT_FALSE(Exists(RecoveryName));
}

TEST_F(RecoveryTest, EmergencyCopiesTakeItsPlace)
{
    ScriptText("Zk");
    ScriptIdle(IdlePolls);
    // This signal ends the program, so the work goes to doc.nl.save, and a recovery file kept as
    // well would offer the same text again at the next start.
    ScriptEndSignal();
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    // The session still holds the document after the program has ended, so it can serve as the
    // expected value.
    EXPECT_EQ(ReadFile("doc.nl.save"), DocumentFileBytes());
    EXPECT_FALSE(Exists(RecoveryName));
}

// A recovery file left by an editor that is gone: the document on disk says "old", the file "new".
class LeftRecoveryTest : public RecoveryTest {
protected:
    // These are built before SetUp runs. That works because DocumentWithLine uses a buffer of its
    // own and not the session.
    std::vector<uint8_t> old_ = DocumentWithLine("old");
    std::vector<uint8_t> recovered_ = DocumentWithLine("new");
    void SetUp() override
    {
        // The base comes first, as it starts the host and resets the session; the files are then
        // in place before a test calls Run, where start-up looks for them.
        RecoveryTest::SetUp();
        WriteFile("doc.nl", old_);
        RecoveryContent content;
        content.Path = (folder_.Path() / "doc.nl").string();
        // With an id that no process has, the editor counts as gone and its work is offered; a
        // running id on this machine would bring up a notice instead.
        content.ProcessId = GoneProcess;
        content.HostName = MachineName();
        content.Time = 1;
        // The font is left empty, as in a file written when only the document had changed.
        content.Document = recovered_;
        WriteFile(RecoveryName, EncodeRecoveryBytes(content));
    }
};

// An answer to the recovery question.
struct Answer {
    const char* Name;   // readable case name
    void (*Script)();   // how it is given
    // It selects which half of the test's checks applies, so it must match what the script
    // answers.
    bool Yes;           // it takes the work up
};

class RecoveryAnswerTest : public LeftRecoveryTest, public testing::WithParamInterface<Answer> {};

TEST_P(RecoveryAnswerTest, TakesTheWorkUpOrKeepsItAsACopy)
{
    // The idle polls before the answer let the question come up, and those after it let the answer
    // be carried out before the script ends.
    ScriptIdle(3);
    GetParam().Script();
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // Neither answer touches the document on disk; taking the work up loads it into the session as
    // an unsaved change.
    EXPECT_EQ(ReadFile("doc.nl"), old_);
    if (GetParam().Yes) {
        EXPECT_EQ(LineOne(), "new");
        EXPECT_TRUE(Session().Editor.FileModified);
        EXPECT_TRUE(Session().Editor.FileMarkShown);
        // The last title set is the current one; it starts with "*" while there are unsaved
        // changes.
        EXPECT_EQ(HeadlessTitles().back().substr(0, 1), "*");
        EXPECT_FALSE(Exists("doc.nl.save"));
        // The file is this run's now.
        const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(RecoveryName));
        ASSERT_TRUE(parsed.Ok);
        // The file named a process that is gone. Once the work is taken up it must name this one,
        // so that another editor started now sees it as in use.
        EXPECT_EQ(parsed.Content.ProcessId, ProcessId());
    } else {
        EXPECT_EQ(LineOne(), "old");
        EXPECT_FALSE(Session().Editor.FileModified);
        // No does not throw the work away: the recovered document ends up, byte for byte, in the
        // copy.
        EXPECT_EQ(ReadFile("doc.nl.save"), recovered_);
        EXPECT_FALSE(Exists(RecoveryName));
    }
    // While the box is open this pixel is its white left edge, colour 15, as the next test but one
    // requires; any other colour means it was closed.
    EXPECT_NE(FramePixel(36, 60), 15);   // the box is gone
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryAnswerTest,
                         testing::Values(Answer{"click_yes", [] { ScriptClick(YesX, YesY); }, true},
                                         Answer{"key_O", [] { ScriptKey('O'); }, true},
                                         Answer{"key_o", [] { ScriptKey('o'); }, true},
                                         Answer{"click_no", [] { ScriptClick(NoX, NoY); }, false},
                                         Answer{"key_n", [] { ScriptKey('n'); }, false},
                                         Answer{"escape", [] { ScriptKey(27); }, false}),
                         [](const testing::TestParamInfo<Answer>& test) { return std::string(test.param.Name); });

TEST_F(LeftRecoveryTest, TheQuestionWaitsForAnAnswerAndOtherKeysDoNothing)
{
    ScriptText("xyz");
    ScriptKey(13);
    ScriptIdle(3);
    // The script ends with the question still open, so the checks see the editor while it waits.
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(FramePixel(36, 60), 15);   // the box's white left edge
    EXPECT_EQ(LineOne(), "old");
    EXPECT_TRUE(Exists(RecoveryName));
}

TEST_F(LeftRecoveryTest, ASaveAfterYesWritesTheRecoveredDocumentAndRemovesTheFile)
{
    ScriptClick(YesX, YesY);
    // The work taken up counts as modified, so the save has something to write, and the recovery
    // file is no longer needed after it.
    ScriptKey(CtrlS);
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // The bytes equal those the recovery file held, so nothing is lost on the way through the
    // session and back to disk.
    EXPECT_EQ(ReadFile("doc.nl"), recovered_);
    EXPECT_FALSE(Exists(RecoveryName));
    EXPECT_FALSE(Session().Editor.FileModified);
}

// A damaged recovery file: kept aside with its bytes, never loaded, said so.
struct DamageCase {
    const char* Name;                                       // readable case name
    // The bytes are passed by value, so a case can change its copy and return it; the test keeps
    // the result for comparison.
    std::vector<uint8_t> (*Damage)(std::vector<uint8_t>);   // what happened to the file
};

class DamagedRecoveryTest : public LeftRecoveryTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecoveryTest, IsKeptAsideAndNeverLoaded)
{
    // SetUp has already written a valid file. It is read, damaged and written back under the same
    // name before the run.
    const std::vector<uint8_t> damaged = GetParam().Damage(ReadFile(RecoveryName));
    WriteFile(RecoveryName, damaged);
    ScriptIdle(3);
    EXPECT_NE(FramePixel(0, 0), 255);
    // The notice about the damaged file waits for this click; there is no yes or no to give, as
    // nothing is offered.
    ScriptClick(SuiteX, SuiteY);
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(LineOne(), "old");
    EXPECT_FALSE(Session().Editor.FileModified);
    // The bytes are kept unchanged under a name that start-up does not offer, so the same damage
    // is not met again at the next start.
    EXPECT_EQ(ReadFile(RecoveryName + ".damaged"), damaged);
    EXPECT_FALSE(Exists(RecoveryName));
    // Exactly one message: the index below relies on it, and a second one would mean the damage
    // was reported twice.
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_NE(HeadlessErrors()[0].find("was not loaded"), std::string::npos) << HeadlessErrors()[0];
    EXPECT_NE(HeadlessErrors()[0].find(".damaged"), std::string::npos) << HeadlessErrors()[0];
    EXPECT_NE(FramePixel(36, 60), 15);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedRecoveryTest,
                         testing::Values(DamageCase{"cut_in_half",
                                                    [](std::vector<uint8_t> bytes) {
                                                        // Half of the file is lost, so what remains ends in
                                                        // the middle of its content.
                                                        bytes.resize(bytes.size() / 2);
                                                        return bytes;
                                                    }},
                                         DamageCase{"flipped_byte",
                                                    [](std::vector<uint8_t> bytes) {
                                                        // One bit changes and the length stays right, so the
                                                        // damage cannot be found from the size alone.
                                                        bytes[bytes.size() - 40] ^= 1;
                                                        return bytes;
                                                    }},
                                         DamageCase{"empty",
                                                    [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }}),
                         [](const testing::TestParamInfo<DamageCase>& test) { return std::string(test.param.Name); });

TEST_F(RecoveryTest, AnEditorThatRunsNowOnTheDocumentIsSaidAndKeepsItsFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "takes the parent process as the other editor";
#else
    WriteFile("doc.nl", DocumentWithLine("old"));
    RecoveryContent content;
    content.Path = (folder_.Path() / "doc.nl").string();
    // The test's parent stands in for the other editor. The test's own id would not do, because a
    // file with that id is taken as left by a former run.
    content.ProcessId = static_cast<uint64_t>(getppid());   // a process that runs
    content.HostName = MachineName();
    content.Document = DocumentWithLine("theirs");
    // The bytes are kept so that the end of the test can show the other editor's file untouched.
    const std::vector<uint8_t> theirs = EncodeRecoveryBytes(content);
    WriteFile(RecoveryName, theirs);
    ScriptIdle(3);
    ScriptKey(' ');   // answers the notice, as Enter and Esc do
    // The cursor is at the start of the line, so the text goes in front of "old" and gives
    // "mineold".
    ScriptText("mine");
    ScriptIdle(IdlePolls);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(LineOne(), "mineold");
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_NE(HeadlessErrors()[0].find("is open in another nledit"), std::string::npos) << HeadlessErrors()[0];
    EXPECT_EQ(ReadFile(RecoveryName), theirs);
    // The plain name belongs to the other editor, so this run writes to the same name with a dot
    // and its own process id after it.
    const ParsedRecovery mine = ParseRecoveryBytes(ReadFile(RecoveryName + "." + std::to_string(ProcessId())));
    ASSERT_TRUE(mine.Ok);
    EXPECT_EQ(mine.Content.Document, DocumentFileBytes());
#endif
}

TEST_F(RecoveryTest, AFolderThatRefusesItSendsItToTheRecoveryFolder)
{
#ifdef _WIN32
    // The skip returns from the test, so the code below the condition does not run on Windows.
    GTEST_SKIP() << "needs POSIX folder modes";
#endif
    std::filesystem::create_directory("locked");
    // Without write permission the folder can be entered and listed, but no new file can be made
    // in it, so the place beside the document fails.
    std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ScriptText("Zk");
    ScriptIdle(IdlePolls);
    // Run always opens doc.nl in the scratch folder, so this test starts the editor itself with
    // another name.
    RunResult run = RunScripted({"locked/doc.nl"});
    ASSERT_FALSE(run.Exited);
    // In the recovery folder the name is worked out from the document's full path, so the path has
    // to be given in full here.
    const std::string name = RecoveryNameInFolder(folder_.StateFolder(), (folder_.Path() / "locked/doc.nl").string());
    const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(name));
    ASSERT_TRUE(parsed.Ok) << name;
    EXPECT_EQ(parsed.Content.Document, DocumentFileBytes());
    // Write permission is given back so that the folder and its content can be removed again.
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

// One recovery file left on disk before a start.
struct LeftFile {
    const char* Suffix;   // after the plain name: "" or "." and a process id
    bool InFolder;        // in the recovery folder, not beside the document
    const char* Line;     // line 1 of the document it holds; nullptr for a damaged file
    bool Running;         // its editor runs now (else it is gone)
};

// A start on doc.nl ("old" on disk) with recovery files left, and how it is answered.
struct StartCase {
    const char* Name;                     // readable case name
    // The order of writing is not the order of the questions; one case writes the files backwards
    // to show that the editor sorts them itself.
    std::vector<LeftFile> Files;          // the files, written in this order
    void (*Answers)();                    // the answers to the notices and questions, in turn
    const char* Line;                     // line 1 of the document afterwards
    // The list is complete: the test also checks that there is no further copy after the last one
    // named here.
    std::vector<std::string> Copies;      // line 1 of doc.nl.save, doc.nl.save.1, ...
    std::vector<std::string> Remaining;   // every other file left ("state/" for the recovery folder's;
                                          // "{own}" for this process's id)
};

// A process that runs (the test's parent); Windows runs no case that needs one.
uint64_t RunningProcess()
{
#ifdef _WIN32
    return 0;
#else
    return static_cast<uint64_t>(getppid());
#endif
}

// Each character becomes one key press and so answers one box: "on" is yes to the first question
// and no to the second, and a space closes a notice.
void Keys(const char* keys)
{
    for (const char* key = keys; *key; key++)
        ScriptKey(static_cast<uint8_t>(*key));
}

class RecoveryStartTest : public RecoveryTest, public testing::WithParamInterface<StartCase> {
protected:
    // Where a file of the table goes.
    std::string PathOf(const LeftFile& file)
    {
        const std::string full = (folder_.Path() / "doc.nl").string();
        // The name in the recovery folder depends on the document's full path; beside the document
        // the plain name with its suffix is enough.
        return file.InFolder ? RecoveryNameInFolder(folder_.StateFolder(), full, file.Suffix)
                             : RecoveryName + file.Suffix;
    }
    // The files left in the folder and the recovery folder, but for FONT., the document and its copies.
    std::vector<std::string> Left()
    {
        std::vector<std::string> names;
        // The walk is recursive so that it also reaches the files of the recovery folder.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
            // The generic form uses forward slashes on all platforms, which the "state/" test
            // below needs.
            const std::string name = entry.path().lexically_relative(".").generic_string();
            // (Windows lists FONT. as FONT.)
            if (!entry.is_regular_file() || name == "FONT." || name == "FONT" || name == "doc.nl" ||
                name.rfind("doc.nl.save", 0) == 0)
                continue;
            // Files of the recovery folder are reduced to "state/" and their last name part,
            // whatever folders lie between, which is the form the test gives its expected names.
            names.push_back(name.rfind("state/", 0) == 0 ? "state/" + entry.path().filename().string() : name);
        }
        // The order in which a folder is listed is unspecified, so both lists are sorted before
        // they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(RecoveryStartTest, OffersEachGoneEditorsWorkInTurn)
{
#ifdef _WIN32
    // All the files are looked at before anything is written, so a skipped case does nothing.
    for (const LeftFile& file : GetParam().Files)
        if (file.Running)
            GTEST_SKIP() << "takes the parent process as the other editor";
#endif
    WriteFile("doc.nl", DocumentWithLine("old"));
    // The test puts files there before the editor has run, so the folder has to be made here; an
    // existing one is no error.
    std::filesystem::create_directories(folder_.StateFolder());
    for (const LeftFile& file : GetParam().Files) {
        RecoveryContent content;
        content.Path = (folder_.Path() / "doc.nl").string();
        content.ProcessId = file.Running ? RunningProcess() : GoneProcess;
        content.HostName = MachineName();
        content.Time = 1;
        // A null line marks a damaged file, and a string must not be built from null, so a valid
        // file with a blank document is made first and cut in half below.
        content.Document = DocumentWithLine(file.Line != nullptr ? file.Line : "");
        std::vector<uint8_t> bytes = EncodeRecoveryBytes(content);
        if (file.Line == nullptr)
            bytes.resize(bytes.size() / 2);
        WriteFile(PathOf(file), bytes);
    }
    ScriptIdle(3);
    GetParam().Answers();
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_NE(FramePixel(36, 60), 15) << "a box is still open";
    EXPECT_EQ(LineOne(), GetParam().Line);
    EXPECT_EQ(Session().Editor.FileModified, std::string(GetParam().Line) != "old");
    EXPECT_EQ(ReadFile("doc.nl"), DocumentWithLine("old"));
    // The loop goes one step past the list. With two copies it reads doc.nl.save and
    // doc.nl.save.1, then checks that doc.nl.save.2 does not exist.
    for (size_t i = 0; i <= GetParam().Copies.size(); i++) {
        const std::string copy = "doc.nl.save" + (i == 0 ? std::string() : "." + std::to_string(i));
        if (i == GetParam().Copies.size())
            EXPECT_FALSE(Exists(copy)) << copy;
        else
            EXPECT_EQ(ReadFile(copy), DocumentWithLine(GetParam().Copies[i])) << copy;
    }
    std::vector<std::string> remaining;
    // Taken by value, because the placeholders are replaced in the name while the table stays as
    // it is.
    for (std::string name : GetParam().Remaining) {
        const size_t own = name.find("{own}");
        // 5 is the length of "{own}"; the id is filled in during the run, so the table can be
        // written without knowing it.
        if (own != std::string::npos)
            name.replace(own, 5, std::to_string(ProcessId()));
        // What follows the six characters of "state/" is a suffix, which is turned into the file
        // name that the recovery folder uses for this document.
        if (name.rfind("state/", 0) == 0)
            name = "state/" +
                   std::filesystem::path(RecoveryNameInFolder(folder_.StateFolder(),
                                                              (folder_.Path() / "doc.nl").string(), name.substr(6)))
                       .filename()
                       .string();
        remaining.push_back(name);
    }
    std::sort(remaining.begin(), remaining.end());
    EXPECT_EQ(Left(), remaining);
    // This run's file holds the session's work, when it has any.
    int own = 0;
    for (const std::string& name : remaining) {
        const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(name));
        // The files the test wrote carry the id of the parent or of no process, so a match means
        // that this run wrote the file.
        if (parsed.Ok && parsed.Content.ProcessId == ProcessId()) {
            own++;
            EXPECT_EQ(parsed.Content.Document, DocumentFileBytes()) << name;
        }
    }
    // One file when there is unsaved work and none otherwise: a second one would be offered as
    // separate work at a later start.
    EXPECT_EQ(own, Session().Editor.FileModified ? 1 : 0);
}

// The name this run uses when a running editor holds the plain one; the placeholder is replaced by
// the test.
const std::string Own = RecoveryName + ".{own}";

// Questions go first to the files beside the document, then to the recovery folder; in each place
// the plain name leads and the rest follow in text order, so ".77" comes before ".8". A no puts
// the work in the next free copy. A second yes replaces the work taken up by the first, which then
// becomes a copy: "oo" on "first" and "second" leaves "second" open and "first" in doc.nl.save.
INSTANTIATE_TEST_SUITE_P(
    Starts, RecoveryStartTest,
    testing::Values(
        StartCase{"second_editors_file_yes",
                  {{".77", false, "second", false}},
                  [] { Keys("o"); },
                  "second",
                  {},
                  {RecoveryName}},
        StartCase{
            "second_editors_file_no", {{".77", false, "second", false}}, [] { Keys("n"); }, "old", {"second"}, {}},
        StartCase{"both_gone_yes_then_no",
                  {{"", false, "first", false}, {".77", false, "second", false}},
                  [] { Keys("on"); },
                  "first",
                  {"second"},
                  {RecoveryName}},
        StartCase{"both_gone_no_then_yes",
                  {{"", false, "first", false}, {".77", false, "second", false}},
                  [] { Keys("no"); },
                  "second",
                  {"first"},
                  {RecoveryName}},
        StartCase{"both_gone_yes_twice_keeps_the_first_as_a_copy",
                  {{"", false, "first", false}, {".77", false, "second", false}},
                  [] { Keys("oo"); },
                  "second",
                  {"first"},
                  {RecoveryName}},
        StartCase{"three_gone_no_each_time",
                  {{"", false, "first", false}, {".77", false, "second", false}, {".8", false, "third", false}},
                  [] { Keys("nnn"); },
                  "old",
                  {"first", "second", "third"},
                  {}},
        StartCase{"the_plain_one_first_then_by_name",
                  {{".8", false, "third", false}, {".77", false, "second", false}, {"", false, "first", false}},
                  [] { Keys("nnn"); },
                  "old",
                  {"first", "second", "third"},
                  {}},
        StartCase{"in_the_recovery_folder",
                  {{".77", true, "second", false}, {"", true, "first", false}},
                  [] { Keys("no"); },
                  "second",
                  {"first"},
                  {RecoveryName}},
        StartCase{"beside_before_the_recovery_folder",
                  {{".77", true, "folder", false}, {".5", false, "beside", false}},
                  [] { Keys("on"); },
                  "beside",
                  {"folder"},
                  {RecoveryName}},
        StartCase{"a_running_editor_first_then_the_gone_one",
                  {{"", false, "theirs", true}, {".77", false, "second", false}},
                  [] { Keys(" o"); },
                  "second",
                  {},
                  {RecoveryName, Own}},
        StartCase{"a_running_editor_and_no_keeps_its_file",
                  {{"", false, "theirs", true}, {".77", false, "second", false}},
                  [] { Keys(" n"); },
                  "old",
                  {"second"},
                  {RecoveryName}},
        StartCase{"a_damaged_one_aside_then_the_gone_one",
                  {{".77", false, nullptr, false}, {"", false, "first", false}},
                  [] { Keys(" o"); },
                  "first",
                  {},
                  {RecoveryName, RecoveryName + ".77.damaged"}},
        StartCase{
            "other_names_are_not_offered",
            {{".damaged", false, "aside", false}, {".12x", false, "other", false}, {".77", false, "second", false}},
            [] { Keys("o"); },
            "second",
            {},
            {RecoveryName, RecoveryName + ".12x", RecoveryName + ".damaged"}},
        StartCase{"a_held_click_answers_one_question",
                  {{"", false, "first", false}, {".77", false, "second", false}},
                  [] {
                      ScriptMouseMove(YesX, YesY);
                      // The button stays down over five polls, long enough to reach the second
                      // question. If the hold answered that too, "second" would be taken up and
                      // "first" would become the copy; the click on No has to be what settles it.
                      ScriptMouseButton(0, true);
                      ScriptIdle(5);
                      ScriptMouseButton(0, false);
                      ScriptIdle(2);
                      ScriptClick(NoX, NoY);
                  },
                  "first",
                  {"second"},
                  {RecoveryName}}),
    [](const testing::TestParamInfo<StartCase>& test) { return std::string(test.param.Name); });

#ifndef _WIN32
// Windows drops the dot that ends a name.
INSTANTIATE_TEST_SUITE_P(PosixNames, RecoveryStartTest,
                         testing::Values(StartCase{"a_dot_without_a_process_id_is_not_offered",
                                                   {{".", false, "dot", false}, {".77", false, "second", false}},
                                                   [] { Keys("o"); },
                                                   "second",
                                                   {},
                                                   {RecoveryName, RecoveryName + "."}}),
                         [](const testing::TestParamInfo<StartCase>& test) { return std::string(test.param.Name); });
#endif

TEST_F(RecoveryTest, AFileAnotherEditorWroteSinceTheStartKeepsThePlainName)
{
    // This editor had nothing unsaved when another one started on the document and wrote its file.
    WriteFile("doc.nl", DocumentWithLine("old"));
    ScriptText("mine");
    ScriptIdle(IdlePolls);
    SetHeadlessPollHook([] {
        // Once the typed text is used up, exactly the idle polls are left. At that moment this
        // editor has unsaved work but has not yet written its file, so the other one gets the
        // plain name first.
        if (ScriptStepsLeft() != IdlePolls)
            return;
        RecoveryContent content;
        // The lambda captures nothing and cannot reach folder_, so the path comes from the working
        // directory.
        content.Path = AbsolutePath("doc.nl");
        // The id belongs to no process, yet the file must still be left alone: it is not this
        // run's, and it appeared after the check at start-up.
        content.ProcessId = GoneProcess;
        content.HostName = MachineName();
        content.Document = DocumentWithLine("theirs");
        WriteFile(RecoveryName, EncodeRecoveryBytes(content));
    });
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    // Had this run written to the plain name, its own line, "mineold", would be found here.
    EXPECT_EQ(ParseRecoveryBytes(ReadFile(RecoveryName)).Content.Document, DocumentWithLine("theirs"));
    const ParsedRecovery mine = ParseRecoveryBytes(ReadFile(RecoveryName + "." + std::to_string(ProcessId())));
    ASSERT_TRUE(mine.Ok);
    EXPECT_EQ(mine.Content.Document, DocumentFileBytes());
}

// Where a recovery file is found and what it calls for.
struct JudgeCase {
    const char* Name;           // readable case name
    bool Ok;                    // the file parsed
    uint64_t Id;                // its process id (this process is 100 on "here")
    std::string Host;           // its machine
    // The value is handed to the function as it stands, so no process needs to run for these
    // cases.
    bool Running;               // its process runs
    RecoveryFinding Expected;   // the finding
};

// No host or session is needed, because the finding depends only on the values passed in.
class JudgeRecoveryTest : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeRecoveryTest, GivesTheFinding)
{
    ParsedRecovery parsed;
    parsed.Ok = GetParam().Ok;
    parsed.Content.ProcessId = GetParam().Id;
    parsed.Content.HostName = GetParam().Host;
    // The arguments after the file are this process's id and machine, then whether the process
    // named in the file runs.
    EXPECT_EQ(JudgeRecovery(parsed, 100, "here", GetParam().Running), GetParam().Expected);
}

// Damage decides before anything else. A process id means something only on its own machine, so a
// file from "there" is offered even with Running true. Id 100 on "here" is this process's own
// number, which a former run must have had, so that file is offered too.
INSTANTIATE_TEST_SUITE_P(Findings, JudgeRecoveryTest,
                         testing::Values(JudgeCase{"damaged", false, 7, "here", true, RecoveryFinding::Damaged},
                                         JudgeCase{"editor_gone", true, 7, "here", false, RecoveryFinding::Offer},
                                         JudgeCase{"editor_runs", true, 7, "here", true, RecoveryFinding::OtherEditor},
                                         JudgeCase{"another_machine", true, 7, "there", true, RecoveryFinding::Offer},
                                         JudgeCase{"this_process_id_from_a_former_run", true, 100, "here", true,
                                                   RecoveryFinding::Offer}),
                         [](const testing::TestParamInfo<JudgeCase>& test) { return std::string(test.param.Name); });

struct NameCase {
    const char* Name;          // readable case name
    std::string Document;      // the document's name
    std::string Expected;      // its recovery file beside it
    // The default lets the cases for a plain name leave the suffix out.
    std::string Suffix = "";   // after the plain name: "" or a second editor's "." and process id
};

class RecoveryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(RecoveryNameTest, IsHiddenBesideTheDocument)
{
    EXPECT_EQ(RecoveryNameBeside(GetParam().Document, GetParam().Suffix), GetParam().Expected);
}

// The dot that hides the file goes before the last name part, not before the folder. Long names
// are cut to 255 characters in all, a common limit for a file name: 1 + 239 + 15 without a suffix,
// and 1 + 236 + 15 + 3 with ".77". The document's name gives way, so the ending and the process id
// stay whole.
INSTANTIATE_TEST_SUITE_P(
    Names, RecoveryNameTest,
    testing::Values(NameCase{"here", "doc.nl", ".doc.nl.nledit-recover"},
                    NameCase{"in_a_folder", "notes/doc.nl", "notes/.doc.nl.nledit-recover"},
                    NameCase{"at_the_root", "/doc.nl", "/.doc.nl.nledit-recover"},
                    NameCase{"long_name_cut", std::string(250, 'd'), "." + std::string(239, 'd') + ".nledit-recover"},
                    NameCase{"a_second_editors", "notes/doc.nl", "notes/.doc.nl.nledit-recover.4242", ".4242"},
                    NameCase{"long_name_cut_for_the_process_id", std::string(250, 'd'),
                             "." + std::string(236, 'd') + ".nledit-recover.77", ".77"}),
    [](const testing::TestParamInfo<NameCase>& test) { return std::string(test.param.Name); });

}   // namespace
