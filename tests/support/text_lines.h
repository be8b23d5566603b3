// Test documents written as lists of lines: each line's codes from column 1 and its attributes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"

// A line of a test document.
struct TextLine {
    std::string Codes;        // bytes are calculator codes
    bool Bold = false;        // the line is bold
    bool Underline = false;   // the line is underlined
    bool Inverse = false;     // the line is inverse
};

// Makes document hold these lines from line 1, and nothing after them; LastLine is refreshed.
inline void PutLines(DocumentBuffer& document, const std::vector<TextLine>& lines)
{
    ClearDocument(document);
    for (size_t l = 0; l < lines.size(); ++l) {
        for (size_t c = 0; c < lines[l].Codes.size(); ++c)
            document.Text[c + 1][l + 1] = static_cast<uint8_t>(lines[l].Codes[c]);
        document.Bold[l + 1] = lines[l].Bold;
        document.Underline[l + 1] = lines[l].Underline;
        document.Inverse[l + 1] = lines[l].Inverse;
    }
    FindLastLine(document);
}

inline DocumentBuffer MakeDocument(const std::vector<TextLine>& lines)
{
    DocumentBuffer document{};
    PutLines(document, lines);
    return document;
}

// The codes of a line up to its last non-blank column.
inline std::string LineCodes(const DocumentBuffer& document, int16_t line)
{
    std::string codes;
    for (int16_t c = 1; c <= LastNonBlank(document, line); ++c)
        codes += static_cast<char>(document.Text[c][line]);
    return codes;
}

// The document's lines up to its last non-blank one.
inline std::vector<TextLine> DocumentLines(const DocumentBuffer& document)
{
    std::vector<TextLine> lines;
    for (int16_t l = 1; l <= LastNonBlankLine(document); ++l)
        lines.push_back(TextLine{LineCodes(document, l), document.Bold[l] != 0, document.Underline[l] != 0,
                                 document.Inverse[l] != 0});
    return lines;
}
