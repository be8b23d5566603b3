// The recovery file in whole runs: written after changes, found at start-up, damaged, or another editor's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "document/document.h"
#include "formats/document_format.h"
#include "formats/font_format.h"
#include "formats/recovery_format.h"
#include "hosts/host_headless.h"
#include "machine/files.h"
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

const std::string RecoveryName = ".doc.nl.nledit-recover";
constexpr int IdlePolls = 31000;                                     // enough idle polls for the idle refresh
constexpr uint64_t GoneProcess = static_cast<uint64_t>(INT32_MAX);   // no process has this id
constexpr int GlyphAX = 32, GlyphAY = 420;                           // glyph 65 of the font table
constexpr int GridX = 85, GridY = 85;                                // the glyph editor's cell (1, 1)

std::vector<uint8_t> ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& name)
{
    return std::filesystem::exists(std::filesystem::symlink_status(name));
}

std::vector<uint8_t> DocumentWithLine(const std::string& text)
{
    DocumentBuffer doc;
    ClearDocument(doc);
    for (size_t i = 0; i < text.size(); i++)
        doc.Text[i + 1][1] = static_cast<uint8_t>(text[i]);
    FindLastLine(doc);
    return EncodeDocumentBytes(doc);
}

std::string LineOne()
{
    std::string text;
    for (int16_t column = 1; column <= LastNonBlank(Session().Document, 1); ++column)
        text += static_cast<char>(Session().Document.Text[column][1]);
    return text;
}

class RecoveryTest : public testing::Test {
protected:
    ScratchFolder folder_;
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        InstallTypedText();
    }
    RunResult Run() { return RunScripted({"doc.nl"}); }
};

// What the recovery file holds after a script.
struct WriteCase {
    const char* Name;   // readable case name
    void (*Script)();   // what the user does
    bool Written;       // a recovery file is there afterwards
};

class RecoveryWriteTest : public RecoveryTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(RecoveryWriteTest, HoldsTheUnsavedWorkOrIsGone)
{
    GetParam().Script();
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    ASSERT_EQ(Exists(RecoveryName), GetParam().Written);
    if (!GetParam().Written)
        return;
    const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(RecoveryName));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_EQ(parsed.Content.Document, DocumentFileBytes());
    EXPECT_EQ(parsed.Content.Font, Session().Editor.FontModified ? FontFileBytes() : std::vector<uint8_t>());
    EXPECT_EQ(parsed.Content.ProcessId, ProcessId());
    EXPECT_EQ(parsed.Content.Path, AbsolutePath("doc.nl"));
    EXPECT_EQ(std::filesystem::path(parsed.Content.Path), std::filesystem::absolute("doc.nl"));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RecoveryWriteTest,
                         testing::Values(WriteCase{"idle_without_changes", [] { ScriptIdle(IdlePolls); }, false},
                                         WriteCase{"change_then_idle",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   true},
                                         WriteCase{"change_without_an_idle_moment",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(20);
                                                   },
                                                   false},
                                         WriteCase{"later_changes_follow",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                       ScriptText("more");
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   true},
                                         WriteCase{"font_change_then_idle",
                                                   [] {
                                                       ScriptClick(GlyphAX, GlyphAY, 1);
                                                       ScriptClick(GridX, GridY);
                                                       ScriptClick(OkX, OkY);
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   true},
                                         WriteCase{"saved_after_idle",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                       ScriptKey(CtrlS);
                                                       ScriptIdle(5);
                                                   },
                                                   false},
                                         WriteCase{"undone_to_the_saved_state",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptIdle(IdlePolls);
                                                       ScriptKey(CtrlZ);
                                                       ScriptIdle(IdlePolls);
                                                   },
                                                   false},
                                         WriteCase{"a_quit_signal_writes_at_once",
                                                   [] {
                                                       ScriptText("Zk");
                                                       ScriptQuitSignal();
                                                       ScriptIdle(5);
                                                   },
                                                   true}),
                         [](const testing::TestParamInfo<WriteCase>& test) { return std::string(test.param.Name); });

TEST_F(RecoveryTest, TheQuitDialogsYesRemovesIt)
{
    ScriptText("Zk");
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
    ScriptEndSignal();
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(ReadFile("doc.nl.save"), DocumentFileBytes());
    EXPECT_FALSE(Exists(RecoveryName));
}

