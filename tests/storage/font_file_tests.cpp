// Tests of the font file: its exact layout, loading with its refusals, and saving.
#include <gtest/gtest.h>

#include <cstring>

#include "session/editor_state.h"
#include "formats/encoding.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "formats/glyph_font.h"
#include "storage/save_support.h"
#include "support/temp_dir.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/mouse.h"
#include "session/session.h"

namespace {

// The literal is split after \x82 because a hex escape takes in as many hex digits as follow:
// joined, the "e" would be read as part of the number.
const std::string NotFound = " Fonte non trouv\x82"
                             "e (FONT.)";
const std::string NotAFont = " Fonte non correcte (ou fichier non binaire)";

// A pattern that uses every bit of the row bytes, bits 6 and 7 included.
uint8_t Pattern(int code, int row)
{
    // The cast keeps the sum modulo 256. Without code / 3 the pattern would repeat after 32
    // glyphs, since 32 * 8 * 37 is a multiple of 256, and a glyph loaded 32 places off would go
    // unnoticed. Pattern(65, 1) is 521 * 37 + 21 = 19298, which is stored as 98.
    return static_cast<uint8_t>((code * 8 + row) * 37 + code / 3);
}

void FillPattern()
{
    // Glyph codes count from 0 but rows from 1, so element 0 of a glyph's rows is left as it was.
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            Session().Font.Rows[code][row] = Pattern(code, row);
}

class FontFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        ResetSession();
    }
    // Loads "FONT." of the test directory; returns the exit code if the program ended, else -1.
    static int LoadOrExit()
    {
        // LoadFont ends the program by throwing ProgramExit, so an exit can be checked here
        // without ending the test run.
        try {
            LoadFont();
        } catch (const ProgramExit& exit) {
            return exit.Code;
        }
        return -1;
    }
    int Load(const std::vector<uint8_t>& bytes)
    {
        WriteBytes("FONT.", bytes);
        return LoadOrExit();
    }

    // Order matters: Dir must exist before Here enters it, and destruction in reverse leaves the
    // directory before it is removed.
    TempDir Dir;
    ChangeDir Here{Dir.Path};
};

TEST_F(FontFileTest, BytesFollowTheLayout)
{
    FillPattern();
    std::vector<uint8_t> bytes = FontFileBytes();
    // An assertion that stops the test, because the reads below index up to the last row byte.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FontFileSize));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18),
              HexBytes("48 50 48 50 34 38 2D 53 1E 2B F0 00 01 00 08 80 00 00"));
    // Rows lie glyph after glyph with no gaps; glyph 2 row 3 is at FontRowsOffset + 16 + 2.
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            ASSERT_EQ(bytes[static_cast<size_t>(FontRowsOffset + 8 * code + row - 1)], Pattern(code, row))
                << code << "," << row;
}

TEST_F(FontFileTest, RoundTripKeepsEveryBit)
{
    FillPattern();
    std::vector<uint8_t> bytes = FontFileBytes();
    // Emptied so that the comparison can succeed only with rows that came from the file.
    Session().Font = GlyphTable{};
    ASSERT_EQ(Load(bytes), -1);
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            ASSERT_EQ(Session().Font.Rows[code][row], Pattern(code, row)) << code << "," << row;
    EXPECT_TRUE(HeadlessConsole().empty());
}

TEST_F(FontFileTest, LooseFilesStillLoad)
{
    FillPattern();
    const std::vector<uint8_t> good = FontFileBytes();
    std::vector<uint8_t> versionE = good;
    versionE[7] = 'E';
    std::vector<uint8_t> longer = good;
    longer.insert(longer.end(), 100, 0xAB);
    // 8 * 3 + 2 = 26 row bytes remain: glyphs 0 to 2 whole and two rows of glyph 3. That this
    // count equals the fill value 26 is a coincidence.
    std::vector<uint8_t> cut(good.begin(), good.begin() + FontRowsOffset + 8 * 3 + 2);   // glyph 3 row 2 is last
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int KnownRows;   // row bytes present in the file; the rest read as 26
    };
    for (const Case& c :
         {Case{"any version letter", versionE, 2048}, Case{"more data after", longer, 2048}, Case{"cut short", cut, 26},
          Case{"header only", std::vector<uint8_t>(good.begin(), good.begin() + 18), 0}}) {
        SCOPED_TRACE(c.Name);
        // Clears the rows of the previous case, which would otherwise hide a row that was not
        // loaded or not filled.
        Session().Font = GlyphTable{};
        ASSERT_EQ(Load(c.Bytes), -1);
        for (int i = 0; i < 2048; i++) {
            // Turns a position among the row bytes into glyph and row: in the cut file i = 26 is
            // glyph 3 row 3, the first one expected to be filled.
            int code = i / 8, row = i % 8 + 1;
            ASSERT_EQ(Session().Font.Rows[code][row], i < c.KnownRows ? Pattern(code, row) : 26) << code << "," << row;
        }
    }
}

