// Looking at a program's window under X from outside: its layout, its pixels, the clock.
#include "x_window.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

double NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void Fail(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    // Status 2 keeps these failures apart from the 1 that window_probe returns when a region never
    // changed.
    std::exit(2);
}

int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the process; with this one the failed call returns and its
    // caller checks the result.
    return 0;
}

Layout LayoutOf(Display* display, Window window)
{
    XWindowAttributes attributes;
    Layout layout;
    // On failure the default layout goes back, and its Width of 0 is what callers test for.
    if (!XGetWindowAttributes(display, window, &attributes))
        return layout;
    layout.Width = attributes.width;
    layout.Height = attributes.height;
    // A 1300 x 1000 window gives min(2, 2) = 2 and offsets 10 and 20. A window smaller than the
    // picture keeps scale 1, and its offsets can go negative.
    layout.Scale = std::max(1, std::min(layout.Width / PictureWidth, layout.Height / PictureHeight));
    layout.OffsetX = (layout.Width - PictureWidth * layout.Scale) / 2;
    layout.OffsetY = (layout.Height - PictureHeight * layout.Scale) / 2;
    return layout;
}

namespace {

uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    // Counting the trailing zeros of 0 is undefined, and top would be a zero divisor.
    if (mask == 0)
        return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long top = mask >> shift;
    // Stretches the field to 0 to 255: with mask 0xF800, shift is 11 and top 31, so a field of 16
    // gives 131.
    return uint32_t(((pixel & mask) >> shift) * 255 / top);
}

}   // namespace

std::vector<uint32_t> ReadBox(Display* display, Window window, const Layout& layout, int x1, int y1, int x2, int y2)
{
    int wx = layout.OffsetX + x1 * layout.Scale, wy = layout.OffsetY + y1 * layout.Scale;
    // Corners are included, so a single picture pixel at scale 2 reads as 2 x 2 window pixels.
    int w = (x2 - x1 + 1) * layout.Scale, h = (y2 - y1 + 1) * layout.Scale;
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, window, wx, wy, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr)
        return pixels;
    pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            pixels.push_back(Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
                             Channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return pixels;
}
