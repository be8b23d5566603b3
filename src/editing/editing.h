// Editing operations on the line under the cursor.
#pragma once
#include <cstdint>

void DeleteLine(int16_t line);
void InsertChar(uint8_t ch);
void DeleteChar();
void Backspace();
void SplitLine();
void ToggleBold();
void ToggleUnderline();
void ToggleInverse();
