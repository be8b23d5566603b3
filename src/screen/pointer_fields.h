// Pointer mappings to text cells and glyph codes, and the two information fields.
#pragma once
#include <cstdint>

int16_t ColumnFromX(int16_t x);
int16_t RowFromY(int16_t y);
int16_t CodeAtPointer(int16_t x, int16_t y);
void ShowFileLength(int16_t x, int16_t y);
void ShowCharCode(int16_t x, int16_t y);
