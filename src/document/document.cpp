// The document buffer and its line measures.
#include "document/document.h"

#include <cstring>

void ClearDocument(DocumentBuffer& document)
{
    // Lines 1 to 496 of a column are side by side.
    for (int16_t column = 1; column <= MaxColumns; ++column)
        std::memset(&document.Text[column][1], 32, MaxLines);
    std::memset(&document.Underline[1], 0, MaxLines);
    std::memset(&document.Inverse[1], 0, MaxLines);
    std::memset(&document.Bold[1], 0, MaxLines);
    document.LastLine = 1;
}

int16_t FirstNonBlank(const DocumentBuffer& document, int16_t line)
{
    for (int16_t column = 1; column <= MaxColumns; ++column)
        if (document.Text[column][line] != 32)
            return column;
    return 0;
}

int16_t LastNonBlank(const DocumentBuffer& document, int16_t line)
{
    for (int16_t column = MaxColumns; column >= 1; --column)
        if (document.Text[column][line] != 32)
            return column;
    return 0;
}

int16_t LastNonBlankLine(const DocumentBuffer& document)
{
    int16_t line = MaxLines;
    while (line >= 1 && LastNonBlank(document, line) == 0)
        --line;
    return line;
}

// Bytes of text the document file holds: a line end per line, the text of each non-blank
// line up to its last non-blank column, 4 for each of underline and inverse, 2 for bold.
int16_t ContentLength(const DocumentBuffer& document)
{
    int16_t lastLine = LastNonBlankLine(document);
    int16_t n = lastLine;
    for (int16_t line = 1; line <= lastLine; ++line) {
        int16_t last = LastNonBlank(document, line);
        if (last == 0)
            continue;
        n = static_cast<int16_t>(n + last);
        if (document.Underline[line] != 0)
            n = static_cast<int16_t>(n + 4);
        if (document.Inverse[line] != 0)
            n = static_cast<int16_t>(n + 4);
        if (document.Bold[line] != 0)
            n = static_cast<int16_t>(n + 2);
    }
    return n;
}

void FindLastLine(DocumentBuffer& document)
{
    document.LastLine = LastNonBlankLine(document);
}
