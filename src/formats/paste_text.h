// Text pasted into a document: laid out as typing would put it, wrapped instead of lost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/document.h"

constexpr size_t PasteByteLimit = 1 << 20;   // a longer clipboard text is refused unread: no document holds it

// What a paste did.
struct PasteOutcome {
    bool Fits = false;        // false: the text would take the document past line 496; nothing changed
    int16_t Line = 0;         // where the pasted text ends: the cursor's line after the paste
    int16_t Column = 0;       // and its column, just past the last pasted character (at most 44)
    int16_t AddedLines = 0;   // lines the paste put in, the lines below moving down by as many
};

// Puts UTF-8 text into document at line, column (1-based), as typing it would: a line end of the
// text (LF, CR LF or CR) splits the line, the cut-off part moving with the lines after it, and
// each line of the text is inserted before what follows the cursor. Characters without a
// calculator code are left out, tabs go to stops of 8 in the document's columns, and a line that
// grows past 44 columns wraps at a blank as text files do, instead of losing its end. A line
// split off keeps the attributes of the line it came from; a blank line has none. The whole
// paste is refused when the document would pass line 496, or the text is over PasteByteLimit.
PasteOutcome PasteText(DocumentBuffer& document, int16_t line, int16_t column, std::string_view utf8);
