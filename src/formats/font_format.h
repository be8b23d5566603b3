// The font file's bytes: an HP 48 graphics object of 8 x 2048 pixels, 8 row bytes per glyph.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/glyph_font.h"

constexpr int FontFileSize = 2066;   // bytes of a font file as written
constexpr int FontRowsOffset = 18;   // offset of glyph 0 row 1: header and graphics header before it

// What ParseFontBytes found.
struct ParsedFont {
    bool Ok = false;      // the bytes are a font file
    GlyphTable Font{};    // its glyphs when Ok; row 0 of each glyph is 0
    std::string Reason;   // when not Ok: why, in a sentence
    size_t Offset = 0;    // when not Ok: the offset of the first byte that does not fit
};

// Reads a font file as the editor does: the header "HPHP48-" (any version letter), the graphics
// object's header, then 2,048 row bytes; bytes past the end read as 26, as on DOS.
ParsedFont ParseFontBytes(std::span<const uint8_t> bytes);
// True when ParseFontBytes takes the bytes: they begin with the two headers.
bool IsFontFile(std::span<const uint8_t> bytes);

// The 2,066 bytes of the font's file.
std::vector<uint8_t> EncodeFontBytes(const GlyphTable& font);
