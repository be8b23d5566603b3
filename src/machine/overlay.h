// What the hosts draw over the emulated picture, as they draw the pointer: the text selection.
#pragma once
#include <cstdint>
#include <vector>

// A rectangle of screen pixels, both corners included.
struct OverlayBox {
    int16_t X1, Y1;   // top-left pixel
    int16_t X2, Y2;   // bottom-right pixel
    bool operator==(const OverlayBox&) const = default;
};

// The overlay's tint, blended over the picture: a light blue at a third of its strength.
constexpr uint32_t OverlayRgb = 0x3399FF;
constexpr uint8_t OverlayAlpha = 96;

// Replaces the boxes drawn over the picture (none: nothing is drawn). Video memory is untouched.
void SetOverlay(const std::vector<OverlayBox>& boxes);
const std::vector<OverlayBox>& Overlay();
// Changes whenever the overlay does, so that a host knows when to present again.
uint32_t OverlayVersion();
// Blends the overlay into a picture of the screen's size with alpha in its top byte, each row
// pitchPixels after the one above; tint is OverlayRgb in the picture's own byte order.
void OverlayToPixels(uint32_t* pixels, int pitchPixels, uint32_t tint = OverlayRgb);
// Forgets the overlay, as at power-on.
void OverlayReset();
