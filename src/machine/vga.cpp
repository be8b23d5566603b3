// Emulated VGA adapter: planar display memory, Graphics Controller, Sequencer map mask, latches.
#include "machine/vga.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/vga_access.h"

// Keeps the emulated display in the machine's Vga state and changes it by pixel, by span or
// through the adapter's write modes. A colour is spread over four planes: plane p holds its bit p,
// and each plane byte covers eight pixels, the leftmost in the top bit. Single pixels and the
// write modes store through VgaDetail::StorePlaneByte, while the span writes the planes itself and
// so raises Changed itself.
const uint32_t VgaPalette[16]{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

bool OnScreen(int x, int y)
{
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

}   // namespace

void VgaPowerOn()
{
    VgaAdapter& vga = Machine().Vga;
    std::memset(vga.Plane, 0, sizeof vga.Plane);
    std::memset(vga.Latch, 0, sizeof vga.Latch);
    std::memset(vga.Gc, 0, sizeof vga.Gc);
    vga.Gc[GcColorDontCare] = 0x0F;
    vga.Gc[GcMisc] = 0x05;   // graphics mode, memory at A000h, 64 KiB
    // With all mask bits on, all planes enabled and the other write registers 0, a write puts its
    // byte unchanged into all four planes.
    vga.Gc[GcBitMask] = 0xFF;
    vga.GcIndex = 0;
    vga.SeqIndex = 0;
    vga.MapMask = 0x0F;
    vga.Changed = true;
}

uint8_t VgaPixel(int x, int y)
{
    VgaAdapter& vga = Machine().Vga;
    if (!OnScreen(x, y))
        return 0;
    uint32_t offset = static_cast<uint32_t>(y * BytesPerLine + x / 8);
    // For x = 10 this is bit 5 of the row's byte 1.
    int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p)
        colour = static_cast<uint8_t>(colour | (((vga.Plane[p][offset] >> bit) & 1) << p));
    return colour;
}

void VgaStorePixel(int x, int y, uint8_t colour)
{
    VgaAdapter& vga = Machine().Vga;
    if (!OnScreen(x, y))
        return;
    uint16_t offset = static_cast<uint16_t>(y * BytesPerLine + x / 8);
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p) {
        uint8_t old = vga.Plane[p][offset];
        VgaDetail::StorePlaneByte(p, offset, static_cast<uint8_t>((colour >> p) & 1 ? old | bit : old & ~bit));
    }
}

// Fills x1 to x2, both included, a byte at a time. Nothing is clipped: the caller must pass an
// on-screen row and x1 <= x2.
void VgaStoreSpan(int y, int x1, int x2, uint8_t colour)
{
    VgaAdapter& vga = Machine().Vga;
    const int first = x1 / 8, last = x2 / 8;
    const uint16_t row = static_cast<uint16_t>(y * BytesPerLine);
    // The span's bits of its first and last byte; the bytes between take every bit.
    uint8_t head = static_cast<uint8_t>(0xFF >> (x1 % 8));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - x2 % 8));
    // Both ends lie in one byte, which takes only the bits they share: x 2 to 5 gives 0x3F & 0xFC
    // = 0x3C.
    if (first == last)
        head &= tail;
    for (int p = 0; p < 4; ++p) {
        uint8_t* line = &vga.Plane[p][row];
        const uint8_t fill = (colour >> p) & 1 ? 0xFF : 0x00;
        auto store = [&](int b, uint8_t bits) {
            const uint8_t value = static_cast<uint8_t>((line[b] & ~bits) | (fill & bits));
            const uint8_t changed = value ^ line[b];
            line[b] = value;
            return changed;
        };
        uint8_t changed = store(first, head);
        if (last > first) {
            for (int b = first + 1; b < last; ++b) {
                // The difference must be taken before the byte is overwritten.
                changed |= line[b] ^ fill;
                line[b] = fill;
            }
            changed |= store(last, tail);
        }
        // Filling with the colour already there leaves Changed as it was.
        if (changed != 0)
            vga.Changed = true;
    }
}

// Works out one byte for each plane the map mask enables, then merges it with that plane's latch.
// Pixels outside the bit mask come from the latch, not from display memory, so the latches must
// already hold the bytes meant to survive.
void MemWriteByteOtherModes(uint16_t offset, uint8_t value)
{
    VgaAdapter& vga = Machine().Vga;
    // The registers are read once: the plane stores below cannot change them.
    const uint8_t mode = vga.Gc[GcMode] & 3;
    const uint8_t function = (vga.Gc[GcDataRotate] >> 3) & 3;
    const int rotation = vga.Gc[GcDataRotate] & 7;
    const uint8_t setReset = vga.Gc[GcSetReset];
    const uint8_t enableSetReset = vga.Gc[GcEnableSetReset];
    const uint8_t mapMask = vga.MapMask;
    uint8_t mask = vga.Gc[GcBitMask];
    // In mode 3 the written byte narrows the mask instead of giving the data: a bit mask of 0xF0
    // and a rotated value of 0x3C leave 0x30.
    if (mode == 3)
        mask &= VgaDetail::Rotated(value, rotation);
    for (int p = 0; p < 4; ++p) {
        if (((mapMask >> p) & 1) == 0)
            continue;
        const uint8_t latch = vga.Latch[p];
        uint8_t data;
        switch (mode) {
        // Mode 1 copies the latch whole; the continue goes to the next plane, past the function
        // and the bit mask.
        case 1: VgaDetail::StorePlaneByte(p, offset, latch); continue;
        case 2: data = VgaDetail::PlaneFill(value, p); break;
        case 3: data = VgaDetail::PlaneFill(setReset, p); break;
        default:
            data = (enableSetReset >> p) & 1 ? VgaDetail::PlaneFill(setReset, p) : VgaDetail::Rotated(value, rotation);
            break;
        }
        data = VgaDetail::ApplyFunction(function, data, latch);
        // With data 0xFF, latch 0x0F and mask 0x30 the byte stored is 0x30 | 0x0F = 0x3F.
        VgaDetail::StorePlaneByte(p, offset, static_cast<uint8_t>((data & mask) | (latch & ~mask)));
    }
}
