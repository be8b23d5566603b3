// The document file's bytes: an HP 48 program that pushes the text as one string and calls Nilora.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/document.h"

constexpr uint8_t LineEndByte = 10;        // ends every line of the string
constexpr uint8_t MarkByte = 11;           // followed by B, U or I: a line attribute
constexpr int DocumentFileOverhead = 29;   // bytes of a document file around its text
// The most bytes the reader looks at: header, prologue, length and the longest text that a
// 5-nibble length can announce; what follows is never read.
constexpr size_t DocumentReadLimit = 18 + (1048575 + 1) / 2 - 3;

// What the reader made of a document file beyond reading its lines as they are.
struct DocumentReading {
    uint32_t LengthField = 0;     // the string's length field, in nibbles (its own 5 and the prologue's)
    int64_t StringLength = 0;     // text bytes that the length field gives
    size_t TextEnd = 0;           // the offset just past those text bytes, which may lie past the file's end
    int64_t MissingBytes = 0;     // text bytes past the end of the file: each read as code 26
    int64_t BytesAfterText = 0;   // bytes after the text, not read (the 11 of the program's end are normal)
    int64_t WrappedLines = 0;     // lines continued on the next line for being over 44 characters
    int64_t LinesPast496 = 0;     // lines after line 496, each written over line 496
};

// What ParseDocumentBytes found.
struct ParsedDocument {
    bool Ok = false;             // the bytes are a document file
    DocumentBuffer Document{};   // the document they hold (blank when not Ok)
    DocumentReading Reading;     // when Ok: the length field, where the text ends, what the reader changed
    std::string Reason;          // when not Ok: why, in a sentence
    size_t Offset = 0;           // when not Ok: the offset of the first byte that does not fit
};

// Reads a document file as the editor does: the header "HPHP48-" (any version letter), the
// program prologue, the string length, then the text into a blank document, with its line ends
// and attribute marks. Bytes past the end read as 26, as on DOS; a text past line 496 overwrites
// the last line. Only a wrong header or prologue refuses the bytes.
ParsedDocument ParseDocumentBytes(std::span<const uint8_t> bytes);
// The same reading straight into document, which is left as it was when the bytes are refused:
// returns whether they are a document file, and what the reading found in reading.
bool ParseDocumentInto(std::span<const uint8_t> bytes, DocumentBuffer& document, DocumentReading& reading);
// True when ParseDocumentBytes takes the bytes: they begin with the header and the prologue.
bool IsDocumentFile(std::span<const uint8_t> bytes);

// The bytes of the document's file: its text up to its last non-blank line, with the marks of
// its attributes, in the program that shows it.
std::vector<uint8_t> EncodeDocumentBytes(const DocumentBuffer& document);
