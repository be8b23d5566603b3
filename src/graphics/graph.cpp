// Graphics library operations drawn straight into the planes of the emulated VGA.
#include "graphics/graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/font8x8.h"
#include "machine/host.h"
#include "machine/vga.h"
#include "machine/vga_access.h"

// The driver image names the emulated adapter; there is no code to load from it.
const uint8_t EgaVgaDriver[16]{'N', 'L', 'E', 'D', 'I', 'T', ' ', 'E', 'G', 'A', 'V', 'G', 'A', 0, 9, 2};

namespace {

struct GraphState {
    bool Active;          // InitGraph succeeded and CloseGraph has not been called since
    int16_t Result;       // result of the latest failing operation, until GraphResult reads it
    uint8_t Colour;       // colour of Line and OutTextXY, 0 to 15
    uint8_t Pattern;      // fill pattern of Bar
    uint8_t FillColour;   // fill colour of Bar, 0 to 15
};

GraphState Graph{false, GrOk, 15, SolidFill, 15};   // as ResetGraphics leaves it

constexpr uint32_t ImageHeaderBytes = 4;   // width - 1 and height - 1, 16 bits each, low byte first

// A rectangle with its corners in order, in 32 bits so that no width overflows.
struct Rect {
    int X1, Y1, X2, Y2;   // corners, pixels, X1 <= X2 and Y1 <= Y2
};

Rect Ordered(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    return Rect{std::min<int>(x1, x2), std::min<int>(y1, y2), std::max<int>(x1, x2), std::max<int>(y1, y2)};
}

// Bytes of one plane of one image row.
uint32_t RowBytes(int width)
{
    return static_cast<uint32_t>(width + 7) / 8;
}

}   // namespace

// The driver image is checked and kept in mind; nothing is loaded, since the emulated adapter is
// built in. A null pointer or a foreign image is refused with a negative result.
int16_t RegisterBGIdriver(const void* driver)
{
    if (driver == nullptr || std::memcmp(driver, EgaVgaDriver, sizeof EgaVgaDriver) != 0) {
        Graph.Result = GrInvalidDriver;
        return GrInvalidDriver;
    }
    return 0;
}

// Detection asks the host whether it can show 640 x 480 in 16 colours; if so the adapter is a
// VGA in its high mode. Otherwise the driver variable carries the failure, as the result does.
void DetectGraph(int16_t& driver, int16_t& mode)
{
    if (Host().DetectDisplay()) {
        driver = VgaDriver;
        mode = VgaHi;
        return;
    }
    driver = GrNotDetected;
    mode = 0;
    Graph.Result = GrNotDetected;
}

// Entering graphics: the adapter must be detected (or asked for as a VGA that the host can show),
// the mode must be the 640 x 480 one, and the host must open its display (the window). Then the
// adapter is powered on, which clears the screen to colour 0, and the drawing defaults are set.
// On failure the driver variable carries the error code and graphics mode is not entered.
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path)
{
    (void)path;   // the driver is built in: no directory to search
    int16_t result = GrOk;
    if (driver == DetectDriver) {
        DetectGraph(driver, mode);
        if (driver != VgaDriver)
            result = GrNotDetected;
    } else if (driver != VgaDriver) {
        result = GrInvalidDriver;
    } else if (!Host().DetectDisplay()) {
        result = GrNotDetected;
    }
    if (result == GrOk && mode != VgaHi)
        result = GrInvalidMode;
    if (result == GrOk && !Host().EnterGraphics())
        result = GrError;
    if (result != GrOk) {
        Graph.Result = result;
        driver = result;
        return;
    }
    VgaPowerOn();
    Graph = GraphState{true, GrOk, 15, SolidFill, 15};
}

int16_t GraphResult()
{
    int16_t result = Graph.Result;
    Graph.Result = GrOk;
    return result;
}

// Leaving graphics hands the display back to the host's text console.
void CloseGraph()
{
    if (!Graph.Active)
        return;
    Host().LeaveGraphics();
    Graph.Active = false;
}

bool GraphicsActive()
{
    return Graph.Active;
}

void ResetGraphics()
{
    Graph = GraphState{false, GrOk, 15, SolidFill, 15};
}

int16_t GetMaxX()
{
    return ScreenWidth - 1;
}

void SetColor(uint8_t colour)
{
    Graph.Colour = colour & 15;
}

void SetFillStyle(uint8_t pattern, uint8_t colour)
{
    Graph.Pattern = pattern;
    Graph.FillColour = colour & 15;
}