TEST_F(FontFileTest, RefusalsPrintTheirMessageAndEndWithZero)
{
    FillPattern();
    const std::vector<uint8_t> good = FontFileBytes();
    // Works on a copy, so each case built with it differs from a good file in one byte only.
    auto changed = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
    };
    // 17 bytes is one less than the header-only file that LooseFilesStillLoad accepts. The
    // document file has the full 18, so its refusal rests on content and not on length.
    const Case cases[] = {
        {"empty file", {}},
        {"shorter than the headers", std::vector<uint8_t>(good.begin(), good.begin() + 17)},
        {"header in lower case", changed(1, 'p')},
        {"other height", changed(14, 0x07)},
        {"other width", changed(16, 0x10)},
        {"other object type", changed(8, 0x1F)},
        {"a document file", HexBytes("48 50 48 50 34 38 2D 53 9D 2D E0 61 23 2C 2A 50 00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new machine for each case, since the console is compared whole and must not hold the
        // lines of the case before.
        HeadlessStart();
        EXPECT_EQ(Load(c.Bytes), 1);
        EXPECT_EQ(HeadlessConsole(), (std::vector<std::string>{"", NotAFont, ""}));
        EXPECT_EQ(CurrentStartupHint(), StartupHint::None);   // the font is there: no word of the default one
    }
}

TEST_F(FontFileTest, MissingFontIsNotFound)
{
    // Nothing has been written to the new directory, so there is no FONT. to open.
    EXPECT_EQ(LoadOrExit(), 1);
    EXPECT_EQ(HeadlessConsole(), (std::vector<std::string>{"", NotFound, ""}));
    // A message box shown instead of a terminal says where the default font is.
    EXPECT_EQ(CurrentStartupHint(), StartupHint::DefaultFont);
}

// A read-only FONT. is there: it is loaded, standard error says that saving it will fail, and a
// save fails with its dialog and keeps the file.
TEST_F(FontFileTest, ReadOnlyFontIsLoadedAndItsSaveFails)
{
    FillPattern();
    const std::vector<uint8_t> bytes = FontFileBytes();
    WriteBytes("FONT.", bytes);
    chmod("FONT.", 0444);
    Session().Font = GlyphTable{};
    EXPECT_EQ(LoadOrExit(), -1);
    // FontFileBytes builds its result from the session's font, so equality shows that the emptied
    // table was filled from the file.
    EXPECT_EQ(FontFileBytes(), bytes);
    EXPECT_TRUE(HeadlessConsole().empty());
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_NE(HeadlessErrors()[0].find("FONT. is read-only"), std::string::npos) << HeadlessErrors()[0];

    // The failing save shows a dialog, which needs graphics mode and the mouse; loading was done
    // without them.
    PrepareScreenForSave();
    // One flipped bit makes the font in memory differ from the file, so a save that did write
    // would show in the byte comparison below.
    Session().Font.Rows['A'][1] ^= 1;
    Session().Editor.FontModified = Session().Editor.FontMarkShown = true;
    // 0 means that SaveFont returned false after its dialog was closed; a dialog left open would
    // give -1.
    EXPECT_EQ(::SaveAndClose(SaveFont), 0);
    EXPECT_EQ(ReadBytes("FONT."), bytes);
    EXPECT_TRUE(Session().Editor.FontModified);
}

TEST_F(FontFileTest, ReadFailureIsARunTimeError)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs a file that opens and then fails to read, as /proc/self/mem on Linux";
#else
    // This file opens, but reading from its start fails because address 0 is not mapped in the
    // process.
    symlink("/proc/self/mem", "FONT.");
    EXPECT_EQ(LoadOrExit(), 100);
    EXPECT_EQ(HeadlessConsole(), (std::vector<std::string>{"Runtime error 100 at LoadFont."}));
#endif
}

class SaveFontTest : public FontFileTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it starts a fresh machine and resets the session, which
        // would undo the preparations below.
        FontFileTest::SetUp();
        PrepareScreenForSave();
        FillPattern();
        // The document's flags are set as well, so that a test can see that saving the font leaves
        // them alone.
        Session().Editor.FileModified = Session().Editor.FileMarkShown = true;
        Session().Editor.FontModified = Session().Editor.FontMarkShown = true;
    }
    // The :: is required: this member hides the helper of the same name, which takes the save
    // function as its argument.
    static int SaveAndClose() { return ::SaveAndClose(SaveFont); }
};

TEST_F(SaveFontTest, SuccessWritesAllBytesAndClearsTheFontState)
{
    WriteBytes("FONT.", {1, 2, 3});
    Session().FontOnDisk = ReadDiskCopy("FONT.", FontFileSize);   // the file as the editor read it
    for (int pass = 1; pass <= 2; pass++) {                       // a second save with no change writes the same bytes
        SCOPED_TRACE(pass);
        // Set again in each pass, because the save before has cleared both.
        Session().Editor.FontModified = Session().Editor.FontMarkShown = true;
        EXPECT_EQ(SaveAndClose(), 1);
        EXPECT_EQ(ReadBytes("FONT."), FontFileBytes());
        EXPECT_FALSE(Session().Editor.FontModified);
        EXPECT_FALSE(Session().Editor.FontMarkShown);
        EXPECT_TRUE(Session().Editor.FileModified && Session().Editor.FileMarkShown);
        EXPECT_TRUE(MousePointerVisible());
    }
}

TEST_F(SaveFontTest, FailureKeepsTheOldFileAndTheFontState)
{
    // Three bytes that no font file starts with, so even a partly written save would be noticed.
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes("FONT.", old);
    Session().FontOnDisk = ReadDiskCopy("FONT.", FontFileSize);
    chmod("FONT.", 0444);
    EXPECT_EQ(SaveAndClose(), 0);
    EXPECT_EQ(ReadBytes("FONT."), old);
    EXPECT_TRUE(Session().Editor.FontModified);
    EXPECT_TRUE(Session().Editor.FontMarkShown);
    // The edited font must outlive a failed save, still marked as modified, or the user's work
    // would be lost.
    EXPECT_EQ(Session().Font.Rows[65][1], Pattern(65, 1));
    EXPECT_TRUE(MousePointerVisible());
}

}   // namespace
