// The CPU's access to the emulated VGA adapter of the current machine: ports (a 16-bit output to
// 3CEh writes the index with the low byte and the data with the high byte) and display memory at
// A000h:offset (read modes 0 and 1, write modes 0 to 3). They are inline because every glyph pixel
// of the text view goes through them.
#pragma once
#include <cstdint>

#include "machine/machine.h"
#include "machine/vga.h"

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
    VgaAdapter& vga = Machine().Vga;
    uint8_t& byte = vga.Plane[p][offset];
    vga.Changed |= byte != value;
    byte = value;
}

}   // namespace VgaDetail

inline void PortOutByte(uint16_t port, uint8_t value)
{
    VgaAdapter& vga = Machine().Vga;
    switch (port) {
    case GcIndexPort: vga.GcIndex = value; break;
    case GcDataPort:
        if (vga.GcIndex < GcRegisterCount)
            vga.Gc[vga.GcIndex] = value;
        break;
    case SeqIndexPort: vga.SeqIndex = value; break;
    case SeqDataPort:
        if (vga.SeqIndex == SeqMapMask)
            vga.MapMask = value & 0x0F;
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
    VgaAdapter& vga = Machine().Vga;
    switch (port) {
    case GcIndexPort: return vga.GcIndex;
    case GcDataPort: return vga.GcIndex < GcRegisterCount ? vga.Gc[vga.GcIndex] : 0xFF;
    case SeqIndexPort: return vga.SeqIndex;
    case SeqDataPort: return vga.SeqIndex == SeqMapMask ? vga.MapMask : 0xFF;
    default: return 0xFF;
    }
}

// Every read loads the four latches. Read mode 0 returns the plane chosen by register 4;
// read mode 1 returns a 1 for each pixel whose colour matches the colour compare register
// on the planes that register 7 selects.
inline uint8_t MemReadByte(uint16_t offset)
{
    VgaAdapter& vga = Machine().Vga;
    for (int p = 0; p < 4; ++p)
        vga.Latch[p] = vga.Plane[p][offset];
    if ((vga.Gc[GcMode] & 0x08) == 0)
        return vga.Latch[vga.Gc[GcReadMapSelect] & 3];
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p) {
        uint8_t care = VgaDetail::PlaneFill(vga.Gc[GcColorDontCare], p);
        differ =
            static_cast<uint8_t>(differ | ((vga.Latch[p] ^ VgaDetail::PlaneFill(vga.Gc[GcColorCompare], p)) & care));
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
    VgaAdapter& vga = Machine().Vga;
    if ((vga.Gc[GcMode] & 3) != 2 || (vga.Gc[GcDataRotate] & 0x18) != 0) {
        MemWriteByteOtherModes(offset, value);
        return;
    }
    // The registers are read once: the plane stores below cannot change them.
    const uint8_t mask = vga.Gc[GcBitMask];
    const uint8_t mapMask = vga.MapMask;
    bool changed = false;
    for (int p = 0; p < 4; ++p)
        if (((mapMask >> p) & 1) != 0) {
            uint8_t& byte = vga.Plane[p][offset];
            const uint8_t next = static_cast<uint8_t>((VgaDetail::PlaneFill(value, p) & mask) | (vga.Latch[p] & ~mask));
            changed |= byte != next;
            byte = next;
        }
    vga.Changed |= changed;
}

// A read of display memory whose value is not used, then a write to the same byte: the read loads
// the latches and the write goes through them, as a direct pixel write does. The same as
// MemReadByte then MemWriteByte, with the bytes kept at hand between the two.
inline void MemReadWriteByte(uint16_t offset, uint8_t value)
{
    VgaAdapter& vga = Machine().Vga;
    uint8_t old[4];
    for (int p = 0; p < 4; ++p) {
        old[p] = vga.Plane[p][offset];
        vga.Latch[p] = old[p];
    }
    if ((vga.Gc[GcMode] & 3) != 2 || (vga.Gc[GcDataRotate] & 0x18) != 0) {
        MemWriteByteOtherModes(offset, value);
        return;
    }
    const uint8_t mask = vga.Gc[GcBitMask];
    const uint8_t mapMask = vga.MapMask;
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p)
        if (((mapMask >> p) & 1) != 0) {
            const uint8_t next = static_cast<uint8_t>((VgaDetail::PlaneFill(value, p) & mask) | (old[p] & ~mask));
            differ |= next ^ old[p];
            vga.Plane[p][offset] = next;
        }
    vga.Changed |= differ != 0;
}
