// The heaviest font, page and document the editor can be given, for the benchmarks.
#include "worst_case.h"

#include "document/document.h"
#include "formats/glyph_font.h"
#include "session/session.h"

void FillWorstFont()
{
    // Glyph rows are indexed from 1, so index 0 of each glyph stays as it was.
    for (int code = 0; code < GlyphCount; ++code)
        for (int row = 1; row <= GlyphRows; ++row)
            Session().Font.Rows[code][row] = 0x3F;
}

void FillFullLines(int16_t first, int16_t last, bool bold, bool inverse, bool underline)
{
    ClearDocument(Session().Document);
    for (int16_t line = first; line <= last; ++line) {
        for (int16_t column = 1; column <= MaxColumns; ++column)
            Session().Document.Text[column][line] = WorstCode;
        Session().Document.Bold[line] = bold ? 1 : 0;
        Session().Document.Inverse[line] = inverse ? 1 : 0;
        Session().Document.Underline[line] = underline ? 1 : 0;
    }
    // Must follow the loop, which writes the lines straight into the document's arrays.
    FindLastLine(Session().Document);
}

void FillLargestDocument()
{
    // LargestContent's 27280 bytes over 496 lines make 55 a line, 11 more than its 44 characters,
    // hence all three flags.
    FillFullLines(1, MaxLines, true, true, true);
}
