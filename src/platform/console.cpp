// Placeholder until this unit is written.
#include "platform/console.h"

void WriteLine(const std::string& text) {}
void ClearTextScreen() {}
int ConsoleIoResult() { return {}; }
std::string Cp437ToUtf8(const std::string& text) { return {}; }
