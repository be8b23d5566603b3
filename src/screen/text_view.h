// The text view: the document in the calculator font at double size, and the text cursor.
#pragma once
#include <cstdint>

void DrawGlyph(int16_t column, int16_t row, uint8_t code, uint8_t colour, uint8_t bold);
void DrawTextLine(int16_t line, int16_t row);
// The glyphs of the line from the column to its last non-blank one; nothing on a blank line.
void DrawTextLineFrom(int16_t line, int16_t row, int16_t column);
void DrawFirstPage();
void ClearRowSpan(int16_t first, int16_t last, int16_t row);
// Paints x 541 and 542 of the row light grey: where a bold glyph of column 44 reaches past the grid.
void ClearRowOverhang(int16_t row);
void InverseRowSpan(int16_t first, int16_t last, int16_t row);
void UnderlineRowSpan(int16_t first, int16_t last, int16_t row, uint8_t colour);
void ClearTextArea();
void DrawCursor(int16_t column, int16_t row);
void MoveCursor(int16_t oldColumn, int16_t oldRow, int16_t newColumn, int16_t newRow);
