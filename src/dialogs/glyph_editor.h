// The glyph editor: a modal pixel grid for one glyph of the font.
#pragma once
#include <cstdint>

void EditGlyph(uint8_t code);
