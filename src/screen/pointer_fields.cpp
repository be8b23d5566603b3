// Placeholder until this unit is written.
#include "screen/pointer_fields.h"

int16_t ColumnFromX(int16_t x) { return {}; }
int16_t RowFromY(int16_t y) { return {}; }
int16_t CodeAtPointer(int16_t x, int16_t y) { return {}; }
void ShowFileLength(int16_t x, int16_t y) {}
void ShowCharCode(int16_t x, int16_t y) {}
