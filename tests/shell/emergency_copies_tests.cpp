// Emergency copies: their names, and every way out of a whole run with unsaved work.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <iterator>

#include "dialogs/message_dialogs.h"
#include "document/document.h"
#include "session/editor_state.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "machine/files.h"
#include "machine/host.h"
#include "hosts/host_headless.h"
#include "shell/emergency_copies.h"
#include "session/session.h"
#include "shell/shell_support.h"
#include "support/click_points.h"

namespace {

// One row of the table for EmergencyCopyName. Expected is written out in full instead of being
// computed, so a change to the naming scheme has to be made here too.
struct NameCase {
    const char* Name;       // readable case name
    std::string Stem;       // the file's name
    // Counts from 0: 0 gives the plain ".save", and a higher number is appended, so 12 gives
    // ".save.12".
    int Index;              // copy number
    // Counted in bytes, with the ".save" suffix included, and applied only to the last part of the
    // path.
    size_t NameMax;         // the folder's limit on one name
    std::string Expected;   // the copy's name
};

// The length sits on the edge of the 255 limit: 250 + 5 for ".save" is 255 and just fits, while
// 250 + 7 for ".save.1" is 257, so the stem has to shrink to 248.
const std::string Long250(250, 'd');
// 247 ASCII bytes then "é" (2 bytes): a cut to 248 bytes would fall inside the é.
const std::string LongAccented = std::string(247, 'd') + "\xC3\xA9";

#ifdef _WIN32
// On Windows a backslash separates folders: only the last name is cut there too.
const NameCase BackslashFolderCase{"only_the_last_name_is_cut_after_a_backslash",
                                   std::string(300, 'f') + "\\" + Long250, 1, 255,
                                   std::string(300, 'f') + "\\" + std::string(248, 'd') + ".save.1"};
#else
// Elsewhere a backslash is a character of the name, which is cut as one.
const NameCase BackslashFolderCase{"a_backslash_is_part_of_the_name", "a\\b.nl", 0, 255, "a\\b.nl.save"};
#endif

class EmergencyCopyNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EmergencyCopyNameTest, GivesTheExpectedName)
{
    const NameCase& c = GetParam();
    std::string name = EmergencyCopyName(c.Stem, c.Index, c.NameMax);
    EXPECT_EQ(name, c.Expected);
    // Only the base name is measured, because a whole path may be longer than the limit, as in the
    // rows whose folder part alone has 300 characters.
    EXPECT_LE(PathBaseName(name).size(), c.NameMax);
}

// In the accented row the stem has 249 bytes and ".save.1" leaves room for 248, which would keep
// half of the two-byte character. The cut therefore falls back to 247, and the finished name has
// 254 bytes, one below the limit.
INSTANTIATE_TEST_SUITE_P(
    Names, EmergencyCopyNameTest,
    testing::Values(NameCase{"first", "doc.nl", 0, 255, "doc.nl.save"},
                    NameCase{"second", "doc.nl", 1, 255, "doc.nl.save.1"},
                    NameCase{"twelfth", "doc.nl", 12, 255, "doc.nl.save.12"},
                    NameCase{"font", "FONT", 0, 255, "FONT.save"},
                    NameCase{"in_its_folder", "../notes/doc.nl", 0, 255, "../notes/doc.nl.save"},
                    NameCase{"long_name_that_just_fits", Long250, 0, 255, Long250 + ".save"},
                    NameCase{"long_name_cut_for_a_number", Long250, 1, 255, std::string(248, 'd') + ".save.1"},
                    NameCase{"cut_before_a_whole_character", LongAccented, 1, 255, std::string(247, 'd') + ".save.1"},
                    NameCase{"only_the_last_name_is_cut", std::string(300, 'f') + "/" + Long250, 1, 255,
                             std::string(300, 'f') + "/" + std::string(248, 'd') + ".save.1"},
                    BackslashFolderCase),
    [](const testing::TestParamInfo<NameCase>& test) { return std::string(test.param.Name); });

// Points of the screen that the runs click.
constexpr int GlyphAX = 32, GlyphAY = 420;   // glyph 65 of the font table
constexpr int GridX = 85, GridY = 85;        // the glyph editor's cell (1, 1)

