// The text of a document as the reader gathers it and the writer walks it, line after line, and
// its copies to and from the document's column-major text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "document/document.h"

// Line after line, each line's characters side by side, so that a stretch of plain text is one
// copy: row line holds columns 1 to 44 at offsets 0 to 43, then 4 bytes never shown.
constexpr size_t TextRowWidth = 48;
using TextRows = uint8_t[MaxLines + 1][TextRowWidth];

// The lines copied at once, and so how far a count of lines is rounded up: 496 is a multiple.
constexpr int16_t TextRowBlock = 16;

// Copies the characters of lines 1 to lines (rounded up to a whole block; 496 at most) into the
// document's text, column after column; the lines after them are left as they are.
void StoreColumns(const TextRows& rows, DocumentBuffer& document, int16_t lines = MaxLines);
// The other way: lines 1 to lines (rounded up likewise) of the document's text into rows, each
// row's 4 bytes past column 44 blank (row 0 and the rows after them are left as they are).
void LoadRows(const DocumentBuffer& document, TextRows& rows, int16_t lines = MaxLines);
