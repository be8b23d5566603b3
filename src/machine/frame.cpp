// The picture a host shows: rows compared with the last one taken, and converted to ARGB.
#include "machine/frame.h"

#include <cstring>

#include "machine/vga.h"

namespace {

constexpr int RowBytes = 4 * BytesPerLine;     // the four planes' bytes of one row
constexpr uint32_t OpaqueBlack = 0xFF000000;   // ARGB alpha of every pixel

struct FrameState {
    uint8_t Taken[ScreenHeight][RowBytes];   // each row's plane bytes as last taken, plane by plane
    bool Known;                              // Taken holds a picture; false: the next take gives every row
};

FrameState Frame{};

// Byte k of Spread[b] is bit 7 - k of b: one plane's byte spread to its eight pixels, left first.
struct SpreadTable {
    uint64_t Of[256];
    constexpr SpreadTable() : Of{}
    {
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                Of[b] |= uint64_t((b >> (7 - k)) & 1) << (8 * k);
    }
};
constexpr SpreadTable Spread;

// Whether row y differs from the picture taken, which then takes it.
bool TakeRow(int y)
{
    bool changed = !Frame.Known;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* now = &Vga.Plane[p][y * BytesPerLine];
        uint8_t* taken = &Frame.Taken[y][p * BytesPerLine];
        if (changed || std::memcmp(now, taken, BytesPerLine) != 0) {
            std::memcpy(taken, now, BytesPerLine);
            changed = true;
        }
    }
    return changed;
}

}   // namespace

int FrameTakeChangedRows(RowRun (&runs)[MaxRowRuns])
{
    int count = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        if (!TakeRow(y))
            continue;
        if (count > 0 && runs[count - 1].First + runs[count - 1].Count == y)
            ++runs[count - 1].Count;
        else
            runs[count++] = RowRun{y, 1};
    }
    Frame.Known = true;
    return count;
}

bool FrameWritten()
{
    return Vga.Changed;
}

void FrameSeen()
{
    Vga.Changed = false;
}

void FrameRedrawAll()
{
    FrameForget();
    Vga.Changed = true;
}

void FrameForget()
{
    Frame.Known = false;
}

void FrameConvertRows(int first, int count, uint32_t* pixels, int pitch)
{
    for (int y = first; y < first + count; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + (y - first) * pitch);
        const int offset = y * BytesPerLine;
        for (int b = 0; b < BytesPerLine; ++b) {
            // Byte k holds the colour index of pixel 8b + k.
            const uint64_t colours = Spread.Of[Vga.Plane[0][offset + b]] | Spread.Of[Vga.Plane[1][offset + b]] << 1 |
                                     Spread.Of[Vga.Plane[2][offset + b]] << 2 |
                                     Spread.Of[Vga.Plane[3][offset + b]] << 3;
            for (int k = 0; k < 8; ++k)
                *out++ = OpaqueBlack | VgaPalette[(colours >> (8 * k)) & 0x0F];
        }
    }
}