// A file that cannot be opened gives an empty vector and no error, so comparing the result with
// non-empty bytes also proves that the file exists.
std::vector<uint8_t> ReadFile(const std::string& name)
{
    // Binary mode keeps Windows from translating line ends, which would spoil the byte-for-byte
    // comparisons.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& name)
{
    // Looks at the link itself and does not follow it, so a dangling link counts as existing. A
    // plain exists() would call it absent.
    return std::filesystem::exists(std::filesystem::symlink_status(name));
}

// Changes both: types into the document, sets a pixel of glyph 65 and closes the editor with Ok.
void ScriptChanges()
{
    // These calls only queue input. It is played when the test calls Run, so each test has to
    // finish its script before that call.
    ScriptText("Zk");
    ScriptClick(GlyphAX, GlyphAY, 1);
    ScriptClick(GridX, GridY);
    ScriptClick(OkX, OkY);
    ScriptIdle(2);
}

// Shared ground for the whole-run tests: each one queues a script, plays it with Run, and then
// inspects the files, the error lines and the session that the run left in memory.
class EmergencyCopiesTest : public testing::Test {
protected:
    // As a member it is constructed before SetUp runs, so the relative names used there and in the
    // tests already refer to the scratch folder.
    ScratchFolder folder_;
    std::vector<uint8_t> font_;   // FONT. as the run starts
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        font_ = ReadFile("FONT.");
    }
    // One way out swaps in an allocator that always fails. The pointer is global, so without this
    // reset the failure would carry over into later tests.
    void TearDown() override { SavedAreaAllocator = std::malloc; }
    // No doc.nl is created beforehand, so with the default name a run starts on a document that
    // has no file yet.
    RunResult Run(const std::string& document = "doc.nl") { return RunScripted({document}); }
};

// The ways out that write the copies, each with its exit code.
struct WayOut {
    const char* Name;   // readable case name
    // A plain function pointer, so the lambdas in the table cannot capture anything. They act
    // through the global script functions and global state.
    void (*Script)();   // what ends the run, after the changes
    int Code;           // expected exit code
};

class WaysOutTest : public EmergencyCopiesTest, public testing::WithParamInterface<WayOut> {};

TEST_P(WaysOutTest, WriteBothCopiesAsSavingWouldAndKeepTheOriginals)
{
    ScriptChanges();
    GetParam().Script();
    RunResult run = Run();
    // Exited is false when the script runs out with the editor still running. The checks below
    // make sense only after a real end, hence ASSERT.
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, GetParam().Code);
    // The expected bytes are built from the session as the run left it, so the copy is compared
    // with what a save at that moment would hold.
    EXPECT_EQ(ReadFile("doc.nl.save"), DocumentFileBytes());
    EXPECT_EQ(ReadFile("FONT.save"), FontFileBytes());
    // Shows that the script really changed the font. Without this, a copy of an untouched font
    // would pass the two checks around it.
    EXPECT_NE(FontFileBytes(), font_);
    EXPECT_EQ(ReadFile("FONT."), font_);
    EXPECT_FALSE(Exists("doc.nl"));
    // The order counts here: the document is reported before the font.
    EXPECT_EQ(HeadlessErrors(), (std::vector<std::string>{"nledit: the unsaved document was written to doc.nl.save",
                                                          "nledit: the unsaved font was written to FONT.save"}));
    // Nothing else in the folder: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 3);
}

INSTANTIATE_TEST_SUITE_P(Ends, WaysOutTest,
                         testing::Values(WayOut{"two_quit_signals",
                                                [] {
                                                    // The first signal only asks, through the quit
                                                    // dialog, and the second ends the run. Here they
                                                    // come with no idle pass between them.
                                                    ScriptQuitSignal();
                                                    ScriptQuitSignal();
                                                },
                                                1},
                                         WayOut{"second_signal_in_the_open_dialog",
                                                [] {
                                                    ScriptQuitSignal();
                                                    // The idle passes give the dialog time to open, so
                                                    // the second signal arrives while it is waiting for
                                                    // an answer.
                                                    ScriptIdle(3);
                                                    ScriptQuitSignal();
                                                },
                                                1},
                                         WayOut{"signals_while_the_button_opened_dialog_is_open",
                                                [] {
                                                    // Opening the dialog with the button sends no
                                                    // signal, so this script still sends two of them
                                                    // afterwards.
                                                    ScriptClick(QuitX, QuitY);
                                                    ScriptIdle(2);
                                                    ScriptQuitSignal();
                                                    ScriptIdle(2);
                                                    ScriptQuitSignal();
                                                },
                                                1},
                                         WayOut{"end_signal", [] { ScriptEndSignal(); }, 1},
                                         WayOut{"ctrl_break",
                                                [] {
                                                    ScriptBreak();
                                                    ScriptIdle(1);
                                                },
                                                255},
                                         WayOut{"run_time_error_of_a_dialog",
                                                [] {
                                                    // Takes effect at once, while the script is still
                                                    // being built, so the allocator fails for the whole
                                                    // run and not just from the click on Quit. The glyph
                                                    // change must still get through, since the test
                                                    // expects a changed font. TearDown puts malloc back.
                                                    SavedAreaAllocator = [](std::size_t) -> void* { return nullptr; };
                                                    ScriptClick(QuitX, QuitY);
                                                },
                                                203}),
                         [](const testing::TestParamInfo<WayOut>& test) { return std::string(test.param.Name); });

