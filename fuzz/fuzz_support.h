// Helpers shared by the fuzz targets: a private scratch folder, files, failures, document checks.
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

// The process's own scratch folder, made the current directory on first use and removed at exit.
const std::string& FuzzWorkspace();
std::string WorkspacePath(const std::string& name);

void WriteFuzzFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFuzzFile(const std::string& path);   // empty when missing

// A document as a file of the project's own writer would give it back: flags of blank lines
// cleared (they are not stored), text as it is.
DocumentBuffer NormalisedDocument(const DocumentBuffer& document);
// The first difference between two documents in text and flags (LastLine aside), or "".
std::string DocumentDifference(const DocumentBuffer& expected, const DocumentBuffer& actual);
// Every flag of lines 1 to 496 is 0 or 1 and LastLine is in lo..496; otherwise a description.
std::string DocumentShapeFault(const DocumentBuffer& document, int16_t lowestLastLine);
// True when some character 11 stands right before a B, I or U in the text of a line: the file
// would read that pair back as a line attribute.
bool HasMarkLookalike(const DocumentBuffer& document);

// Writes the document to bytes, reads them back and compares: a description of a difference, or "".
std::string EncodeParseDifference(const DocumentBuffer& document);
// The same for the document being edited, which it leaves as it is.
std::string SaveLoadDifference();
