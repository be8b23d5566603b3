// The tool's files: the input read whole, the output written safely, "-" for the standard streams.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The name to show in messages: "<stdin>" / "<stdout>" for "-".
std::string ShownName(const std::string& name, bool output);
// Writes "nltool: MESSAGE" and a line end to the standard error (a console gets its characters).
void PrintMessage(const std::string& message);
// Writes UTF-8 text to the standard output; false when it could not be written.
bool PrintText(const std::string& utf8);
// Reads the whole file; false with a message.
bool ReadInput(const std::string& name, std::vector<uint8_t>& bytes, std::string& message);
// Writes the bytes to the file through a temporary file and a rename, so that the file is never
// half-written, and never over the input; false with a message.
bool WriteOutput(const std::string& name, const std::string& input, const std::vector<uint8_t>& bytes,
                 std::string& message);