TEST_F(EmergencyCopiesTest, QuitDialogYesDropsTheChangesWithoutCopies)
{
    ScriptChanges();
    ScriptClick(QuitX, QuitY);
    ScriptClick(YesX, YesY);
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
    EXPECT_FALSE(Exists("doc.nl.save"));
    EXPECT_FALSE(Exists("FONT.save"));
    EXPECT_TRUE(HeadlessErrors().empty());
    RunEmergencyHook();   // as at the process's exit: the end was orderly
    // A copy appearing here would mean that the hook still treated the work as unsaved after the
    // user had chosen to drop it.
    EXPECT_FALSE(Exists("doc.nl.save"));
}

TEST_F(EmergencyCopiesTest, NothingUnsavedWritesNothing)
{
    ScriptQuitSignal();
    ScriptQuitSignal();
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 1);
    // The one entry is the font file that was there at the start.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(EmergencyCopiesTest, OnlyWhatIsUnsavedIsCopied)
{
    ScriptText("a");
    ScriptEndSignal();
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(ReadFile("doc.nl.save"), DocumentFileBytes());
    EXPECT_FALSE(Exists("FONT.save"));
    // One line for the document. A second one would mean that the untouched font was reported as
    // well.
    EXPECT_EQ(HeadlessErrors().size(), 1u);
}

// Each file looks for its own first free number. The document finds ".save" and ".save.1" taken
// and uses ".save.2", while the font finds only ".save" taken and uses ".save.1".
TEST_F(EmergencyCopiesTest, TakenNamesAreNeverWrittenOver)
{
    std::vector<uint8_t> taken = {'m', 'i', 'n', 'e'};
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the run starts.
    std::ofstream("doc.nl.save", std::ios::binary).write("mine", 4);
    // A dangling link is a taken name too (a folder where this system lets us make no links).
    std::error_code error;
    std::filesystem::create_symlink("nowhere", "doc.nl.save.1", error);
    if (error) {
        ASSERT_TRUE(std::filesystem::create_directory("doc.nl.save.1"));
    }
    std::ofstream("FONT.save", std::ios::binary).write("mine", 4);
    ScriptChanges();
    ScriptBreak();
    ScriptIdle(1);   // a break taken in at a mouse poll is read at the next pass
    RunResult run = Run();
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(ReadFile("doc.nl.save"), taken);
    // Opening the dangling link for writing would have created its target, so this shows that the
    // copy did not go through the link.
    EXPECT_FALSE(Exists("nowhere"));
    EXPECT_EQ(ReadFile("doc.nl.save.2"), DocumentFileBytes());
    EXPECT_EQ(ReadFile("FONT.save"), taken);
    EXPECT_EQ(ReadFile("FONT.save.1"), FontFileBytes());
    EXPECT_EQ(HeadlessErrors(), (std::vector<std::string>{"nledit: the unsaved document was written to doc.nl.save.2",
                                                          "nledit: the unsaved font was written to FONT.save.1"}));
}

// A name that a terminal would act on (its title, a clear) is shown escaped on standard error.
TEST_F(EmergencyCopiesTest, ANameWithTerminalEscapesIsShownEscaped)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names hold no control characters";
#endif
    ScriptText("a");
    ScriptEndSignal();
    RunResult run = Run("t\x1b]0;x\x07\x1b[2J.nl");
    ASSERT_TRUE(run.Exited);
    // The file keeps the raw bytes in its name. Only the message is escaped: the ESC byte becomes
    // the four characters \x1b and the BELL byte becomes \x07.
    EXPECT_EQ(ReadFile("t\x1b]0;x\x07\x1b[2J.nl.save"), DocumentFileBytes());
    EXPECT_EQ(HeadlessErrors(), (std::vector<std::string>{
                                    "nledit: the unsaved document was written to t\\x1b]0;x\\x07\\x1b[2J.nl.save"}));
}

