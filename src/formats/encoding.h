// Calculator object encoding: the constant byte strings and the nibble helpers.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

extern const std::array<uint8_t, 8> CalcHeader;        // "HPHP48-" and the version letter S
extern const std::array<uint8_t, 7> ProgramPrologue;
extern const std::array<uint8_t, 11> ProgramEpilogue;
extern const std::array<uint8_t, 10> GrobHeader;

uint8_t LowNibble(uint8_t b);
uint8_t HighNibble(uint8_t b);
int16_t IntPower(int16_t base, int16_t exponent);
