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

// The operations on a document value; only ClearDocument and FindLastLine set LastLine.
void ClearDocument(DocumentBuffer& document);                          // every line blank, no attribute, LastLine 1
int16_t FirstNonBlank(const DocumentBuffer& document, int16_t line);   // its first non-blank column, 0 when none
int16_t LastNonBlank(const DocumentBuffer& document, int16_t line);    // its last non-blank column, 0 when none
int16_t LastNonBlankLine(const DocumentBuffer& document);              // the last non-blank line, 0 when none
void FindLastLine(DocumentBuffer& document);                           // sets LastLine to LastNonBlankLine
int16_t ContentLength(const DocumentBuffer& document);                 // counted up to LastNonBlankLine
