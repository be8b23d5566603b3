// The convert command: reads a document, a font, a BDF font or text, and writes the kind asked for.
#pragma once
#include <string>

// What the command line asks of convert.
struct ConvertRequest {
    std::string Input, Output;   // file names, "-" for the standard streams
    std::string To;              // doc, font, text, png or bdf; empty: from the output's name
    bool Hp = false;             // text in 7-bit ASCII with the calculator's translation codes
    bool Plain = false;          // text without escapes: backslashes are themselves, no attributes
    bool Wrap = false;           // wrap long text lines instead of refusing them
    bool Clip = false;           // cut BDF glyphs that do not fit the cell
    bool Hp48Bdf = false;        // a BDF written with ENCODING the calculator code (HP48-1), not Unicode
    std::string Font;            // font of a document's picture; empty: FONT. here, else the bundled one
    std::string Base;            // glyphs for the codes that a BDF font does not cover; empty: blank
    int Scale = 1;               // picture pixels per screen pixel
};

// Runs the conversion; prints what went wrong as "nltool: ..." and returns the exit code.
int Convert(const ConvertRequest& request);
