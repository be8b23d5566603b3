// Looking at a program's window under X from outside: its layout, its pixels, the clock.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int PictureWidth = 640;   // the program's picture, pixels
constexpr int PictureHeight = 480;

// Where the picture lies in the window.
struct Layout {
    int Width = 0, Height = 0;      // window size, pixels
    int Scale = 1;                  // window pixels per picture pixel, each way
    int OffsetX = 0, OffsetY = 0;   // window position of picture pixel (0, 0)
};

// Milliseconds of the monotonic clock.
double NowMs();
[[noreturn]] void Fail(const std::string& why);
// An X error handler that ignores the error: a window being unmapped or resized can make a read fail.
int IgnoreXError(Display*, XErrorEvent*);
// The window's size, and the whole scale and centred letterbox of the picture in it.
Layout LayoutOf(Display* display, Window window);
// The window pixels of a box of picture pixels, corners included, row by row, as 0xRRGGBB; empty
// if it cannot be read.
std::vector<uint32_t> ReadBox(Display* display, Window window, const Layout& layout, int x1, int y1, int x2, int y2);
