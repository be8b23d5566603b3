// The heaviest font, page and document the editor can be given, for the benchmarks.
#pragma once
#include <cstdint>

constexpr uint8_t WorstCode = 'W';          // any code but the never-drawn space
constexpr int16_t LargestContent = 27280;   // text bytes of 496 full lines with all attributes

// Every row byte of every glyph 0x3F: all six pixel columns of all eight rows set.
void FillWorstFont();
// A blank document whose lines first to last hold WorstCode in all 44 columns, with the given flags.
void FillFullLines(int16_t first, int16_t last, bool bold, bool inverse, bool underline);
// 496 full lines, each bold, inverse and underlined: the longest document file there is.
void FillLargestDocument();
