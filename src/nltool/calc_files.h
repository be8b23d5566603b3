// The calculator's document and font files for the tool: their kinds, and what the editor's
// reader does to a document file beyond reading its lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/document_format.h"
#include "formats/font_format.h"

// What the document reader does beyond reading lines as they are.
struct DocumentReading {
    int32_t StringLength = 0;     // text bytes that the file's length field gives
    int32_t MissingBytes = 0;     // of those, past the end of the file: each read as code 26
    int32_t BytesAfterText = 0;   // bytes after the text (the 11 of the program's end are normal)
    int WrappedLines = 0;         // lines of the file over 44 characters: the rest goes on the next line
    int LinesPast496 = 0;         // lines of the file after line 496, each written over line 496
};

bool IsDocumentFile(const std::vector<uint8_t>& bytes);
bool IsFontFile(const std::vector<uint8_t>& bytes);

// Counts, in a document file's bytes, what the reader changes: a line over 44 characters goes on
// the next line; a line past 496 overwrites line 496; bytes past the end read as 26.
DocumentReading ReadingOf(const std::vector<uint8_t>& bytes);
