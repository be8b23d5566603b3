// fontc: builds the calculator font file "FONT." from its readable source (assets/font/font.txt).
//
// Usage: fontc SOURCE OUTPUT
// The source holds the 256 glyphs in code order. A glyph is a line "<code> <name>" followed by
// 8 rows of 6 characters, '#' for a set pixel and '.' for a clear one, leftmost pixel first
// (bit 0 of the row byte). Empty lines and lines starting with ';' are ignored.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "storage/font_file.h"
#include "formats/glyph_font.h"
#include "machine/files.h"

constexpr int SourceColumns = 6;   // pixels per row in the source; bits 6 and 7 stay 0

static int Fail(const std::string& source, int line, const std::string& message)
{
    if (line > 0)
        std::fprintf(stderr, "fontc: %s:%d: %s\n", source.c_str(), line, message.c_str());
    else
        std::fprintf(stderr, "fontc: %s: %s\n", source.c_str(), message.c_str());
    return 1;
}

static std::vector<std::string> SplitLines(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> lines(1);
    for (uint8_t b : bytes) {
        if (b == '\n')
            lines.emplace_back();
        else if (b != '\r')
            lines.back() += static_cast<char>(b);
    }
    return lines;
}

static bool IsRow(const std::string& text)
{
    if (text.size() != SourceColumns)
        return false;
    for (char c : text)
        if (c != '#' && c != '.')
            return false;
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontc SOURCE OUTPUT\n");
        return 2;
    }
    std::string source = argv[1], output = argv[2];
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(source, bytes))
        return Fail(source, 0, "cannot read the file");
    std::vector<std::string> lines = SplitLines(bytes);

    int code = 0;         // next glyph expected
    int row = 0;          // rows of the current glyph read so far, 0 to 8
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& text = lines[i];
        int number = static_cast<int>(i) + 1;
        if (text.empty() || text[0] == ';')
            continue;
        if (std::isdigit(static_cast<unsigned char>(text[0]))) {
            if (code > 0 && row != GlyphRows)
                return Fail(source, number, "glyph " + std::to_string(code - 1) + " has " +
                                                std::to_string(row) + " rows, not 8");
            size_t end = 0;
            int given = 0;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && given < 1000)
                given = given * 10 + (text[end++] - '0');
            if (end < text.size() && text[end] != ' ')
                return Fail(source, number, "a glyph line is a code, a blank and a name");
            if (given != code)
                return Fail(source, number, "glyph " + std::to_string(given) + " found where " +
                                                std::to_string(code) + " was expected");
            if (code >= GlyphCount)
                return Fail(source, number, "more than 256 glyphs");
            code++;
            row = 0;
            continue;
        }
        if (!IsRow(text))
            return Fail(source, number, "a row is 6 characters of '#' and '.'");
        if (code == 0 || row == GlyphRows)
            return Fail(source, number, "a row outside a glyph");
        row++;
        uint8_t value = 0;
        for (int x = 0; x < SourceColumns; x++)
            if (text[static_cast<size_t>(x)] == '#')
                value = static_cast<uint8_t>(value | 1 << x);
        GlyphFont[code - 1][row] = value;
    }
    if (code != GlyphCount || row != GlyphRows)
        return Fail(source, 0, "the source ends at glyph " + std::to_string(code - 1) + " row " +
                                   std::to_string(row) + ", not glyph 255 row 8");
    std::string message;
    if (!ReplaceFileSafely(output, FontFileBytes(), message))
        return Fail(output, 0, message);
    return 0;
}
