// Calculator object encoding: the constant byte strings and the nibble helpers.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

extern const std::array<uint8_t, 8> CalcHeader;   // "HPHP48-" and the version letter S
extern const std::array<uint8_t, 7> ProgramPrologue;
extern const std::array<uint8_t, 11> ProgramEpilogue;
extern const std::array<uint8_t, 10> GrobHeader;

constexpr uint8_t PastEndByte = 26;       // what the readers take for every byte past the end, as on DOS
constexpr int CalcSignatureLength = 7;    // "HPHP48-": the part of CalcHeader that readers compare
constexpr uint32_t Field5Max = 1048575;   // largest value of a 5-nibble field

uint8_t LowNibble(uint8_t b);
uint8_t HighNibble(uint8_t b);
int16_t IntPower(int16_t base, int16_t exponent);

// A 5-nibble field, least significant nibble first: nibbles[0..4] in stream order.
void Field5ToNibbles(uint32_t value, uint8_t nibbles[5]);
uint32_t Field5FromNibbles(const uint8_t nibbles[5]);

// Packs a nibble stream two to a byte, first nibble low, with a fill nibble 0 when odd.
std::vector<uint8_t> PackNibbles(const std::vector<uint8_t>& nibbles);
