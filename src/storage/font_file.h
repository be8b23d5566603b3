// The font file "FONT.": an HP 48 graphics object of 8 x 2048 pixels.
#pragma once
#include <cstdint>
#include <vector>

extern const char* const FontFileName;   // "FONT.", in the current directory
constexpr int FontFileSize = 2066;       // bytes of a font file as written
constexpr int FontRowsOffset = 18;       // offset of glyph 0 row 1: header and graphics header before it

// Fills GlyphFont from "FONT.", or ends the program with the not-found or refusal message.
void LoadFont();
// The 2,066 bytes SaveFont writes.
std::vector<uint8_t> FontFileBytes();
// Writes "FONT." safely; on success clears the modified state and confirms, on failure says so.
bool SaveFont();
