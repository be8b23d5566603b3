// Placeholder until this unit is written.
#include "formats/font_file.h"
const char* const FontFileName = "FONT.";
void LoadFont() {}
std::vector<uint8_t> FontFileBytes() { return {}; }
bool SaveFont() { return false; }
