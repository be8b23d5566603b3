// The picture a host shows: rows compared with the last one taken, and converted to ARGB.
#include "machine/frame.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/vga.h"

namespace {

constexpr uint32_t OpaqueBlack = 0xFF000000;   // ARGB alpha of every pixel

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

// Whether a plane's row differs from its copy taken, compared eight bytes at a time: a memcmp
// goes a byte at a time in the browser's C library, and every present compares all 480 rows.
bool RowDiffers(const uint8_t* now, const uint8_t* taken)
{
    static_assert(BytesPerLine % sizeof(uint64_t) == 0);
    uint64_t differ = 0;
    for (int i = 0; i < BytesPerLine; i += int(sizeof(uint64_t))) {
        uint64_t a, b;
        std::memcpy(&a, now + i, sizeof a);
        std::memcpy(&b, taken + i, sizeof b);
        differ |= a ^ b;
    }
    return differ != 0;
}

// Whether row y differs from the picture taken, which then takes it.
bool TakeRow(int y)
{
    VgaAdapter& vga = Machine().Vga;
    FrameState& frame = Machine().Frame;
    bool changed = !frame.Known;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* now = &vga.Plane[p][y * BytesPerLine];
        uint8_t* taken = &frame.Taken[y][p * BytesPerLine];
        if (changed || RowDiffers(now, taken)) {
            std::memcpy(taken, now, BytesPerLine);
            changed = true;
        }
    }
    return changed;
}

}   // namespace

int FrameTakeChangedRows(RowRun (&runs)[MaxRowRuns])
{
    FrameState& frame = Machine().Frame;
    int count = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        if (!TakeRow(y))
            continue;
        if (count > 0 && runs[count - 1].First + runs[count - 1].Count == y)
            ++runs[count - 1].Count;
        else
            runs[count++] = RowRun{y, 1};
    }
    frame.Known = true;
    return count;
}

bool FrameWritten()
{
    VgaAdapter& vga = Machine().Vga;
    return vga.Changed;
}

void FrameSeen()
{
    VgaAdapter& vga = Machine().Vga;
    vga.Changed = false;
}

void FrameRedrawAll()
{
    VgaAdapter& vga = Machine().Vga;
    FrameForget();
    vga.Changed = true;
}

void FrameForget()
{
    FrameState& frame = Machine().Frame;
    frame.Known = false;
}

void FrameConvertRows(int first, int count, uint32_t* pixels, int pitch)
{
    VgaAdapter& vga = Machine().Vga;
    for (int y = first; y < first + count; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + (y - first) * pitch);
        const int offset = y * BytesPerLine;
        for (int b = 0; b < BytesPerLine; ++b) {
            // Byte k holds the colour index of pixel 8b + k.
            const uint64_t colours = Spread.Of[vga.Plane[0][offset + b]] | Spread.Of[vga.Plane[1][offset + b]] << 1 |
                                     Spread.Of[vga.Plane[2][offset + b]] << 2 |
                                     Spread.Of[vga.Plane[3][offset + b]] << 3;
            for (int k = 0; k < 8; ++k)
                *out++ = OpaqueBlack | VgaPalette[(colours >> (8 * k)) & 0x0F];
        }
    }
}
