// Emulated VGA adapter: four bit planes at A000h, the Graphics Controller and its latches.
// The CPU's access to it, inline, is vga_access.h.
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

// The adapter's state, a part of the machine's value (machine.h).
struct VgaAdapter {
    uint8_t Plane[4][PlaneBytes];   // display memory; pixel (x, y) is bit 7 - x % 8 of byte y * 80 + x / 8
    uint8_t Latch[4];               // plane latches, loaded by every CPU read of display memory
    uint8_t GcIndex;                // register selected through port 3CEh
    uint8_t Gc[GcRegisterCount];    // Graphics Controller registers 0 to 8
    uint8_t SeqIndex;               // Sequencer register selected through port 3C4h
    uint8_t MapMask;                // Sequencer map mask: planes enabled for CPU writes, bits 0 to 3
    bool Changed;                   // display memory written since the host last presented it
};

// Power-on state: memory cleared, registers at their BIOS defaults (bit mask FFh, all planes on).
void VgaPowerOn();

// The 16 colours of the standard palette as 0xRRGGBB (6-bit DAC values times 4).
extern const uint32_t VgaPalette[16];

// Colour index 0 to 15 of one pixel, read straight from the planes without touching the latches.
uint8_t VgaPixel(int x, int y);
// Sets one pixel on all four planes straight in memory; used by the graphics library layer.
void VgaStorePixel(int x, int y, uint8_t colour);
// Sets pixels x1 to x2 (x1 <= x2, on screen) of row y on all four planes, a byte at a time.
void VgaStoreSpan(int y, int x1, int x2, uint8_t colour);
