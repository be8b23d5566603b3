// Direct pixel writes into VGA display memory through the Graphics Controller (write mode 2).
#pragma once
#include <bit>
#include <cstdint>

#include "machine/vga_access.h"
#include "machine/machine.h"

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

namespace VgaDetail {

// Each byte with its bits in the opposite order: a run's pixel j of a byte is the byte's bit 7 - j.
struct ReversedBytes {
    uint8_t Of[256];   // [byte] -> the byte read from bit 7 down to bit 0
    constexpr ReversedBytes() : Of{}
    {
        for (int b = 0; b < 256; ++b)
            for (int j = 0; j < 8; ++j)
                if ((b >> j & 1) != 0)
                    Of[b] = static_cast<uint8_t>(Of[b] | 0x80 >> j);
    }
};
inline constexpr ReversedBytes Reversed;

}   // namespace VgaDetail

// Sets pixel x + k of row y to colour for each bit k of columns (at most 16 bits): the same
// planes, latches, registers and change mark afterwards as VgaPlot on each of those pixels from
// left to right, a byte of each plane at a time instead of a pixel. A pixel's write keeps the
// byte's other pixels and the replace function leaves each pixel depending only on itself, so
// the pixels of one byte can be written together; the latches end as the last pixel's read
// loaded them, that byte with every other pixel of the run written. Any other function, or a
// run left of the screen or at the end of the coordinates, takes the pixel path.
inline void VgaPlotRun(int16_t x, int16_t y, uint16_t columns, uint8_t colour)
{
    VgaAdapter& vga = Machine().Vga;
    if (columns == 0)
        return;
    if (x < 0 || x > INT16_MAX - 15 || (vga.Gc[GcDataRotate] & 0x18) != 0) {
        for (int k = 0; k < 16; ++k)
            if ((columns >> k & 1) != 0)
                VgaPlot(static_cast<int16_t>(x + k), y, colour);
        return;
    }
    // Bit j of wide is pixel j of the run's first byte, then on into the bytes after it.
    const uint32_t wide = uint32_t(columns) << (x & 7);
    const int lastPixel = static_cast<int>(std::bit_width(wide)) - 1;
    const int lastByte = lastPixel / 8;
    const uint8_t lastBit = static_cast<uint8_t>(0x80 >> (lastPixel & 7));
    const uint16_t first = static_cast<uint16_t>(y * 80 + x / 8);
    const uint8_t mapMask = vga.MapMask;
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p) {
        uint8_t* plane = vga.Plane[p];
        const uint16_t lastOffset = static_cast<uint16_t>(first + lastByte);
        if (((mapMask >> p) & 1) == 0) {
            vga.Latch[p] = plane[lastOffset];
            continue;
        }
        const uint8_t fill = VgaDetail::PlaneFill(colour, p);
        for (int n = 0; n < lastByte; ++n) {
            const uint8_t bits = VgaDetail::Reversed.Of[(wide >> (8 * n)) & 0xFF];
            uint8_t& byte = plane[static_cast<uint16_t>(first + n)];
            const uint8_t next = static_cast<uint8_t>((fill & bits) | (byte & ~bits));
            differ |= next ^ byte;
            byte = next;
        }
        const uint8_t bits = VgaDetail::Reversed.Of[wide >> (8 * lastByte)];
        const uint8_t old = plane[lastOffset];
        const uint8_t next = static_cast<uint8_t>((fill & bits) | (old & ~bits));
        differ |= next ^ old;
        plane[lastOffset] = next;
        vga.Latch[p] = static_cast<uint8_t>((next & ~lastBit) | (old & lastBit));
    }
    vga.Changed |= differ != 0;
    // The registers as the last pixel's write left them.
    PortOutWord(GcIndexPort, static_cast<uint16_t>(0xFF << 8 | GcBitMask));
    PortOutWord(GcIndexPort, static_cast<uint16_t>(0 << 8 | GcMode));
}
