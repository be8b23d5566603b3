// The document as readable UTF-8 text: a line per document line, attributes and codes as escapes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "document/document.h"

// The most bytes of text read as a document or a font: far past the largest of either, even
// with long lines to wrap or many comments.
constexpr size_t TextByteLimit = 4 << 20;

// Where and why a text was refused; line and column count from 1, columns in characters.
struct TextRefusal {
    int Line;              // line of the input
    int Column;            // character of that line
    std::string Message;   // what is wrong and what to do
};

// Takes the next line from the text, without its line end (LF or CR LF); false when none is left.
bool NextTextLine(std::string_view& text, std::string_view& line);

// Which escapes a text uses.
enum class TextEscapes {
    Standard,   // \B, \U, \I at a line's start, \NNN for a code without a character, \\ for a backslash
    Hp,         // those and the calculator's translation codes (\pi, \->, ...), written in 7-bit ASCII
    None,       // plain text: every character is itself, and there are no line attributes
};

// How text is read and written.
struct DocumentTextOptions {
    TextEscapes Escapes = TextEscapes::Standard;   // the escapes read and written
    bool Wrap = false;   // wrap a line longer than 44 characters at a blank instead of refusing it
};

// The text of lines 1 to the last non-blank line, trailing blanks left out, with the escapes of
// the options. Plain text leaves the line attributes out and cannot hold the codes without a
// character (0 to 30): false with the place of the first one.
bool DocumentToText(const DocumentBuffer& document, const DocumentTextOptions& options, std::string& text,
                    TextRefusal& refusal);

// Reads text into document (made blank first). Tabs go to stops of 8, CR LF ends a line, the
// escapes of the options are understood, and a backslash that starts none is itself. False with
// the place and reason of the first refusal.
bool DocumentFromText(std::string_view text, const DocumentTextOptions& options, DocumentBuffer& document,
                      TextRefusal& refusal);

// The calculator's ASCII name of a code ("pi" for 135), without its backslash, or nullptr.
const char* HpTranslation(uint8_t code);
