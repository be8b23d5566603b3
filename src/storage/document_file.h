// The document file: an HP 48 program that pushes the text as one string and calls Nilora.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t LineEndByte = 10;    // ends every line of the string
constexpr uint8_t MarkByte = 11;       // followed by B, U or I: a line attribute
constexpr int DocumentFileOverhead = 29;   // bytes of a document file around its text

bool FileExists(const std::string& name);
// Fills the blank document from the file FileName, or ends the program with the format message.
void LoadDocument();
// The bytes SaveDocument writes for the document as it is now (refreshes LastLine).
std::vector<uint8_t> DocumentFileBytes();
// Writes the document to FileName safely; on success clears the modified state and confirms,
// on failure says so and keeps the modified state. Returns whether the file was written.
bool SaveDocument();

// For both loaders: a console line followed by its I/O check, and the check of a file
// operation's DOS error number; an error ends the program with a run-time error at place.
void LoaderWriteLine(const std::string& text, const char* place);
void LoaderCheck(int dosError, const char* place);
