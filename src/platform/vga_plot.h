// Direct pixel write into VGA display memory through the Graphics Controller.
#pragma once
#include <cstdint>

// Sets pixel (x, y) to colour 0 to 15 with write mode 2 and the bit mask; no clipping.
void VgaPlot(int16_t x, int16_t y, uint8_t colour);
