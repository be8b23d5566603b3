// A save of a file that another program changed since the editor read it: asked first, each answer's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "formats/document_format.h"
#include "formats/font_format.h"
#include "hosts/host_headless.h"
#include "session/editor_state.h"
#include "session/session.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "storage/save_support.h"
#include "support/click_points.h"
#include "support/temp_dir.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What another program did to the file after the editor read it.
enum class Change : uint8_t { None, SameBytesAgain, Rewritten, Removed, CreatedWhereNone };

// How the question is answered, when it comes.
enum class Reply : uint8_t { ClickYes, KeyO, ClickNo, KeyN, Escape };

struct ElsewhereCase {
    const char* Name;   // readable case name
    bool Font;          // FONT. rather than the document
    Change What;        // what happened to the file meanwhile
    Reply Answer;       // the answer to the question
    bool Asked;         // the question comes
    bool Written;       // the editor's bytes are in the file afterwards
};

class ChangedElsewhereTest : public testing::TestWithParam<ElsewhereCase> {
protected:
    TempDir dir_;
    ChangeDir cd_{dir_.Path};
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
        PrepareScreenForSave();
        Session().Editor.FileName = "doc.nl";
    }
};

void ScriptReply(Reply reply)
{
    switch (reply) {
    case Reply::ClickYes: ScriptClick(YesX, YesY); break;
    case Reply::KeyO: ScriptKey('O'); break;
    case Reply::ClickNo: ScriptClick(NoX, NoY); break;
    case Reply::KeyN: ScriptKey('n'); break;
    case Reply::Escape: ScriptKey(27); break;
    }
}

TEST_P(ChangedElsewhereTest, AsksBeforeWritingOverAnotherProgramsVersion)
{
    const ElsewhereCase& c = GetParam();
    const std::string name = c.Font ? "FONT." : "doc.nl";
    const size_t limit = c.Font ? static_cast<size_t>(FontFileSize) : DocumentReadLimit;
    GlyphTable otherFont{};
    otherFont.Rows[1][1] = 0x7E;
    const std::vector<uint8_t> read = c.Font ? EncodeFontBytes(GlyphTable{}) : DocumentFileBytes();
    const std::vector<uint8_t> other =
        c.Font ? EncodeFontBytes(otherFont) : std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'};
    if (c.What != Change::CreatedWhereNone)
        WriteBytes(name, read);
    DiskCopy& known = c.Font ? Session().FontOnDisk : Session().DocumentOnDisk;
    known = ReadDiskCopy(name, limit);
    // The change gets a later time stamp than the editor's read, as on any file system clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    switch (c.What) {
    case Change::None: break;
    case Change::SameBytesAgain: WriteBytes(name, read); break;
    case Change::Rewritten:
    case Change::CreatedWhereNone: WriteBytes(name, other); break;
    case Change::Removed: std::filesystem::remove(name); break;
    }
    const std::vector<uint8_t> before = ReadBytes(name);
    Session().Font.Rows[65][1] = 0x18;
    Session().Document.Text[1][1] = 'Z';
    Session().Editor.FileModified = Session().Editor.FontModified = true;
    if (c.Asked)
        ScriptReply(c.Answer);
    ScriptClick(SuiteX, SuiteY);   // the font's save confirms
    bool saved = false;
    try {
        saved = c.Font ? SaveFont() : SaveDocumentQuietly();
    } catch (const ScriptExhausted&) {
        FAIL() << "a dialog stayed open";
    }
    EXPECT_EQ(saved, c.Written);
    EXPECT_EQ(ReadBytes(name), c.Written ? (c.Font ? FontFileBytes() : DocumentFileBytes()) : before);
    EXPECT_EQ(c.Font ? Session().Editor.FontModified : Session().Editor.FileModified, !c.Written);
    EXPECT_EQ(HeadlessErrors().size(), c.Asked ? 1u : 0u);
    EXPECT_NE(FramePixel(36, 60), 15);   // no box is left on screen
    if (c.Written) {
        // The file written is the one known now: a second save asks nothing.
        EXPECT_EQ(known.Bytes, ReadBytes(name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ChangedElsewhereTest,
    testing::Values(
        ElsewhereCase{"unchanged", false, Change::None, Reply::ClickNo, false, true},
        ElsewhereCase{"same_bytes_written_again", false, Change::SameBytesAgain, Reply::ClickNo, false, true},
        ElsewhereCase{"removed_meanwhile", false, Change::Removed, Reply::ClickNo, false, true},
        ElsewhereCase{"rewritten_yes", false, Change::Rewritten, Reply::ClickYes, true, true},
        ElsewhereCase{"rewritten_key_o", false, Change::Rewritten, Reply::KeyO, true, true},
        ElsewhereCase{"rewritten_no", false, Change::Rewritten, Reply::ClickNo, true, false},
        ElsewhereCase{"rewritten_key_n", false, Change::Rewritten, Reply::KeyN, true, false},
        ElsewhereCase{"rewritten_escape", false, Change::Rewritten, Reply::Escape, true, false},
        ElsewhereCase{"created_where_there_was_none_no", false, Change::CreatedWhereNone, Reply::ClickNo, true, false},
        ElsewhereCase{"font_unchanged", true, Change::None, Reply::ClickNo, false, true},
        ElsewhereCase{"font_rewritten_yes", true, Change::Rewritten, Reply::ClickYes, true, true},
        ElsewhereCase{"font_rewritten_no", true, Change::Rewritten, Reply::ClickNo, true, false}),
    [](const testing::TestParamInfo<ElsewhereCase>& test) { return std::string(test.param.Name); });

}   // namespace
