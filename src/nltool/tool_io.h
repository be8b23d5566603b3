// The tool's files: the input read whole within a bound, the output written safely, "-" for the
// standard streams, and messages made safe to print.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/bdf.h"

// The most bytes nltool reads of any input: that of its largest kind, a BDF font.
constexpr uint64_t InputByteLimit = BdfByteLimit;

// The name to show in messages: "<stdin>" / "<stdout>" for "-", any other made safe to print.
std::string ShownName(const std::string& name, bool output);
// A size in bytes as messages give it: "64 MiB", "2 KiB", "100 bytes".
std::string SizeText(uint64_t bytes);
// Writes "nltool: MESSAGE" and a line end to the standard error (a console gets its characters).
void PrintMessage(const std::string& message);
// Writes UTF-8 text to the standard output; false when it could not be written.
bool PrintText(const std::string& utf8);
// Writes UTF-8 text as it is to the standard error (a progress line, CLI11's words).
void PrintErrorText(const std::string& utf8);
// Reads the whole input, a regular file or the standard input, of at most InputByteLimit bytes:
// a folder, a FIFO or a device is refused without being read, a larger file before it is read;
// false with a message.
bool ReadInput(const std::string& name, std::vector<uint8_t>& bytes, std::string& message);
// Writes the bytes to the file through a temporary file and a rename, so that the file is never
// half-written, and never over the input; false with a message.
bool WriteOutput(const std::string& name, const std::string& input, const std::vector<uint8_t>& bytes,
                 std::string& message);
// Writes "nltool: " and the message, made safe to print, on standard error; returns 1, the exit
// code of a failure.
int Fail(const std::string& message);
