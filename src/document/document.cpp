// The document buffer and its line measures.
#include "document/document.h"

DocumentBuffer Document;

void ClearDocument()
{
    for (int16_t column = 1; column <= MaxColumns; ++column)
        for (int16_t line = 1; line <= MaxLines; ++line)
            Document.Text[column][line] = 32;
    for (int16_t line = 1; line <= MaxLines; ++line) {
        Document.Underline[line] = 0;
        Document.Inverse[line] = 0;
        Document.Bold[line] = 0;
    }
    Document.LastLine = 1;
}

int16_t FirstNonBlank(int16_t line)
{
    for (int16_t column = 1; column <= MaxColumns; ++column)
        if (Document.Text[column][line] != 32)
            return column;
    return 0;
}

int16_t LastNonBlank(int16_t line)
{
    for (int16_t column = MaxColumns; column >= 1; --column)
        if (Document.Text[column][line] != 32)
            return column;
    return 0;
}

void FindLastLine()
{
    Document.LastLine = MaxLines;
    while (Document.LastLine >= 1 && LastNonBlank(Document.LastLine) == 0)
        --Document.LastLine;
}

// Bytes of text the document file holds: a line end per line, the text of each non-blank
// line up to its last non-blank column, 4 for each of underline and inverse, 2 for bold.
int16_t ContentLength()
{
    FindLastLine();
    int16_t n = Document.LastLine;
    for (int16_t line = 1; line <= Document.LastLine; ++line) {
        int16_t last = LastNonBlank(line);
        if (last == 0)
            continue;
        n += last;
        if (Document.Underline[line] != 0)
            n += 4;
        if (Document.Inverse[line] != 0)
            n += 4;
        if (Document.Bold[line] != 0)
            n += 2;
    }
    return n;
}
