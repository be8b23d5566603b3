// The text console: lines of code page 437 bytes, shown in the terminal's character set.
#pragma once
#include <string>

// The console's state, a part of the machine's value (machine.h).
struct ConsoleState {
    int PendingIoResult;   // error number of the last failed write, 0 when none
};

void WriteLine(const std::string& text);
void ClearTextScreen();
// Error number of the last failed console write (0 when none), cleared by reading it.
int ConsoleIoResult();
std::string Cp437ToUtf8(const std::string& text);

// The character sets a terminal may use, as its locale names them.
enum class ConsoleCharset {
    Utf8,     // UTF-8
    Latin1,   // ISO 8859-1 (and Windows-1252, which agrees with it on the letters in use)
    Latin9,   // ISO 8859-15
    Ascii,    // anything else: ASCII, accents taken off the letters
};
// The charset of a locale's codeset name (nl_langinfo(CODESET)), such as "UTF-8" or "ISO-8859-15".
ConsoleCharset ConsoleCharsetOf(const std::string& codeset);
// Code page 437 text in the given charset; a character the charset lacks becomes "?".
std::string Cp437ToCharset(const std::string& text, ConsoleCharset charset);