TEST_F(EmergencyCopiesTest, ACopyThatCannotBeWrittenBesideItsFileSaysWhyAndGoesToTheRecoveryFolder)
{
    ScriptText("Z");
    ScriptBreak();
    ScriptIdle(1);
    RunResult run = Run("nowhere/doc.nl");   // a folder that does not exist: the document starts empty
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 255);
    std::vector<std::string> errors = HeadlessErrors();
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a "starts with" test. The
    // reason that follows the prefix is not compared word for word, only searched for the folder's
    // name.
    EXPECT_EQ(errors[0].rfind("nledit: the unsaved document could not be written: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("nowhere"), std::string::npos) << errors[0];
    // Only the last part of the document's name is kept in the recovery folder, so "nowhere/" is
    // dropped.
    const std::string copy = folder_.StateFolder() + "/doc.nl.save";
    EXPECT_EQ(errors[1], "nledit: the unsaved document was written to " + copy);
    EXPECT_EQ(ReadFile(copy), DocumentFileBytes());
}

TEST_F(EmergencyCopiesTest, OneQuitSignalAnsweredNoKeepsEditingAndStartsTheCountAfresh)
{
    ScriptText("a");
    ScriptQuitSignal();
    ScriptIdle(2);
    ScriptClick(NoX, NoY);
    ScriptText("b");
    ScriptIdle(2);
    ScriptQuitSignal();   // a first signal again: the dialog, not the end
    ScriptIdle(2);
    RunResult run = Run();
    // The script runs out while the second dialog is still waiting. Had the first signal still
    // counted, this one would have ended the run with code 1.
    EXPECT_FALSE(run.Exited);
    EXPECT_EQ(Session().Document.Text[1][1], 'a');
    // The first index moves along the typed line, so 'b' landed right after 'a' and typing went on
    // normally once No was clicked.
    EXPECT_EQ(Session().Document.Text[2][1], 'b');
    // Still set because nobody has answered the second dialog.
    EXPECT_TRUE(QuitRequested());
    EXPECT_FALSE(Exists("doc.nl.save"));
}

TEST_F(EmergencyCopiesTest, ACloseRequestWhileTheDialogIsOpenIsAnsweredByThatDialog)
{
    ScriptClick(QuitX, QuitY);
    ScriptIdle(2);
    ScriptQuitRequest();
    ScriptIdle(2);
    ScriptClick(NoX, NoY);
    // A close request that was still pending would have these passes in which to open a second
    // dialog.
    ScriptIdle(3);
    RunResult run = Run();
    EXPECT_FALSE(run.Exited);
    EXPECT_FALSE(QuitRequested());
    EXPECT_NE(FramePixel(40, 40), 15);   // no dialog box: its white left edge at x 36 is gone
    EXPECT_NE(FramePixel(36, 60), 15);
}

// Both files would otherwise want FONT.save. The document's copy gets ".document" put into its
// name, which leaves the plain name to the font.
TEST_F(EmergencyCopiesTest, ADocumentNamedFontNeverTakesTheFontsCopyNames)
{
#ifdef _WIN32
    GTEST_SKIP() << "on Windows FONT is the font file FONT. itself";
#endif
    ScriptChanges();
    ScriptEndSignal();
    RunResult run = Run("FONT");
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(ReadFile("FONT.document.save"), DocumentFileBytes());
    EXPECT_EQ(ReadFile("FONT.save"), FontFileBytes());
    EXPECT_EQ(HeadlessErrors(),
              (std::vector<std::string>{"nledit: the unsaved document was written to FONT.document.save",
                                        "nledit: the unsaved font was written to FONT.save"}));
}

TEST_F(EmergencyCopiesTest, ACopyOfADocumentLinkedToADeviceTakesTheModeOfANewFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a link to a device and POSIX modes";
#else
    std::filesystem::create_symlink("/dev/zero", "zero.nl");
    // Fixes the mask so that the expected mode does not depend on who runs the test. The mask
    // belongs to the whole process, so it is put back right after the run, before an ASSERT can
    // leave the test early.
    const mode_t old = umask(022);
    ScriptText("Z");
    ScriptEndSignal();
    RunResult run = Run("zero.nl");
    umask(old);
    ASSERT_TRUE(run.Exited);
    struct stat st;
    ASSERT_EQ(stat("zero.nl.save", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A new file asks for 0666, and the mask 022 takes away group and other write: 0666 & ~022 =
    // 0644. A mode carried over from the device would normally show up as 0666.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(ReadFile("zero.nl.save"), DocumentFileBytes());
#endif
}

// A folder that refuses the copies beside the document: they go to the recovery folder.
struct RefusingFolder {
    const char* Name;         // readable case name
    // Called inside the test, before the run, so it can create "box" by its relative name in the
    // scratch folder.
    bool (*Prepare)();        // makes the folder "box" refuse; false when this system cannot
    const char* SkipReason;   // why the case is skipped when Prepare fails
};

bool MountFullFolder()
{
    std::filesystem::create_directory("box");
#ifdef _WIN32
    return false;
#endif
    // Mounting needs rights that many test machines do not give. On failure the function returns
    // false and the test is skipped.
    if (std::system("mount -t tmpfs -o size=16k tmpfs box 2>/dev/null") != 0)
        return false;
    // Filled to the last block, so that the copy finds no room.
    std::ofstream filler("box/filler", std::ios::binary);
    std::vector<char> block(1024, 'f');
    // Offers up to 64 KiB to a 16 KiB mount, and the loop ends early once a write has failed.
    for (int i = 0; i < 64 && filler; i++)
        filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    return true;
}

class RefusingFolderTest : public EmergencyCopiesTest, public testing::WithParamInterface<RefusingFolder> {
protected:
    // Runs before the base class's scratch folder is destroyed, so by then the mount is released
    // and "box" is writable again.
    void TearDown() override
    {
        // Matches the case by its name, so renaming "full" in the table means changing it here
        // too.
        if (std::string(GetParam().Name) == "full")
            (void)std::system("umount box 2>/dev/null");
        // With an error code the call does not throw when "box" no longer exists, as after the
        // case that deletes it.
        std::error_code error;
        std::filesystem::permissions("box", std::filesystem::perms::owner_all, error);
        // The override replaces the base version, so it has to be called by hand for the allocator
        // to be restored.
        EmergencyCopiesTest::TearDown();
    }
};

TEST_P(RefusingFolderTest, CopiesGoToTheRecoveryFolderAndStandardErrorSaysWhere)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs POSIX folder modes, a tmpfs and a folder removed while a file in it is open";
#endif
    if (!GetParam().Prepare())
        GTEST_SKIP() << GetParam().SkipReason;
    ScriptText("Z");
    // Gives the poll hook of the deleting case a pass in which it can see the 'Z' and remove the
    // folder before the end signal arrives.
    ScriptIdle(2);
    ScriptEndSignal();
    RunResult run = Run("box/doc.nl");
    ASSERT_TRUE(run.Exited);
    const std::string copy = folder_.StateFolder() + "/doc.nl.save";
    EXPECT_EQ(ReadFile(copy), DocumentFileBytes());
    const std::vector<std::string> errors = HeadlessErrors();
    ASSERT_GE(errors.size(), 2u);
    // Only the last two lines are checked, failure first and new place second, so other messages
    // may come before them.
    EXPECT_EQ(errors[errors.size() - 2].rfind("nledit: the unsaved document could not be written: ", 0), 0u)
        << errors[errors.size() - 2];
    EXPECT_EQ(errors.back(), "nledit: the unsaved document was written to " + copy);
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusingFolderTest,
                         testing::Values(RefusingFolder{"read_only",
                                                        [] {
                                                            std::filesystem::create_directory("box");
                                                            // Replaces all mode bits, leaving 0500: the folder
                                                            // can be listed and entered, but its mode no longer
                                                            // grants creating files in it.
                                                            std::filesystem::permissions(
                                                                "box", std::filesystem::perms::owner_read |
                                                                           std::filesystem::perms::owner_exec);
                                                            return true;
                                                        },
                                                        ""},
                                         RefusingFolder{"deleted_while_open",
                                                        [] {
                                                            std::filesystem::create_directory("box");
                                                            // The folder has to exist when the run opens the
                                                            // document and vanish only afterwards, so the typed
                                                            // 'Z' serves as the trigger. Later polls may call
                                                            // remove_all again, which does nothing when the
                                                            // folder is gone.
                                                            SetHeadlessPollHook([] {
                                                                if (Session().Document.Text[1][1] == 'Z')
                                                                    std::filesystem::remove_all("box");
                                                            });
                                                            return true;
                                                        },
                                                        ""},
                                         RefusingFolder{"full", MountFullFolder, "mounting a small tmpfs needs root"}),
                         [](const testing::TestParamInfo<RefusingFolder>& test) {
                             return std::string(test.param.Name);
                         });

}   // namespace
