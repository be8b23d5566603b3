// The mouse driver's pointer shape, and drawing it into a picture.
#include "machine/pointer_shape.h"

#include "machine/vga.h"

// Holds the pointer's picture as rows of text and paints it pixel by pixel into a host's picture.
// Rows differ in length, so the drawing loop stops at each string's terminating zero.
const char* const PointerShape[PointerRows] = {
    "B",         "BB",         "BWB",        "BWWB",        "BWWWB",       "BWWWWB",   "BWWWWWB",
    "BWWWWWWB",  "BWWWWWWWB",  "BWWWWWWWWB", "BWWWWWWWWWB", "BWWWWWWBBBB", "BWWWBWWB", "BWWB BWWB",
    "BWB  BWWB", "BB    BWWB", "B     BWWB", "       BWWB", "        BB",
};

void PointerToPixels(uint32_t* pixels, int x, int y, uint32_t black, uint32_t white)
{
    for (int r = 0; r < PointerRows; ++r)
        for (int c = 0; PointerShape[r][c] != '\0'; ++c) {
            int px = x + c, py = y + r;
            char shade = PointerShape[r][c];
            // Clipping is per pixel: at x = 639 the pointer still shows its first column.
            if (px < 0 || py < 0 || px >= ScreenWidth || py >= ScreenHeight || (shade != 'B' && shade != 'W'))
                continue;
            pixels[py * ScreenWidth + px] = shade == 'B' ? black : white;
        }
}
