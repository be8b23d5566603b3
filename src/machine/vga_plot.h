// Direct pixel write into VGA display memory through the Graphics Controller (write mode 2).
#pragma once
#include <cstdint>

#include "machine/vga.h"

// Sets pixel (x, y) to colour 0 to 15 with write mode 2 and the bit mask; no clipping. Inline,
// since the text view and the font table write every glyph pixel with it.
[[gnu::always_inline]] inline void VgaPlot(int16_t x, int16_t y, uint8_t colour)
{
    // The byte holding the pixel and the pixel's bit in it. The offset wraps in 16 bits as the
    // segment offset does, so a stray coordinate stays inside the 64 KiB window.
    uint16_t offset = static_cast<uint16_t>(y * 80 + x / 8);
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    // Bit mask := the pixel's bit, so that only this pixel takes the new colour.
    PortOutWord(GcIndexPort, static_cast<uint16_t>(mask << 8 | GcBitMask));
    // Write mode 2: the low nibble of the CPU byte is the colour, one bit per plane.
    PortOutWord(GcIndexPort, static_cast<uint16_t>(2 << 8 | GcMode));
    // The read loads the latches, which keep the byte's other seven pixels; the write follows.
    MemReadWriteByte(offset, colour);
    // Back to the defaults the graphics library relies on: full bit mask, write mode 0.
    PortOutWord(GcIndexPort, static_cast<uint16_t>(0xFF << 8 | GcBitMask));
    PortOutWord(GcIndexPort, static_cast<uint16_t>(0 << 8 | GcMode));
}
