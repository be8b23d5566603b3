// Text put into a document in place of a range of it: laid out as typing would, wrapped, not lost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

constexpr size_t PasteByteLimit = 1 << 20;           // a longer clipboard text is refused unread: no document holds it
constexpr int16_t PastLastColumn = MaxColumns + 1;   // a place's column just past column 44: the line's end

// A place between cells in reading order: before the cell at Line, Column (1-based), or at the
// end of the line when Column is PastLastColumn.
struct TextPlace {
    int16_t Line = 1;     // 1 to 496
    int16_t Column = 1;   // 1 to 45
    auto operator<=>(const TextPlace&) const = default;
};

// The cells from From up to, not including, To; the line ends between them are in the range too.
struct TextRange {
    TextPlace From;   // the first place, From <= To
    TextPlace To;     // the place just past the last cell
    bool operator==(const TextRange&) const = default;
};

// What a paste or a replacement did.
struct PasteOutcome {
    bool Fits = false;        // false: the text would take the document past line 496; nothing changed
    int16_t Line = 0;         // where the new text ends: the cursor's line after it
    int16_t Column = 0;       // and its column, just past the last new character (at most 44)
    int16_t AddedLines = 0;   // lines the change put in (negative: took out), the lines below moving
    TextPlace End;            // the place just past the new text, its column up to 45
};

// Puts UTF-8 text into document in place of range, as typing it would: a line end of the text
// (LF, CR LF or CR) splits the line, and each line of the text stands before what follows the
// range. Characters without a calculator code are left out (U+E000 plus a code is that code),
// tabs go to stops of 8 in the document's columns, and a line that grows past 44 columns wraps
// at a blank as text files do, instead of losing its end. The new lines keep the attributes of
// the range's first line (of its last when the range starts a line and nothing is put in); a
// blank line has none. The whole change is refused when the document would pass line 496, or
// the text is over PasteByteLimit. LastLine is refreshed.
PasteOutcome ReplaceRange(DocumentBuffer& document, const TextRange& range, std::string_view utf8);
// The same with the text as lines of calculator codes, put in as they are.
PasteOutcome ReplaceRangeCodes(DocumentBuffer& document, const TextRange& range, const std::vector<std::string>& lines);
// ReplaceRange at one place: the paste of the clipboard at the cursor.
PasteOutcome PasteText(DocumentBuffer& document, int16_t line, int16_t column, std::string_view utf8);
// Whether two texts hold the same lines whatever their line ends (LF, CR LF or CR), as a copy
// comes back from a clipboard that keeps its platform's line ends.
bool SameTextLines(std::string_view a, std::string_view b);
