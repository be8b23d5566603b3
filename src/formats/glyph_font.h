// The calculator font being edited: 256 glyphs of 8 row bytes.
#pragma once
#include <cstdint>

constexpr int GlyphCount = 256;       // character codes 0 to 255
constexpr int GlyphRows = 8;          // row bytes per glyph, row 1 at the top
constexpr int GlyphWidth = 6;         // pixel columns that the editor shows: bits 0 to 5
constexpr uint8_t ShownBits = 0x3F;   // those bits of a row byte; bits 6 and 7 are kept, not shown

// GlyphFont[code][row], row 1 to 8 (index 0 unused); bit 0 of a row byte is the leftmost pixel.
extern uint8_t GlyphFont[GlyphCount][GlyphRows + 1];