// A filled rectangle, both corners included, with no outline. The editor fills solid only; the
// empty fill paints the background colour 0 and every other pattern is drawn solid.
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    Rect r = Ordered(x1, y1, x2, y2);
    r.X1 = std::max(r.X1, 0);
    r.Y1 = std::max(r.Y1, 0);
    r.X2 = std::min(r.X2, ScreenWidth - 1);
    r.Y2 = std::min(r.Y2, ScreenHeight - 1);
    uint8_t colour = Graph.Pattern == EmptyFill ? 0 : Graph.FillColour;
    if (r.X1 > r.X2)
        return;
    for (int y = r.Y1; y <= r.Y2; ++y)
        VgaStoreSpan(y, r.X1, r.X2, colour);
}

// Bresenham's line, one pixel wide, from (x1, y1) to (x2, y2), both end points included.
// Pixels off the screen are skipped.
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    if (y1 == y2) {
        // A horizontal line is a span; pixels off the screen are skipped.
        int left = std::max(std::min<int>(x1, x2), 0), right = std::min(std::max<int>(x1, x2), ScreenWidth - 1);
        if (y1 >= 0 && y1 < ScreenHeight && left <= right)
            VgaStoreSpan(y1, left, right, Graph.Colour);
        return;
    }
    int x = x1, y = y1;
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        VgaStorePixel(x, y, Graph.Colour);
        if (x == x2 && y == y2)
            break;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// Text in the 8 x 8 font, 8 pixels a character, the first one's top-left pixel at (x, y).
// Only the set pixels of each glyph are written, in the current colour.
void OutTextXY(int16_t x, int16_t y, const std::string& text)
{
    int left = x;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        for (int row = 0; row < 8; ++row) {
            uint8_t bits = Font8x8[c][row];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col))
                    VgaStorePixel(left + col, y + row, Graph.Colour);
        }
        left += 8;
    }
}

uint8_t GetPixel(int16_t x, int16_t y)
{
    return VgaPixel(x, y);
}

void PutPixel(int16_t x, int16_t y, uint8_t colour)
{
    VgaStorePixel(x, y, colour & 15);
}

// The saved form of a rectangle: the header, then for each row the four planes in order, each
// packed eight pixels a byte from the rectangle's left edge, leftmost pixel in bit 7.
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    Rect r = Ordered(x1, y1, x2, y2);
    int width = r.X2 - r.X1 + 1, height = r.Y2 - r.Y1 + 1;
    return ImageHeaderBytes + static_cast<uint32_t>(height) * 4 * RowBytes(width);
}

// Pixels of the rectangle that lie off the screen are saved as colour 0.
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer)
{
    if (buffer == nullptr)
        return;
    Rect r = Ordered(x1, y1, x2, y2);
    int width = r.X2 - r.X1 + 1, height = r.Y2 - r.Y1 + 1;
    uint32_t rowBytes = RowBytes(width);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    out[0] = static_cast<uint8_t>((width - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((width - 1) >> 8);
    out[2] = static_cast<uint8_t>((height - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((height - 1) >> 8);
    uint8_t* data = out + ImageHeaderBytes;
    std::memset(data, 0, static_cast<size_t>(height) * 4 * rowBytes);
    for (int j = 0; j < height; ++j) {
        uint8_t* row = data + static_cast<size_t>(j) * 4 * rowBytes;
        for (int i = 0; i < width; ++i) {
            uint8_t colour = VgaPixel(r.X1 + i, r.Y1 + j);
            uint8_t bit = static_cast<uint8_t>(0x80 >> (i % 8));
            for (int p = 0; p < 4; ++p)
                if ((colour >> p) & 1)
                    row[static_cast<uint32_t>(p) * rowBytes + static_cast<uint32_t>(i / 8)] |= bit;
        }
    }
}

// Puts a saved rectangle back with its top-left pixel at (x, y), combining each pixel with the
// screen by the operation: copy, XOR, OR, AND or the inverted copy. Pixels off the screen are skipped.
void PutImage(int16_t x, int16_t y, const void* buffer, int16_t operation)
{
    if (buffer == nullptr)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    int width = (in[0] | in[1] << 8) + 1, height = (in[2] | in[3] << 8) + 1;
    uint32_t rowBytes = RowBytes(width);
    const uint8_t* data = in + ImageHeaderBytes;
    for (int j = 0; j < height; ++j) {
        const uint8_t* row = data + static_cast<size_t>(j) * 4 * rowBytes;
        for (int i = 0; i < width; ++i) {
            uint8_t bit = static_cast<uint8_t>(0x80 >> (i % 8));
            uint8_t colour = 0;
            for (int p = 0; p < 4; ++p)
                if (row[static_cast<uint32_t>(p) * rowBytes + static_cast<uint32_t>(i / 8)] & bit)
                    colour |= static_cast<uint8_t>(1 << p);
            int px = x + i, py = y + j;
            uint8_t screen = VgaPixel(px, py);
            switch (operation) {
            case XorPut: colour ^= screen; break;
            case OrPut: colour |= screen; break;
            case AndPut: colour &= screen; break;
            case NotPut: colour = ~colour & 15; break;
            default: break;
            }
            VgaStorePixel(px, py, colour);
        }
    }
}
