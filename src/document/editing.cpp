// Placeholder until this unit is written.
#include "document/editing.h"

void DeleteLine(int16_t line) {}
void InsertChar(uint8_t ch) {}
void DeleteChar() {}
void Backspace() {}
void SplitLine() {}
void ToggleBold() {}
void ToggleUnderline() {}
void ToggleInverse() {}
