// Placeholder until this unit is written.
#include "platform/vga.h"

VgaAdapter Vga{};
const uint32_t VgaPalette[16]{};
void VgaPowerOn() {}
void PortOutWord(uint16_t port, uint16_t value) {}
void PortOutByte(uint16_t port, uint8_t value) {}
uint8_t PortInByte(uint16_t port) { return {}; }
uint8_t MemReadByte(uint16_t offset) { return {}; }
void MemWriteByte(uint16_t offset, uint8_t value) {}
uint8_t VgaPixel(int x, int y) { return {}; }
void VgaStorePixel(int x, int y, uint8_t colour) {}
