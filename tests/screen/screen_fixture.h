// Test support for screen drawing: a fresh 640 x 480 screen, an empty document and an empty font.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "document/document.h"
#include "session/editor_state.h"
#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "session/session.h"
#include "support/frame_support.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartHeadlessGraphics();
        ResetSession();
    }
};

// Fills a rectangle, both corners included, with one colour.
inline void Paint(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour)
{
    SetFillStyle(SolidFill, colour);
    Bar(x1, y1, x2, y2);
}

// Every pixel of the rectangle has the colour; names the first one that has not.
inline ::testing::AssertionResult RegionIs(int x1, int y1, int x2, int y2, uint8_t colour)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (FramePixel(x, y) != colour)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(FramePixel(x, y)) << ", not " << int(colour);
    return ::testing::AssertionSuccess();
}

// A pixel and the colour it should have, for tables of expected pixels.
struct PixelCase {
    int X, Y;         // screen pixel
    uint8_t Colour;   // expected colour index
};

inline void ExpectPixels(std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(FramePixel(c.X, c.Y), c.Colour) << "at (" << c.X << ", " << c.Y << ")";
}
