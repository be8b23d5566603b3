// Placeholder until this unit is written.
#include "dialogs/glyph_editor.h"

void EditGlyph(uint8_t code) {}