// A recovery file left by an editor that is gone: the document on disk says "old", the file "new".
class LeftRecoveryTest : public RecoveryTest {
protected:
    std::vector<uint8_t> old_ = DocumentWithLine("old");
    std::vector<uint8_t> recovered_ = DocumentWithLine("new");
    void SetUp() override
    {
        RecoveryTest::SetUp();
        WriteFile("doc.nl", old_);
        RecoveryContent content;
        content.Path = (folder_.Path() / "doc.nl").string();
        content.ProcessId = GoneProcess;
        content.HostName = MachineName();
        content.Time = 1;
        content.Document = recovered_;
        WriteFile(RecoveryName, EncodeRecoveryBytes(content));
    }
};

// An answer to the recovery question.
struct Answer {
    const char* Name;   // readable case name
    void (*Script)();   // how it is given
    bool Yes;           // it takes the work up
};

class RecoveryAnswerTest : public LeftRecoveryTest, public testing::WithParamInterface<Answer> {};

TEST_P(RecoveryAnswerTest, TakesTheWorkUpOrKeepsItAsACopy)
{
    ScriptIdle(3);
    GetParam().Script();
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(ReadFile("doc.nl"), old_);
    if (GetParam().Yes) {
        EXPECT_EQ(LineOne(), "new");
        EXPECT_TRUE(Session().Editor.FileModified);
        EXPECT_TRUE(Session().Editor.FileMarkShown);
        EXPECT_EQ(HeadlessTitles().back().substr(0, 1), "*");
        EXPECT_FALSE(Exists("doc.nl.save"));
        // The file is this run's now.
        const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(RecoveryName));
        ASSERT_TRUE(parsed.Ok);
        EXPECT_EQ(parsed.Content.ProcessId, ProcessId());
    } else {
        EXPECT_EQ(LineOne(), "old");
        EXPECT_FALSE(Session().Editor.FileModified);
        EXPECT_EQ(ReadFile("doc.nl.save"), recovered_);
        EXPECT_FALSE(Exists(RecoveryName));
    }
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
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(FramePixel(36, 60), 15);   // the box's white left edge
    EXPECT_EQ(LineOne(), "old");
    EXPECT_TRUE(Exists(RecoveryName));
}

TEST_F(LeftRecoveryTest, ASaveAfterYesWritesTheRecoveredDocumentAndRemovesTheFile)
{
    ScriptClick(YesX, YesY);
    ScriptKey(CtrlS);
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(ReadFile("doc.nl"), recovered_);
    EXPECT_FALSE(Exists(RecoveryName));
    EXPECT_FALSE(Session().Editor.FileModified);
}

// A damaged recovery file: kept aside with its bytes, never loaded, said so.
struct DamageCase {
    const char* Name;                                       // readable case name
    std::vector<uint8_t> (*Damage)(std::vector<uint8_t>);   // what happened to the file
};

