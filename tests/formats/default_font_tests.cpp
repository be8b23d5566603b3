// Tests of the default font: the built FONT. matches its readable source and is usable.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "storage/font_file.h"
#include "formats/glyph_font.h"
#include "support/temp_dir.h"
#include "machine/host.h"
#include "hosts/host_headless.h"

namespace {

const std::string SourcePath = std::string(NLEDIT_SOURCE_DIR) + "/assets/font/font.txt";
// The dot at the end is part of the file name.
const std::string BuiltPath = std::string(NLEDIT_BINARY_DIR) + "/FONT.";

// The source read on its own terms: code, name and the 8 rows of each glyph, in file order.
struct SourceGlyph {
    int Code;                        // the number on the glyph's line
    std::string Name;                // the rest of that line
    std::vector<std::string> Rows;   // rows as written
};

// Sorts lines by their first character: empty lines and those with ; are skipped, a digit opens a
// new glyph, and anything else is a row of the latest glyph. Nothing is checked here. A file that
// does not open gives an empty list, which is why the tests first ask for 256 glyphs.
std::vector<SourceGlyph> ReadSource()
{
    std::ifstream in(SourcePath);
    std::vector<SourceGlyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        // The cast is needed because isdigit is undefined for a negative char other than EOF.
        if (std::isdigit(static_cast<unsigned char>(line[0]))) {
            std::istringstream words(line);
            SourceGlyph glyph;
            words >> glyph.Code;
            // std::ws drops the blanks between number and name. If no name follows, Name stays
            // empty, and the source test reports it.
            std::getline(words >> std::ws, glyph.Name);
            glyphs.push_back(glyph);
        } else if (!glyphs.empty()) {
            glyphs.back().Rows.push_back(line);
        }
    }
    return glyphs;
}

// Packs a row into a byte with the leftmost column in bit 0, so "..#..." gives 1 << 2 = 4. Six
// columns reach at most 0x3F.
uint8_t RowByte(const std::string& row)
{
    uint8_t value = 0;
    for (size_t x = 0; x < row.size(); x++)
        if (row[x] == '#')
            value = static_cast<uint8_t>(value | 1 << x);
    return value;
}

TEST(DefaultFont, SourceHasEveryGlyphInOrderWithSixBySixEightRows)
{
    std::vector<SourceGlyph> glyphs = ReadSource();
    // Ends the test before a short list is indexed by code below.
    ASSERT_EQ(glyphs.size(), 256u);
    for (int code = 0; code < 256; code++) {
        const SourceGlyph& glyph = glyphs[static_cast<size_t>(code)];
        EXPECT_EQ(glyph.Code, code);
        EXPECT_FALSE(glyph.Name.empty()) << code;
        ASSERT_EQ(glyph.Rows.size(), 8u) << code;
        // An empty row passes this check, having no foreign character, so the width is checked
        // separately.
        for (const std::string& row : glyph.Rows)
            EXPECT_EQ(row.find_first_not_of("#."), std::string::npos) << code << ": " << row;
        for (const std::string& row : glyph.Rows)
            EXPECT_EQ(row.size(), 6u) << code << ": " << row;
    }
}

TEST(DefaultFont, BuiltFileMatchesTheSource)
{
    std::vector<uint8_t> built = ReadBytes(BuiltPath);
    // The size has to hold before the first 18 bytes are cut out and the rows are indexed.
    ASSERT_EQ(built.size(), static_cast<size_t>(FontFileSize)) << BuiltPath;
    EXPECT_EQ(std::vector<uint8_t>(built.begin(), built.begin() + 18),
              HexBytes("48 50 48 50 34 38 2D 53 1E 2B F0 00 01 00 08 80 00 00"));
    std::vector<SourceGlyph> glyphs = ReadSource();
    ASSERT_EQ(glyphs.size(), 256u);
    for (int code = 0; code < 256; code++)
        for (int row = 0; row < 8; row++) {
            // Glyphs lie one after another with 8 bytes each: the third row of glyph 65 is at
            // FontRowsOffset + 8 * 65 + 2, that is 522 bytes past the start of the rows.
            uint8_t byte = built[static_cast<size_t>(FontRowsOffset + 8 * code + row)];
            ASSERT_EQ(byte, RowByte(glyphs[static_cast<size_t>(code)].Rows[static_cast<size_t>(row)])) << code << " row " << row + 1;
            // A row has six columns, so the two high bits of its byte stay 0.
            ASSERT_EQ(byte & 0xC0, 0) << code << " row " << row + 1;
        }
}

