// The calculator font being edited, one instance for the whole run.
#include "formats/glyph_font.h"

uint8_t GlyphFont[GlyphCount][GlyphRows + 1];
