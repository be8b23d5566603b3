// Text for the standard streams: UTF-8 bytes to a file or a pipe, and to a Windows console the
// same characters through its wide calls, whatever the console's code page.
#pragma once
#include <cstdio>
#include <string_view>

// Writes UTF-8 text to the stream (stdout or stderr) and flushes it; false when not all of it
// could be written.
bool WriteConsoleText(std::FILE* stream, std::string_view utf8);
