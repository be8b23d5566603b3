// The font as readable text: each glyph a line "<code> <name>" and 8 rows of '#' and '.'.
#include "formats/font_text.h"

#include "formats/charset.h"

namespace {

// Writes a font as text and reads it back. The reader is strict: glyphs come in code order with 8
// rows each, and the first line that breaks this ends the reading with its place and reason.
// LooksLikeFontText judges only the first two lines that are not comments, so a text it accepts
// can still be refused by FontFromText.
constexpr int RowBits = 8;   // characters of a row that carries bits 6 and 7

bool IsComment(std::string_view line)
{
    // The test for an empty line comes first, here and for the callers, who read line[0] once this
    // has returned false.
    return line.empty() || line[0] == ';';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool Refuse(TextRefusal& refusal, size_t index, size_t column, const std::string& message)
{
    // Callers count lines and columns from 0, a refusal from 1. The result is false so that a
    // caller can return it directly.
    refusal = TextRefusal{static_cast<int>(index) + 1, static_cast<int>(column) + 1, message};
    return false;
}

// The code of a glyph line, or -1 when the line is not "<code>" or "<code> <name>".
int GlyphLineCode(std::string_view line)
{
    size_t end = 0;
    int code = 0;
    // The bound on code keeps a long run of digits from overflowing: "12345" stops at 1234, and
    // the 5 that follows is not a blank, so the line gives -1.
    while (end < line.size() && IsDigit(line[end]) && code < 1000)
        code = code * 10 + (line[end++] - '0');
    if (end == 0 || (end < line.size() && line[end] != ' '))
        return -1;
    return code;
}

}   // namespace

std::string FontToText(const GlyphTable& glyphs)
{
    std::string text = "; A calculator font: 256 glyphs, each a line \"<code> <character>\" and 8 rows,\n"
                       "; top to bottom, of 6 pixels ('#' set, '.' clear), the leftmost pixel first.\n"
                       "; A row of 8 also gives bits 6 and 7, which the editor keeps but does not show.\n";
    for (int code = 0; code < GlyphCount; ++code) {
        text += "\n" + std::to_string(code);
        std::string character = CalcCodeToUtf8(static_cast<uint8_t>(code));
        if (!character.empty())
            text += " " + character;
        text += "\n";
        for (int r = 1; r <= GlyphRows; ++r) {
            uint8_t row = glyphs.Rows[code][r];
            // The width depends on the row: 0x01 is written "#.....", but 0x41 is written
            // "#.....#." so that bit 6 survives the trip.
            int width = (row & ~ShownBits) != 0 ? RowBits : GlyphWidth;
            for (int bit = 0; bit < width; ++bit)
                text += (row >> bit & 1) != 0 ? '#' : '.';
            text += '\n';
        }
    }
    return text;
}

bool FontFromText(std::string_view text, GlyphTable& glyphs, TextRefusal& refusal)
{
    // The table is cleared before any check, so after a refusal it holds only the rows read until
    // then, not its earlier content.
    glyphs = GlyphTable{};
    if (text.size() > TextByteLimit)
        return Refuse(refusal, 0, 0,
                      "the text has " + std::to_string(text.size()) +
                          " bytes, far more than a font holds; is it the right file?");
    int code = 0;   // glyphs begun so far
    int rows = 0;   // rows of the current glyph read so far
    size_t i = 0;   // index of the line being read; at the end, the count of lines
    std::string_view line;
    for (; NextTextLine(text, line); ++i) {
        if (IsComment(line))
            continue;
        if (IsDigit(line[0])) {
            int given = GlyphLineCode(line);
            if (given < 0)
                return Refuse(refusal, i, 0, "a glyph line is its code, then a blank and a name");
            // A glyph's row count is checked when the next glyph's line arrives; the last glyph is
            // checked after the loop.
            if (code > 0 && rows != GlyphRows)
                return Refuse(refusal, i, 0,
                              "glyph " + std::to_string(code - 1) + " has " + std::to_string(rows) +
                                  " rows; a glyph has 8");
            // This must come before the order check: after glyph 255, code is 256 and a line "256"
            // would match it, and its rows would land past the table.
            if (code == GlyphCount)
                return Refuse(refusal, i, 0, "more than 256 glyphs");
            if (given != code)
                return Refuse(refusal, i, 0,
                              "glyph " + std::to_string(given) + " where glyph " + std::to_string(code) +
                                  " comes; the glyphs go in code order");
            ++code;
            rows = 0;
            continue;
        }
        // Refuses a ninth row as well as one before the first glyph, which keeps both indexes of
        // the store below in range.
        if (code == 0 || rows == GlyphRows)
            return Refuse(refusal, i, 0, "a row outside a glyph: the glyph's line \"<code> <name>\" comes first");
        // The place is just past the end of a short row, or the ninth character of a long one.
        if (line.size() != GlyphWidth && line.size() != RowBits)
            return Refuse(refusal, i, std::min(line.size(), size_t{RowBits}),
                          "a row is 6 characters '#' or '.' (8 with bits 6 and 7)");
        uint8_t value = 0;
        for (size_t bit = 0; bit < line.size(); ++bit) {
            if (line[bit] != '#' && line[bit] != '.')
                return Refuse(refusal, i, bit, "a row holds only '#' (set) and '.' (clear)");
            if (line[bit] == '#')
                value = static_cast<uint8_t>(value | 1u << bit);
        }
        // The increment comes first because rows are stored from 1 to 8, and code - 1 is the glyph
        // in progress.
        glyphs.Rows[code - 1][++rows] = value;
    }
    // Here i is the count of lines, so i - 1 is the last one; an empty text is refused at its
    // first line.
    if (code != GlyphCount || rows != GlyphRows)
        return Refuse(refusal, i == 0 ? 0 : i - 1, 0,
                      "the text ends in glyph " + std::to_string(code - 1) + " after " + std::to_string(rows) +
                          " rows; a font has glyphs 0 to 255 of 8 rows");
    return true;
}

bool LooksLikeFontText(std::string_view text)
{
    int seen = 0;   // lines that are not comments, up to the first two
    std::string_view line;
    while (NextTextLine(text, line)) {
        if (IsComment(line))
            continue;
        // Both a wrong code and the -1 of a line that is no glyph line fail here.
        if (seen++ == 0 && GlyphLineCode(line) != 0)
            return false;
        if (seen == 2)
            return (line.size() == GlyphWidth || line.size() == RowBits) &&
                   line.find_first_not_of("#.") == std::string_view::npos;
    }
    return false;
}
