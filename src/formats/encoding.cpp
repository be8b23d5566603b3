// Placeholder until this unit is written.
#include "formats/encoding.h"
const std::array<uint8_t, 8> CalcHeader = {};
const std::array<uint8_t, 7> ProgramPrologue = {};
const std::array<uint8_t, 11> ProgramEpilogue = {};
const std::array<uint8_t, 10> GrobHeader = {};
uint8_t LowNibble(uint8_t) { return 0; }
uint8_t HighNibble(uint8_t) { return 0; }
int16_t IntPower(int16_t, int16_t) { return 0; }
