// The document file: an HP 48 program that pushes the text as one string and calls Nilora.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

bool FileExists(const std::string& name);
// Fills the blank document from the file FileName, or ends the program with the format message.
void LoadDocument();
// The bytes SaveDocument writes for the document as it is now (refreshes LastLine).
std::vector<uint8_t> DocumentFileBytes();
// Writes the document to FileName safely; on success clears the modified state and confirms,
// on failure says so and keeps the modified state. Returns whether the file was written.
bool SaveDocument();
