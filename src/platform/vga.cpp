// Emulated VGA adapter: planar display memory, Graphics Controller, Sequencer map mask, latches.
#include "platform/vga.h"

#include <cstring>

VgaAdapter Vga{};

const uint32_t VgaPalette[16]{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The byte that fills a plane for bit p of a 4-bit colour: all ones or all zeros.
uint8_t PlaneFill(uint8_t colour, int p)
{
    return (colour >> p) & 1 ? 0xFF : 0x00;
}

// The logical function of register 3 (bits 3 and 4) between new data and the latch.
uint8_t ApplyFunction(uint8_t data, uint8_t latch)
{
    switch ((Vga.Gc[GcDataRotate] >> 3) & 3) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// CPU data rotated right by the count in bits 0 to 2 of register 3.
uint8_t Rotated(uint8_t value)
{
    int n = Vga.Gc[GcDataRotate] & 7;
    return n == 0 ? value : static_cast<uint8_t>((value >> n) | (value << (8 - n)));
}

void StorePlaneByte(int p, uint16_t offset, uint8_t value)
{
    if (Vga.Plane[p][offset] != value) {
        Vga.Plane[p][offset] = value;
        Vga.Changed = true;
    }
}

bool OnScreen(int x, int y)
{
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

} // namespace

void VgaPowerOn()
{
    std::memset(Vga.Plane, 0, sizeof Vga.Plane);
    std::memset(Vga.Latch, 0, sizeof Vga.Latch);
    std::memset(Vga.Gc, 0, sizeof Vga.Gc);
    Vga.Gc[GcColorDontCare] = 0x0F;
    Vga.Gc[GcMisc] = 0x05;           // graphics mode, memory at A000h, 64 KiB
    Vga.Gc[GcBitMask] = 0xFF;
    Vga.GcIndex = 0;
    Vga.SeqIndex = 0;
    Vga.MapMask = 0x0F;
    Vga.Changed = true;
}

void PortOutByte(uint16_t port, uint8_t value)
{
    switch (port) {
    case GcIndexPort: Vga.GcIndex = value; break;
    case GcDataPort:
        if (Vga.GcIndex < GcRegisterCount)
            Vga.Gc[Vga.GcIndex] = value;
        break;
    case SeqIndexPort: Vga.SeqIndex = value; break;
    case SeqDataPort:
        if (Vga.SeqIndex == SeqMapMask)
            Vga.MapMask = value & 0x0F;
        break;
    default: break;
    }
}

// A word output writes the index port with the low byte and the port above it with the high byte.
void PortOutWord(uint16_t port, uint16_t value)
{
    PortOutByte(port, static_cast<uint8_t>(value & 0xFF));
    PortOutByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t PortInByte(uint16_t port)
{
    switch (port) {
    case GcIndexPort: return Vga.GcIndex;
    case GcDataPort: return Vga.GcIndex < GcRegisterCount ? Vga.Gc[Vga.GcIndex] : 0xFF;
    case SeqIndexPort: return Vga.SeqIndex;
    case SeqDataPort: return Vga.SeqIndex == SeqMapMask ? Vga.MapMask : 0xFF;
    default: return 0xFF;
    }
}

// Every read loads the four latches. Read mode 0 returns the plane chosen by register 4;
// read mode 1 returns a 1 for each pixel whose colour matches the colour compare register
// on the planes that register 7 selects.
uint8_t MemReadByte(uint16_t offset)
{
    for (int p = 0; p < 4; ++p)
        Vga.Latch[p] = Vga.Plane[p][offset];
    if ((Vga.Gc[GcMode] & 0x08) == 0)
        return Vga.Latch[Vga.Gc[GcReadMapSelect] & 3];
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p) {
        uint8_t care = PlaneFill(Vga.Gc[GcColorDontCare], p);
        differ |= (Vga.Latch[p] ^ PlaneFill(Vga.Gc[GcColorCompare], p)) & care;
    }
    return static_cast<uint8_t>(~differ);
}

// Write modes: 0 CPU data (rotated) or set/reset per plane, 1 the latches, 2 the colour in the
// CPU byte's low nibble, 3 set/reset under a mask made of the rotated CPU byte. Modes 0, 2 and 3
// go through the logical function and then the bit mask, which keeps latched bits outside it.
// Only planes enabled in the map mask are written.
void MemWriteByte(uint16_t offset, uint8_t value)
{
    uint8_t mode = Vga.Gc[GcMode] & 3;
    uint8_t mask = Vga.Gc[GcBitMask];
    if (mode == 3)
        mask &= Rotated(value);
    for (int p = 0; p < 4; ++p) {
        if (((Vga.MapMask >> p) & 1) == 0)
            continue;
        uint8_t latch = Vga.Latch[p];
        uint8_t data;
        switch (mode) {
        case 1:
            StorePlaneByte(p, offset, latch);
            continue;
        case 2: data = PlaneFill(value, p); break;
        case 3: data = PlaneFill(Vga.Gc[GcSetReset], p); break;
        default:
            data = (Vga.Gc[GcEnableSetReset] >> p) & 1 ? PlaneFill(Vga.Gc[GcSetReset], p) : Rotated(value);
            break;
        }
        data = ApplyFunction(data, latch);
        StorePlaneByte(p, offset, static_cast<uint8_t>((data & mask) | (latch & ~mask)));
    }
}

uint8_t VgaPixel(int x, int y)
{
    if (!OnScreen(x, y))
        return 0;
    uint32_t offset = static_cast<uint32_t>(y * BytesPerLine + x / 8);
    int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p)
        colour |= ((Vga.Plane[p][offset] >> bit) & 1) << p;
    return colour;
}

void VgaStorePixel(int x, int y, uint8_t colour)
{
    if (!OnScreen(x, y))
        return;
    uint16_t offset = static_cast<uint16_t>(y * BytesPerLine + x / 8);
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p) {
        uint8_t old = Vga.Plane[p][offset];
        StorePlaneByte(p, offset, static_cast<uint8_t>((colour >> p) & 1 ? old | bit : old & ~bit));
    }
}
