// The font table: all 256 glyphs at real size below the text area.
#pragma once
#include <cstdint>

void DrawFontTable();
void DrawTableGlyph(uint8_t code);