class DamagedRecoveryTest : public LeftRecoveryTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecoveryTest, IsKeptAsideAndNeverLoaded)
{
    const std::vector<uint8_t> damaged = GetParam().Damage(ReadFile(RecoveryName));
    WriteFile(RecoveryName, damaged);
    ScriptIdle(3);
    EXPECT_NE(FramePixel(0, 0), 255);
    ScriptClick(SuiteX, SuiteY);
    ScriptIdle(3);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(LineOne(), "old");
    EXPECT_FALSE(Session().Editor.FileModified);
    EXPECT_EQ(ReadFile(RecoveryName + ".damaged"), damaged);
    EXPECT_FALSE(Exists(RecoveryName));
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_NE(HeadlessErrors()[0].find("was not loaded"), std::string::npos) << HeadlessErrors()[0];
    EXPECT_NE(HeadlessErrors()[0].find(".damaged"), std::string::npos) << HeadlessErrors()[0];
    EXPECT_NE(FramePixel(36, 60), 15);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedRecoveryTest,
                         testing::Values(DamageCase{"cut_in_half",
                                                    [](std::vector<uint8_t> bytes) {
                                                        bytes.resize(bytes.size() / 2);
                                                        return bytes;
                                                    }},
                                         DamageCase{"flipped_byte",
                                                    [](std::vector<uint8_t> bytes) {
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
    content.ProcessId = static_cast<uint64_t>(getppid());   // a process that runs
    content.HostName = MachineName();
    content.Document = DocumentWithLine("theirs");
    const std::vector<uint8_t> theirs = EncodeRecoveryBytes(content);
    WriteFile(RecoveryName, theirs);
    ScriptIdle(3);
    ScriptKey(' ');   // answers the notice, as Enter and Esc do
    ScriptText("mine");
    ScriptIdle(IdlePolls);
    RunResult run = Run();
    ASSERT_FALSE(run.Exited);
    EXPECT_EQ(LineOne(), "mineold");
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_NE(HeadlessErrors()[0].find("is open in another nledit"), std::string::npos) << HeadlessErrors()[0];
    EXPECT_EQ(ReadFile(RecoveryName), theirs);
    const ParsedRecovery mine = ParseRecoveryBytes(ReadFile(RecoveryName + "." + std::to_string(ProcessId())));
    ASSERT_TRUE(mine.Ok);
    EXPECT_EQ(mine.Content.Document, DocumentFileBytes());
#endif
}

TEST_F(RecoveryTest, AFolderThatRefusesItSendsItToTheRecoveryFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs POSIX folder modes";
#endif
    std::filesystem::create_directory("locked");
    std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ScriptText("Zk");
    ScriptIdle(IdlePolls);
    RunResult run = RunScripted({"locked/doc.nl"});
    ASSERT_FALSE(run.Exited);
    const std::string name = RecoveryNameInFolder(folder_.StateFolder(), (folder_.Path() / "locked/doc.nl").string());
    const ParsedRecovery parsed = ParseRecoveryBytes(ReadFile(name));
    ASSERT_TRUE(parsed.Ok) << name;
    EXPECT_EQ(parsed.Content.Document, DocumentFileBytes());
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

// Where a recovery file is found and what it calls for.
struct JudgeCase {
    const char* Name;           // readable case name
    bool Ok;                    // the file parsed
    uint64_t Id;                // its process id (this process is 100 on "here")
    std::string Host;           // its machine
    bool Running;               // its process runs
    RecoveryFinding Expected;   // the finding
};

class JudgeRecoveryTest : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeRecoveryTest, GivesTheFinding)
{
    ParsedRecovery parsed;
    parsed.Ok = GetParam().Ok;
    parsed.Content.ProcessId = GetParam().Id;
    parsed.Content.HostName = GetParam().Host;
    EXPECT_EQ(JudgeRecovery(parsed, 100, "here", GetParam().Running), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Findings, JudgeRecoveryTest,
                         testing::Values(JudgeCase{"damaged", false, 7, "here", true, RecoveryFinding::Damaged},
                                         JudgeCase{"editor_gone", true, 7, "here", false, RecoveryFinding::Offer},
                                         JudgeCase{"editor_runs", true, 7, "here", true, RecoveryFinding::OtherEditor},
                                         JudgeCase{"another_machine", true, 7, "there", true, RecoveryFinding::Offer},
                                         JudgeCase{"this_process_id_from_a_former_run", true, 100, "here", true,
                                                   RecoveryFinding::Offer}),
                         [](const testing::TestParamInfo<JudgeCase>& test) { return std::string(test.param.Name); });

struct NameCase {
    const char* Name;       // readable case name
    std::string Document;   // the document's name
    std::string Expected;   // its recovery file beside it
};

class RecoveryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(RecoveryNameTest, IsHiddenBesideTheDocument)
{
    EXPECT_EQ(RecoveryNameBeside(GetParam().Document), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Names, RecoveryNameTest,
                         testing::Values(NameCase{"here", "doc.nl", ".doc.nl.nledit-recover"},
                                         NameCase{"in_a_folder", "notes/doc.nl", "notes/.doc.nl.nledit-recover"},
                                         NameCase{"at_the_root", "/doc.nl", "/.doc.nl.nledit-recover"},
                                         NameCase{"long_name_cut", std::string(250, 'd'),
                                                  "." + std::string(239, 'd') + ".nledit-recover"}),
                         [](const testing::TestParamInfo<NameCase>& test) { return std::string(test.param.Name); });

}   // namespace
