// The document buffer: 496 lines of 44 characters with three attributes per line.
#pragma once
#include <cstdint>

constexpr int16_t MaxColumns = 44;   // characters per line
constexpr int16_t MaxLines = 496;    // lines per document

// All indices are 1-based; index 0 of every array is unused.
struct DocumentBuffer {
    uint8_t Text[MaxColumns + 1][MaxLines + 1];   // [column][line]; 32 is the only blank
    uint8_t Underline[MaxLines + 1];              // per line, 0 = off
    uint8_t Inverse[MaxLines + 1];                // per line, 0 = off
    uint8_t Bold[MaxLines + 1];                   // per line, 0 = off
    int16_t LastLine;                             // lines in use; exact right after FindLastLine
};

extern DocumentBuffer Document;

// The operations on the document being edited.
void ClearDocument();
int16_t FirstNonBlank(int16_t line);
int16_t LastNonBlank(int16_t line);
void FindLastLine();
int16_t ContentLength();   // refreshes LastLine first

// The same on any document value; none of these changes LastLine.
void ClearDocument(DocumentBuffer& document);
int16_t FirstNonBlank(const DocumentBuffer& document, int16_t line);
int16_t LastNonBlank(const DocumentBuffer& document, int16_t line);
int16_t LastNonBlankLine(const DocumentBuffer& document);   // the last non-blank line, 0 when none
int16_t ContentLength(const DocumentBuffer& document);      // counted up to LastNonBlankLine
