// The document buffer and its line measures.
#include "document/document.h"

#include <cstdint>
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

// Each column from its end, eight lines at a time, down to the last non-blank line found so far:
// a short document is not walked through hundreds of blank lines of 44 characters each.
int16_t LastNonBlankLine(const DocumentBuffer& document)
{
    static_assert(MaxLines % 8 == 0);
    constexpr uint64_t Blanks = 0x2020202020202020;
    int16_t last = 0;
    for (int16_t column = 1; column <= MaxColumns; ++column) {
        const uint8_t* text = document.Text[column];
        for (int first = MaxLines - 7; first + 7 > last; first -= 8) {
            uint64_t word;
            std::memcpy(&word, text + first, 8);
            if (word == Blanks)
                continue;
            int line = first + 7;
            while (text[line] == 32)
                --line;
            last = static_cast<int16_t>(line > last ? line : last);
            break;
        }
    }
    return last;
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
