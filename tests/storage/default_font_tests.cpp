// Tests of the default font: the built FONT. matches its readable source and is usable.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "session/session.h"
#include "storage/font_file.h"
#include "formats/glyph_font.h"
#include "support/temp_dir.h"
#include "machine/host.h"
#include "hosts/host_headless.h"

namespace {

// Compares the built FONT. with the text it is drawn in, loads it through LoadFont, and checks
// that its glyphs can be told apart. ReadSource and RowByte decode the text here, apart from the
// program's own font code, so a mistake in that code is not repeated in the expected values.
// ReadSource does not check shape: the tests that use it first assert 256 glyphs, then index the
// list by character code.
const std::string SourcePath = std::string(NLEDIT_SOURCE_DIR) + "/assets/font/font.txt";
const std::string BuiltPath = std::string(NLEDIT_BINARY_DIR) + "/FONT.";

// The source read on its own terms: code, name and the 8 rows of each glyph, in file order.
struct SourceGlyph {
    int Code;                        // the number on the glyph's line
    std::string Name;                // the rest of that line
    std::vector<std::string> Rows;   // rows as written
};

// A line starting with a digit opens a glyph and the lines after it become its rows, which works
// because rows start with # or a dot. Empty lines and those starting with a semicolon are skipped.
// A file that cannot be opened gives an empty list, which the callers' size checks report.
std::vector<SourceGlyph> ReadSource()
{
    std::ifstream in(SourcePath);
    std::vector<SourceGlyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        if (std::isdigit(static_cast<unsigned char>(line[0]))) {
            std::istringstream words(line);
            SourceGlyph glyph;
            words >> glyph.Code;
            // Skipping the blanks first keeps them out of the name; a line with a code alone
            // leaves the name empty.
            std::getline(words >> std::ws, glyph.Name);
            glyphs.push_back(glyph);
        } else if (!glyphs.empty()) {
            glyphs.back().Rows.push_back(line);
        }
    }
    return glyphs;
}

// The leftmost dot is bit 0, so a row is mirrored compared with the usual way of writing binary:
// "#.#..." gives 1 + 4 = 5.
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
    ASSERT_EQ(glyphs.size(), 256u);
    for (int code = 0; code < 256; code++) {
        const SourceGlyph& glyph = glyphs[static_cast<size_t>(code)];
        EXPECT_EQ(glyph.Code, code);
        EXPECT_FALSE(glyph.Name.empty()) << code;
        ASSERT_EQ(glyph.Rows.size(), 8u) << code;
        for (const std::string& row : glyph.Rows)
            EXPECT_EQ(row.find_first_not_of("#."), std::string::npos) << code << ": " << row;
        for (const std::string& row : glyph.Rows)
            EXPECT_EQ(row.size(), 6u) << code << ": " << row;
    }
}

TEST(DefaultFont, BuiltFileMatchesTheSource)
{
    std::vector<uint8_t> built = ReadBytes(BuiltPath);
    ASSERT_EQ(built.size(), static_cast<size_t>(FontFileSize)) << BuiltPath;
    EXPECT_EQ(std::vector<uint8_t>(built.begin(), built.begin() + 18),
              HexBytes("48 50 48 50 34 38 2D 53 1E 2B F0 00 01 00 08 80 00 00"));
    std::vector<SourceGlyph> glyphs = ReadSource();
    ASSERT_EQ(glyphs.size(), 256u);
    for (int code = 0; code < 256; code++)
        for (int row = 0; row < 8; row++) {
            uint8_t byte = built[static_cast<size_t>(FontRowsOffset + 8 * code + row)];
            ASSERT_EQ(byte, RowByte(glyphs[static_cast<size_t>(code)].Rows[static_cast<size_t>(row)]))
                << code << " row " << row + 1;
            // Six dots fill bits 0 to 5, at most 0x3F, so the top two bits must be clear.
            ASSERT_EQ(byte & 0xC0, 0) << code << " row " << row + 1;
        }
}

TEST(DefaultFont, LoadsAtStartUp)
{
    HeadlessStart();
    // Starts from a zeroed table, so glyphs left by an earlier load cannot make the comparison
    // pass.
    Session().Font = GlyphTable{};
    {
        // LoadFont takes no path, so the build folder is made current for the load.
        ChangeDir here(NLEDIT_BINARY_DIR);
        EXPECT_NO_THROW(LoadFont());
    }
    EXPECT_TRUE(HeadlessConsole().empty());
    std::vector<uint8_t> built = ReadBytes(BuiltPath);
    ASSERT_EQ(built.size(), static_cast<size_t>(FontFileSize));
    // Table rows count from 1 and file rows from 0: row 1 of code 65 is at FontRowsOffset + 520.
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            ASSERT_EQ(Session().Font.Rows[code][row], built[static_cast<size_t>(FontRowsOffset + 8 * code + row - 1)]);
}

TEST(DefaultFont, EveryCharacterIsVisibleAndTellsItselfApart)
{
    std::vector<SourceGlyph> glyphs = ReadSource();
    ASSERT_EQ(glyphs.size(), 256u);
    std::map<std::vector<std::string>, int> seen;
    for (int code = 0; code < 256; code++) {
        const std::vector<std::string>& rows = glyphs[static_cast<size_t>(code)].Rows;
        bool blank = true;
        for (const std::string& row : rows)
            blank = blank && row.find('#') == std::string::npos;
        // Only the space and the no-break space are blank; every other glyph differs from all.
        EXPECT_EQ(blank, code == 32 || code == 160) << code << " " << glyphs[static_cast<size_t>(code)].Name;
        if (blank)
            continue;
        // emplace keeps an existing entry, so on a clash where->second is the lower code that has
        // the same rows. The two blank glyphs were skipped above, or 160 would clash with 32.
        auto [where, fresh] = seen.emplace(rows, code);
        EXPECT_TRUE(fresh) << code << " looks like " << where->second;
    }
}

}   // namespace
