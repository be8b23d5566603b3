// The 8 x 8 interface font of OutTextXY, in code page 437 order.
#pragma once
#include <cstdint>

// Row bytes of each character, top row first; bit 7 is the leftmost pixel.
extern const uint8_t Font8x8[256][8];
