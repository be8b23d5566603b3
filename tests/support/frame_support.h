// Test support: the emulated screen in graphics mode, and reading its pixels back.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/graph.h"
#include "hosts/host_headless.h"

// The colours are the graphics library's; Blue is one the editor never paints, a background
// that shows stray drawing.

// A fresh headless machine in 640 x 480 graphics mode, the screen cleared to black.
inline bool StartHeadlessGraphics(const HeadlessConfig& config = HeadlessConfig{})
{
    HeadlessStart(config);
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    return GraphResult() == GrOk;
}

// The pixels of a rectangle, both corners included, row by row.
inline std::vector<uint8_t> Snapshot(int x1, int y1, int x2, int y2)
{
    std::vector<uint8_t> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            pixels.push_back(FramePixel(x, y));
    return pixels;
}

inline int CountColour(int x1, int y1, int x2, int y2, uint8_t colour)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n += FramePixel(x, y) == colour;
    return n;
}

inline bool AnyPixel(int x1, int y1, int x2, int y2, uint8_t colour)
{
    return CountColour(x1, y1, x2, y2, colour) > 0;
}
