// What the hosts draw over the emulated picture, as they draw the pointer: the text selection.
#include "machine/overlay.h"

#include <algorithm>

#include "machine/vga.h"

namespace {

// The overlay now, and its version.
struct OverlayState {
    std::vector<OverlayBox> Boxes;   // drawn over the picture, in order
    uint32_t Version = 0;            // counts the changes
};

OverlayState Shown;

uint32_t Blend(uint32_t pixel, uint32_t tintRgb)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t under = (pixel >> shift) & 0xFF, tint = (tintRgb >> shift) & 0xFF;
        out |= ((under * (255u - OverlayAlpha) + tint * OverlayAlpha + 127u) / 255u) << shift;
    }
    return out;
}

}   // namespace

void SetOverlay(const std::vector<OverlayBox>& boxes)
{
    if (boxes == Shown.Boxes)
        return;
    Shown.Boxes = boxes;
    ++Shown.Version;
}

const std::vector<OverlayBox>& Overlay()
{
    return Shown.Boxes;
}

uint32_t OverlayVersion()
{
    return Shown.Version;
}

void OverlayToPixels(uint32_t* pixels, int pitchPixels, uint32_t tint)
{
    for (const OverlayBox& box : Shown.Boxes) {
        const int x1 = std::max<int>(box.X1, 0), x2 = std::min<int>(box.X2, ScreenWidth - 1);
        const int y1 = std::max<int>(box.Y1, 0), y2 = std::min<int>(box.Y2, ScreenHeight - 1);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                pixels[y * pitchPixels + x] = Blend(pixels[y * pitchPixels + x], tint);
    }
}

void OverlayReset()
{
    SetOverlay({});
}
