// The text console: lines of code page 437 bytes, shown as UTF-8 on a terminal.
#pragma once
#include <string>

void WriteLine(const std::string& text);
void ClearTextScreen();
// Error number of the last failed console write (0 when none), cleared by reading it.
int ConsoleIoResult();
std::string Cp437ToUtf8(const std::string& text);
