// The pointer the mouse driver shows, for the hosts that draw it.
#pragma once
#include <cstdint>

// B black outline, W white, anything else see-through; the hot spot is the top left corner.
constexpr int PointerRows = 19;
extern const char* const PointerShape[PointerRows];

// Draws the pointer with its hot spot at (x, y) into a 640 x 480 picture of packed rows, clipped.
void PointerToPixels(uint32_t* pixels, int x, int y, uint32_t black, uint32_t white);
