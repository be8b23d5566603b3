// A calculator font as a value: 256 glyphs of 8 row bytes, bits 6 and 7 kept.
#pragma once
#include <cstdint>

#include "formats/glyph_font.h"

struct GlyphSet {
    uint8_t Rows[GlyphCount][GlyphRows];  // [code][row 0 = top]; bit 0 is the leftmost pixel
};

constexpr int GlyphWidth = 6;        // pixel columns that the editor shows: bits 0 to 5
constexpr uint8_t ShownBits = 0x3F;  // those bits of a row byte
