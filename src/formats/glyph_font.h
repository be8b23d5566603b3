// The calculator font as a value: 256 glyphs of 8 row bytes.
#pragma once
#include <cstdint>

constexpr int GlyphCount = 256;       // character codes 0 to 255
constexpr int GlyphRows = 8;          // row bytes per glyph, row 1 at the top
constexpr int GlyphWidth = 6;         // pixel columns that the editor shows: bits 0 to 5
constexpr uint8_t ShownBits = 0x3F;   // those bits of a row byte; bits 6 and 7 are kept, not shown

// A whole font, read from a file, edited by the editor or written out.
struct GlyphTable {
    // Rows[code][row], row 1 to 8 (row 0 unused, 0); bit 0 of a row byte is the leftmost pixel.
    uint8_t Rows[GlyphCount][GlyphRows + 1];
};
