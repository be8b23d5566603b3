// Placeholder until this unit is written.
#include "platform/vga_plot.h"

void VgaPlot(int16_t x, int16_t y, uint8_t colour) {}
