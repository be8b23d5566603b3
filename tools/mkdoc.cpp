// mkdoc: builds a calculator document file from a readable UTF-8 source (assets/samples/*.txt).
//
// Usage: mkdoc SOURCE OUTPUT
// Each document line is written "<flags>|<text>": the flags are any of B (bold), U (underline)
// and I (inverse), the text is at most 44 characters of the calculator's character set
// ("x" followed by U+0305 or U+0304 is x-bar). A blank line is "|". Empty lines and lines
// starting with '#' are not part of the document.
#include <cstdio>
#include <string>
#include <vector>

#include "document/document.h"
#include "storage/document_file.h"
#include "machine/files.h"
#include "machine/keyboard.h"

constexpr uint32_t CombiningOverline = 0x0305;   // after "x": the calculator's x-bar
constexpr uint32_t CombiningMacron = 0x0304;      // the same, as most keyboards type it
constexpr int XBarCode = 129;

static bool Fail(const std::string& source, int line, const std::string& message)
{
    std::fprintf(stderr, "mkdoc: %s:%d: %s\n", source.c_str(), line, message.c_str());
    return false;
}

// Splits UTF-8 into code points; false on a malformed sequence.
static bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& points)
{
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra))
            return false;
        uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; k++) {
            uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        points.push_back(point);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

static std::string CodePointName(uint32_t point)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", point);
    return name;
}

// Puts one source line into the document; false with a message when it cannot be typed.
static bool PutLine(const std::string& source, int number, const std::string& text, int16_t line)
{
    size_t bar = text.find('|');
    if (bar == std::string::npos || text.find_first_not_of("BUI") < bar)
        return Fail(source, number, "a line is \"<flags B, U, I>|<text>\"");
    for (size_t i = 0; i < bar; i++) {
        if (text[i] == 'B')
            Document.Bold[line] = 1;
        if (text[i] == 'U')
            Document.Underline[line] = 1;
        if (text[i] == 'I')
            Document.Inverse[line] = 1;
    }
    std::vector<uint32_t> points;
    if (!DecodeUtf8(text.substr(bar + 1), points))
        return Fail(source, number, "the text is not valid UTF-8");
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < points.size(); i++) {
        if (points[i] == 'x' && i + 1 < points.size() &&
            (points[i + 1] == CombiningOverline || points[i + 1] == CombiningMacron)) {
            codes.push_back(XBarCode);
            i++;
            continue;
        }
        int code = CalcCodeFromCodePoint(points[i]);
        if (code < 0 || code == LineEndByte || code == MarkByte)
            return Fail(source, number, CodePointName(points[i]) + " has no calculator character code");
        codes.push_back(static_cast<uint8_t>(code));
    }
    if (codes.size() > static_cast<size_t>(MaxColumns))
        return Fail(source, number, "the line has " + std::to_string(codes.size()) +
                                        " characters, at most 44 fit");
    for (size_t i = 0; i < codes.size(); i++)
        Document.Text[i + 1][line] = codes[i];
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdoc SOURCE OUTPUT\n");
        return 2;
    }
    std::string source = argv[1], output = argv[2];
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(source, bytes)) {
        std::fprintf(stderr, "mkdoc: %s: cannot read the file\n", source.c_str());
        return 1;
    }
    ClearDocument();
    std::string text;
    int number = 0;
    int16_t line = 0;
    bytes.push_back('\n');
    for (uint8_t b : bytes) {
        if (b != '\n') {
            if (b != '\r')
                text += static_cast<char>(b);
            continue;
        }
        number++;
        if (!text.empty() && text[0] != '#') {
            if (line == MaxLines) {
                Fail(source, number, "more than 496 lines");
                return 1;
            }
            line++;
            if (!PutLine(source, number, text, line))
                return 1;
        }
        text.clear();
    }
    std::string message;
    if (!ReplaceFileSafely(output, DocumentFileBytes(), message)) {
        std::fprintf(stderr, "mkdoc: %s\n", message.c_str());
        return 1;
    }
    return 0;
}
