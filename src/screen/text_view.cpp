// Placeholder until this unit is written.
#include "screen/text_view.h"

uint8_t CursorSave[13][2]{};
void DrawGlyph(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold) {}
void DrawTextLine(int16_t line, int16_t row) {}
void DrawTextLineFrom(int16_t line, int16_t row) {}
void DrawFirstPage() {}
void ClearRowSpan(int16_t first, int16_t last, int16_t row) {}
void InverseRowSpan(int16_t first, int16_t last, int16_t row) {}
void UnderlineRowSpan(int16_t first, int16_t last, int16_t row, uint8_t colour) {}
void ClearTextArea() {}
void DrawCursor(int16_t column, int16_t row) {}
void MoveCursor(int16_t oldColumn, int16_t oldRow, int16_t newColumn, int16_t newRow) {}
