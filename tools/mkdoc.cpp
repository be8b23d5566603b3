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
#include "formats/charset.h"
#include "storage/document_file.h"
#include "machine/files.h"

static bool Fail(const std::string& source, int line, const std::string& message)
{
    std::fprintf(stderr, "mkdoc: %s:%d: %s\n", source.c_str(), line, message.c_str());
    return false;
}

static std::string CodePointName(char32_t point)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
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
    std::vector<TextChar> chars = TextToCalcCodes(text.substr(bar + 1));
    for (const TextChar& c : chars)
        if (!c.Source.Valid)
            return Fail(source, number, "the text is not valid UTF-8");
    std::vector<uint8_t> codes;
    for (const TextChar& c : chars) {
        if (c.Code == NoCalcCode || c.Code == LineEndByte || c.Code == MarkByte)
            return Fail(source, number, CodePointName(c.Source.Point) + " has no calculator character code");
        codes.push_back(static_cast<uint8_t>(c.Code));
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