TEST(DefaultFont, LoadsAtStartUp)
{
    HeadlessStart();
    // Wipes the glyphs first, so that those of an earlier load cannot make the comparison below
    // succeed.
    std::memset(GlyphFont, 0, sizeof GlyphFont);
    {
        // LoadFont takes no path, so the directory with the built file is made the current one
        // before the call.
        ChangeDir here(NLEDIT_BINARY_DIR);
        EXPECT_NO_THROW(LoadFont());
    }
    EXPECT_TRUE(HeadlessConsole().empty());
    std::vector<uint8_t> built = ReadBytes(BuiltPath);
    ASSERT_EQ(built.size(), static_cast<size_t>(FontFileSize));
    // GlyphFont counts its rows from 1 and the file from 0, hence the row - 1: row 1 of glyph 65
    // is the byte 520 past FontRowsOffset.
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            ASSERT_EQ(GlyphFont[code][row], built[static_cast<size_t>(FontRowsOffset + 8 * code + row - 1)]);
}

TEST(DefaultFont, EveryCharacterIsVisibleAndTellsItselfApart)
{
    std::vector<SourceGlyph> glyphs = ReadSource();
    ASSERT_EQ(glyphs.size(), 256u);
    // Maps the rows of each glyph to the first code that has them, so that a failure can name both
    // glyphs of a pair.
    std::map<std::vector<std::string>, int> seen;
    for (int code = 0; code < 256; code++) {
        const std::vector<std::string>& rows = glyphs[static_cast<size_t>(code)].Rows;
        bool blank = true;
        for (const std::string& row : rows)
            blank = blank && row.find('#') == std::string::npos;
        // Only the space and the no-break space are blank; every other glyph differs from all.
        EXPECT_EQ(blank, code == 32 || code == 160) << code << " " << glyphs[static_cast<size_t>(code)].Name;
        // The two blank glyphs are equal to each other and would be reported as a pair.
        if (blank)
            continue;
        // emplace leaves an existing entry as it is, so on a match where->second is the earlier
        // code.
        auto [where, fresh] = seen.emplace(rows, code);
        EXPECT_TRUE(fresh) << code << " looks like " << where->second;
    }
}

}  // namespace

namespace {

// The default source with one change: the text from..to replaced.
std::string EditedSource(const std::string& from, const std::string& to)
{
    // Only the first place where the text occurs is changed. If it does not occur, the test is
    // marked as failed and the source comes back unchanged; ASSERT cannot be used, since it
    // returns without a value.
    std::vector<uint8_t> bytes = ReadBytes(SourcePath);
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The default source cut before the text given.
std::string SourceUpTo(const std::string& text)
{
    // Replacing the text by itself changes nothing and serves only for the check that the text is
    // there.
    std::string source = EditedSource(text, text);
    return source.substr(0, source.find(text));
}

TEST(Fontc, RefusesABrokenSourceAndKeepsTheOldFile)
{
    // The heading and first two rows of the glyph. Leaving out the second row makes 8 - 1 = 7
    // rows, and putting one more behind it makes 9. The ninth is refused as a row outside a glyph
    // because the glyph is complete after eight.
    std::string glyph65 = "65 LATIN CAPITAL LETTER A\n......\n..#...\n";
    struct Case {
        const char* Name;
        std::string Source;
        std::string Message;   // part of the message
    };
    const Case cases[] = {
        {"glyph out of order", EditedSource("65 LATIN", "66 LATIN"), "glyph 66 found where 65 was expected"},
        {"row too wide", EditedSource(glyph65, "65 LATIN CAPITAL LETTER A\n......\n..#....\n"),
         "a row is 6 characters"},
        {"foreign character", EditedSource(glyph65, "65 LATIN CAPITAL LETTER A\n......\n..X...\n"),
         "a row is 6 characters"},
        {"seven rows", EditedSource(glyph65, "65 LATIN CAPITAL LETTER A\n......\n"), "glyph 65 has 7 rows"},
        {"nine rows", EditedSource(glyph65, glyph65 + "......\n"), "a row outside a glyph"},
        {"glyph missing at the end", SourceUpTo("255 LATIN"), "ends at glyph 254"},
    };
    TempDir dir;
    // Three bytes are far shorter than a font file, so any write to the output would show.
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts again from the old file, as the directory is shared by all of them.
        WriteBytes(dir.File("FONT."), old);
        WriteBytes(dir.File("font.txt"), std::vector<uint8_t>(c.Source.begin(), c.Source.end()));
        std::string errors;
        EXPECT_EQ(RunTool("fontc", dir.File("font.txt"), dir.File("FONT."), errors), 1);
        EXPECT_NE(errors.find(c.Message), std::string::npos) << errors;
        EXPECT_EQ(ReadBytes(dir.File("FONT.")), old);
    }
}

}  // namespace
