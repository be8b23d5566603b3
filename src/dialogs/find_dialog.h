// Finding, replacing and going to a line: a one-line field in a box over the font table.
#pragma once
#include <cstdint>

// What the key asked for.
enum class FindRequest : uint8_t {
    Find,       // Ctrl+F: the search field
    Replace,    // Ctrl+R: the search and replacement fields
    GoToLine,   // Ctrl+G: a line number
    Next,       // F3: the next match of the text last searched for (the field when there is none)
    Previous,   // Shift+F3: the previous one
};

// Runs the request. A match found becomes the selection, the cursor goes to its start and the
// view moves by page steps so that it shows. In the box, text is typed through the character set
// into the field; Enter finds the next match (in the replacement field: replaces the selected
// match, then finds the next), Ctrl+Enter replaces every match, F3 and Shift+F3 find the next and
// the previous, Tab goes from one field to the other, Esc closes. The box says when the search
// went round the document's end, found nothing, or how many matches were replaced.
void FindCommand(FindRequest request);
