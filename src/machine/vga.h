// Emulated VGA adapter: four bit planes at A000h, the Graphics Controller and its latches.
#pragma once
#include <cstdint>

constexpr int ScreenWidth = 640;         // pixels per scan line in mode 12h
constexpr int ScreenHeight = 480;        // scan lines in mode 12h
constexpr int BytesPerLine = 80;         // bytes of one plane per scan line
constexpr uint32_t PlaneBytes = 65536;   // the 64 KiB window at A000h, per plane

constexpr uint16_t GcIndexPort = 0x3CE;    // Graphics Controller index register
constexpr uint16_t GcDataPort = 0x3CF;     // Graphics Controller data register
constexpr uint16_t SeqIndexPort = 0x3C4;   // Sequencer index register
constexpr uint16_t SeqDataPort = 0x3C5;    // Sequencer data register
constexpr uint8_t SeqMapMask = 2;          // Sequencer register number of the map mask

// Graphics Controller register numbers.
enum GcRegister : uint8_t {
    GcSetReset = 0,
    GcEnableSetReset = 1,
    GcColorCompare = 2,
    GcDataRotate = 3,
    GcReadMapSelect = 4,
    GcMode = 5,
    GcMisc = 6,
    GcColorDontCare = 7,
    GcBitMask = 8,
    GcRegisterCount = 9
};

struct VgaAdapter {
    uint8_t Plane[4][PlaneBytes];   // display memory; pixel (x, y) is bit 7 - x % 8 of byte y * 80 + x / 8
    uint8_t Latch[4];               // plane latches, loaded by every CPU read of display memory
    uint8_t GcIndex;                // register selected through port 3CEh
    uint8_t Gc[GcRegisterCount];    // Graphics Controller registers 0 to 8
    uint8_t SeqIndex;               // Sequencer register selected through port 3C4h
    uint8_t MapMask;                // Sequencer map mask: planes enabled for CPU writes, bits 0 to 3
    bool Changed;                   // display memory written since the host last presented it
};

extern VgaAdapter Vga;

// The 16 colours of the standard palette as 0xRRGGBB (6-bit DAC values times 4).
extern const uint32_t VgaPalette[16];

// Power-on state: memory cleared, registers at their BIOS defaults (bit mask FFh, all planes on).
void VgaPowerOn();

// Colour index 0 to 15 of one pixel, read straight from the planes without touching the latches.
uint8_t VgaPixel(int x, int y);
// Sets one pixel on all four planes straight in memory; used by the graphics library layer.
void VgaStorePixel(int x, int y, uint8_t colour);
// Sets pixels x1 to x2 (x1 <= x2, on screen) of row y on all four planes, a byte at a time.
void VgaStoreSpan(int y, int x1, int x2, uint8_t colour);

// CPU access to the adapter: ports (a 16-bit output to 3CEh writes the index with the low byte and
// the data with the high byte) and display memory at A000h:offset (read modes 0 and 1, write modes
// 0 to 3). They are defined here, inline, because every glyph pixel of the text view goes through
// them.
namespace VgaDetail {

// The byte that fills a plane for bit p of a 4-bit colour: all ones or all zeros.
inline uint8_t PlaneFill(uint8_t colour, int p)
{
    return (colour >> p) & 1 ? 0xFF : 0x00;
}

// The logical function (bits 3 and 4 of register 3) between new data and the latch.
inline uint8_t ApplyFunction(uint8_t function, uint8_t data, uint8_t latch)
{
    switch (function) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// CPU data rotated right by count (bits 0 to 2 of register 3).
inline uint8_t Rotated(uint8_t value, int count)
{
    return count == 0 ? value : static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

// Stores one plane byte; the host presents again only when a byte really changed.
inline void StorePlaneByte(int p, uint16_t offset, uint8_t value)
{
    uint8_t& byte = Vga.Plane[p][offset];
    Vga.Changed |= byte != value;
    byte = value;
}

}   // namespace VgaDetail

inline void PortOutByte(uint16_t port, uint8_t value)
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
inline void PortOutWord(uint16_t port, uint16_t value)
{
    PortOutByte(port, static_cast<uint8_t>(value & 0xFF));
    PortOutByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

inline uint8_t PortInByte(uint16_t port)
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
inline uint8_t MemReadByte(uint16_t offset)
{
    for (int p = 0; p < 4; ++p)
        Vga.Latch[p] = Vga.Plane[p][offset];
    if ((Vga.Gc[GcMode] & 0x08) == 0)
        return Vga.Latch[Vga.Gc[GcReadMapSelect] & 3];
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p) {
        uint8_t care = VgaDetail::PlaneFill(Vga.Gc[GcColorDontCare], p);
        differ =
            static_cast<uint8_t>(differ | ((Vga.Latch[p] ^ VgaDetail::PlaneFill(Vga.Gc[GcColorCompare], p)) & care));
    }
    return static_cast<uint8_t>(~differ);
}

// Write modes: 0 CPU data (rotated) or set/reset per plane, 1 the latches, 2 the colour in the
// CPU byte's low nibble, 3 set/reset under a mask made of the rotated CPU byte. Modes 0, 2 and 3
// go through the logical function and then the bit mask, which keeps latched bits outside it.
// Only planes enabled in the map mask are written. Every mode but the one below is handled here.
void MemWriteByteOtherModes(uint16_t offset, uint8_t value);

// A CPU write to display memory. Write mode 2 with the replace function, as the direct pixel write
// uses it, is handled inline: each enabled plane takes its colour bit under the bit mask and keeps
// its latch elsewhere.
inline void MemWriteByte(uint16_t offset, uint8_t value)
{
    if ((Vga.Gc[GcMode] & 3) != 2 || (Vga.Gc[GcDataRotate] & 0x18) != 0) {
        MemWriteByteOtherModes(offset, value);
        return;
    }
    // The registers are read once: the plane stores below cannot change them.
    const uint8_t mask = Vga.Gc[GcBitMask];
    const uint8_t mapMask = Vga.MapMask;
    bool changed = false;
    for (int p = 0; p < 4; ++p)
        if (((mapMask >> p) & 1) != 0) {
            uint8_t& byte = Vga.Plane[p][offset];
            const uint8_t next = static_cast<uint8_t>((VgaDetail::PlaneFill(value, p) & mask) | (Vga.Latch[p] & ~mask));
            changed |= byte != next;
            byte = next;
        }
    Vga.Changed |= changed;
}

// A read of display memory whose value is not used, then a write to the same byte: the read loads
// the latches and the write goes through them, as a direct pixel write does. The same as
// MemReadByte then MemWriteByte, with the bytes kept at hand between the two.
inline void MemReadWriteByte(uint16_t offset, uint8_t value)
{
    uint8_t old[4];
    for (int p = 0; p < 4; ++p) {
        old[p] = Vga.Plane[p][offset];
        Vga.Latch[p] = old[p];
    }
    if ((Vga.Gc[GcMode] & 3) != 2 || (Vga.Gc[GcDataRotate] & 0x18) != 0) {
        MemWriteByteOtherModes(offset, value);
        return;
    }
    const uint8_t mask = Vga.Gc[GcBitMask];
    const uint8_t mapMask = Vga.MapMask;
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p)
        if (((mapMask >> p) & 1) != 0) {
            const uint8_t next = static_cast<uint8_t>((VgaDetail::PlaneFill(value, p) & mask) | (old[p] & ~mask));
            differ |= next ^ old[p];
            Vga.Plane[p][offset] = next;
        }
    Vga.Changed |= differ != 0;
}
