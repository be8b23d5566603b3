// The editor's font file commands: "FONT." loaded at start-up and saved on request.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/font_format.h"

extern const char* const FontFileName;   // "FONT.", in the current directory

// Fills the session's font from "FONT.", or ends the program with the not-found or refusal message.
void LoadFont();
// The 2,066 bytes SaveFont writes.
std::vector<uint8_t> FontFileBytes();
// Writes "FONT." safely; on success clears the modified state and confirms, on failure says so.
bool SaveFont();
