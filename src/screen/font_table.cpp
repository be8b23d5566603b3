// Placeholder until this unit is written.
#include "screen/font_table.h"

void DrawFontTable() {}
void DrawTableGlyph(uint8_t code) {}
