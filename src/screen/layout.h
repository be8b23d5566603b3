// Screen layout: raised boxes, sunken panels, texts in cell units, hit tests, the main screen.
#pragma once
#include <cstdint>
#include <string>

#include "screen/places.h"

void RaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void RaisedBox(const CellBox& box);
void SunkenPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void SunkenPanel(const PixelBox& box);
void CellText(double x, double y, const std::string& s);
void ClearCellText(double x, double y, int16_t n);
bool InCellBox(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
bool InCellBox(int16_t px, int16_t py, const CellBox& box);
// A modified mark: written at its first cell, or cleared over its width.
void ShowMark(const CellMark& mark, const std::string& text);
void ClearMark(const CellMark& mark);
void DrawMainScreen();
