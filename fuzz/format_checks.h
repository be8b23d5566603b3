// Checks shared by the fuzz targets, on values alone: failures, and documents compared, written and read again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"

// Reports a broken invariant through FuzzFailureHandler.
[[noreturn]] void FuzzFail(const std::string& what);
inline void FuzzCheck(bool condition, const std::string& what)
{
    if (!condition)
        FuzzFail(what);
}
// The same with a fixed description, which costs nothing while the check holds; a description
// that must be built is built only when it fails: if (!condition) FuzzFail(...).
inline void FuzzCheck(bool condition, const char* what)
{
    if (!condition)
        FuzzFail(what);
}

// A document as a file of the project's own writer would give it back: flags of blank lines
// cleared (they are not stored), text as it is.
DocumentBuffer NormalisedDocument(const DocumentBuffer& document);
// True when other is NormalisedDocument(document): the whole text and the flags of lines 1 to 496
// the same, found without making the normalised copy. Then DocumentDifference between them is
// empty; false may still leave it empty, when only the unused index 0 differs.
bool SameAsNormalised(const DocumentBuffer& document, const DocumentBuffer& other);
// The first difference between two documents in text and flags (LastLine aside), or "".
std::string DocumentDifference(const DocumentBuffer& expected, const DocumentBuffer& actual);
// Every flag of lines 1 to 496 is 0 or 1 and LastLine is in lo..496; otherwise a description.
std::string DocumentShapeFault(const DocumentBuffer& document, int16_t lowestLastLine);
// True when some character 11 stands right before a B, I or U in the text of a line: the file
// would read that pair back as a line attribute.
bool HasMarkLookalike(const DocumentBuffer& document);

// Writes the document to bytes, reads them back and compares: a description of a difference, or "".
std::string EncodeParseDifference(const DocumentBuffer& document);
// The same for the bytes that EncodeDocumentBytes gave for the document, already written.
std::string EncodeParseDifference(const DocumentBuffer& document, const std::vector<uint8_t>& bytes);
