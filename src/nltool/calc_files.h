// The calculator's document and font files as bytes: read by the editor's reading rules, written
// by the editor's writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "formats/glyph_set.h"

// What the document reader did beyond reading lines as they are.
struct DocumentReading {
    int32_t StringLength = 0;     // text bytes that the file's length field gives
    int32_t MissingBytes = 0;     // of those, past the end of the file: each read as code 26
    int32_t BytesAfterText = 0;   // bytes after the text (the 11 of the program's end are normal)
    int WrappedLines = 0;         // lines of the file longer than 44 characters, continued on the next
    int LinesPast496 = 0;         // lines of the file after line 496, written over line 496
};

bool IsDocumentFile(const std::vector<uint8_t>& bytes);
bool IsFontFile(const std::vector<uint8_t>& bytes);

// Reads a document file as the editor loads it; false with the reason when it is not one.
bool ParseDocumentFile(const std::vector<uint8_t>& bytes, DocumentBuffer& document, DocumentReading& reading,
                       std::string& reason);
// The bytes the editor saves for this document.
std::vector<uint8_t> EncodeDocumentFile(const DocumentBuffer& document);

// Reads a font file as the editor loads it; false with the reason when it is not one.
bool ParseFontFile(const std::vector<uint8_t>& bytes, GlyphSet& glyphs, std::string& reason);
// The 2,066 bytes the editor saves for this font.
std::vector<uint8_t> EncodeFontFile(const GlyphSet& glyphs);
