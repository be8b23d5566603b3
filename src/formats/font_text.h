// The font as readable text: each glyph a line "<code> <name>" and 8 rows of '#' and '.'.
#pragma once
#include <string>
#include <string_view>

#include "formats/document_text.h"
#include "formats/font_format.h"

// The 256 glyphs (row 0 of each is not used) in code order, named by their character. A row is 6 characters, leftmost
// pixel (bit 0) first; a row whose bits 6 or 7 are set has 8.
std::string FontToText(const GlyphTable& glyphs);

// Reads the 256 glyphs; empty lines and lines starting with ';' are comments. False with the
// place and reason of the first refusal.
bool FontFromText(std::string_view text, GlyphTable& glyphs, TextRefusal& refusal);

// True when the text begins, after its comments, with the line of glyph 0 and a row.
bool LooksLikeFontText(std::string_view text);
