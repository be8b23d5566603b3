// Tests of the emulated VGA: ports, latches, read and write modes, and the direct pixel write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/vga.h"
#include "machine/vga_access.h"
#include "machine/vga_plot.h"
#include "machine/machine.h"

namespace {

struct PlaneBytes4 {
    uint8_t P[4];   // one byte of each plane, plane 0 first
};

void SetPlanes(uint16_t offset, PlaneBytes4 bytes)
{
    for (int p = 0; p < 4; ++p)
        Machine().Vga.Plane[p][offset] = bytes.P[p];
}

void ExpectPlanes(uint16_t offset, PlaneBytes4 expected, const char* what)
{
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Machine().Vga.Plane[p][offset], expected.P[p]) << what << ", plane " << p;
}

void ExpectDefaultRegisters()
{
    EXPECT_EQ(Machine().Vga.Gc[GcSetReset], 0);
    EXPECT_EQ(Machine().Vga.Gc[GcEnableSetReset], 0);
    EXPECT_EQ(Machine().Vga.Gc[GcDataRotate], 0);
    EXPECT_EQ(Machine().Vga.Gc[GcReadMapSelect], 0);
    EXPECT_EQ(Machine().Vga.Gc[GcMode], 0);
    EXPECT_EQ(Machine().Vga.Gc[GcBitMask], 0xFF);
    EXPECT_EQ(Machine().Vga.MapMask, 0x0F);
}

void SetGc(uint8_t reg, uint8_t value)
{
    PortOutWord(GcIndexPort, static_cast<uint16_t>(value << 8 | reg));
}

constexpr uint16_t LatchSource = 100;   // the byte read to load the latches
constexpr uint16_t Destination = 200;   // the byte written afterwards
constexpr PlaneBytes4 LatchBytes{{0x0F, 0xF0, 0x33, 0xCC}};
constexpr PlaneBytes4 OldBytes{{0xAA, 0x55, 0x00, 0xFF}};

struct WriteCase {
    const char* Name;         // what the case shows
    uint8_t Mode;             // register 5
    uint8_t SetReset;         // register 0
    uint8_t EnableSetReset;   // register 1
    uint8_t Rotate;           // register 3: rotate count and function
    uint8_t BitMask;          // register 8
    uint8_t MapMask;          // sequencer map mask
    uint8_t Value;            // CPU byte written
    PlaneBytes4 Expected;     // destination byte of each plane afterwards
};

// Latches come from another byte than the one written, so a write that mixes in the old
// destination byte instead of the latches shows.
const WriteCase WriteCases[] = {
    {"mode 0 replace", 0, 0, 0, 0x00, 0xFF, 0x0F, 0x5A, {{0x5A, 0x5A, 0x5A, 0x5A}}},
    {"mode 0 bit mask keeps latched bits", 0, 0, 0, 0x00, 0x0F, 0x0F, 0xFF, {{0x0F, 0xFF, 0x3F, 0xCF}}},
    {"mode 0 AND with latches", 0, 0, 0, 0x08, 0xFF, 0x0F, 0x3C, {{0x0C, 0x30, 0x30, 0x0C}}},
    {"mode 0 OR with latches", 0, 0, 0, 0x10, 0xFF, 0x0F, 0x81, {{0x8F, 0xF1, 0xB3, 0xCD}}},
    {"mode 0 XOR with latches", 0, 0, 0, 0x18, 0xFF, 0x0F, 0xFF, {{0xF0, 0x0F, 0xCC, 0x33}}},
    {"mode 0 XOR under bit mask", 0, 0, 0, 0x18, 0xF0, 0x0F, 0xFF, {{0xFF, 0x00, 0xC3, 0x3C}}},
    {"mode 0 rotate right by one", 0, 0, 0, 0x01, 0xFF, 0x0F, 0x01, {{0x80, 0x80, 0x80, 0x80}}},
    {"mode 0 rotate right by three", 0, 0, 0, 0x03, 0xFF, 0x0F, 0x0E, {{0xC1, 0xC1, 0xC1, 0xC1}}},
    {"mode 0 set/reset on all planes", 0, 0x05, 0x0F, 0x00, 0xFF, 0x0F, 0x12, {{0xFF, 0x00, 0xFF, 0x00}}},
    {"mode 0 set/reset on two planes", 0, 0x01, 0x03, 0x00, 0xFF, 0x0F, 0x12, {{0xFF, 0x00, 0x12, 0x12}}},
    {"mode 0 map mask", 0, 0, 0, 0x00, 0xFF, 0x06, 0x00, {{0xAA, 0x00, 0x00, 0xFF}}},
    {"mode 2 colour on all bits", 2, 0, 0, 0x00, 0xFF, 0x0F, 0x0A, {{0x00, 0xFF, 0x00, 0xFF}}},
    {"mode 2 bit mask keeps latched bits", 2, 0, 0, 0x00, 0x81, 0x0F, 0x0A, {{0x0E, 0xF1, 0x32, 0xCD}}},
    {"mode 2 high nibble ignored", 2, 0, 0, 0x00, 0x10, 0x0F, 0xF5, {{0x1F, 0xE0, 0x33, 0xCC}}},
    {"mode 2 map mask", 2, 0, 0, 0x00, 0xFF, 0x01, 0x0F, {{0xFF, 0x55, 0x00, 0xFF}}},
    {"mode 2 does not rotate", 2, 0, 0, 0x03, 0xFF, 0x0F, 0x01, {{0xFF, 0x00, 0x00, 0x00}}},
    {"mode 1 copies the latches", 1, 0, 0, 0x00, 0x00, 0x0F, 0x00, {{0x0F, 0xF0, 0x33, 0xCC}}},
    {"mode 3 set/reset through the CPU byte as mask", 3, 0x05, 0, 0x00, 0xFF, 0x0F, 0x3C, {{0x3F, 0xC0, 0x3F, 0xC0}}},
    {"mode 3 rotated CPU byte and bit mask", 3, 0x0F, 0, 0x02, 0xF0, 0x0F, 0x0F, {{0xCF, 0xF0, 0xF3, 0xCC}}},
    {"mode 3 XOR with latches", 3, 0x03, 0, 0x18, 0xFF, 0x0F, 0xFF, {{0xF0, 0x0F, 0x33, 0xCC}}},
};

}   // namespace

TEST(Vga, PowerOnClearsMemoryAndSetsBiosDefaults)
{
    std::memset(Machine().Vga.Plane, 0x5A, sizeof Machine().Vga.Plane);
    Machine().Vga.Gc[GcBitMask] = 0x01;
    Machine().Vga.Gc[GcMode] = 2;
    Machine().Vga.Gc[GcDataRotate] = 0x18;
    Machine().Vga.MapMask = 0x01;
    Machine().Vga.Changed = false;
    VgaPowerOn();
    for (int p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < PlaneBytes; ++i)
            ASSERT_EQ(Machine().Vga.Plane[p][i], 0) << "plane " << p << " byte " << i;
    ExpectDefaultRegisters();
    EXPECT_TRUE(Machine().Vga.Changed);
}

TEST(Vga, PaletteIsTheStandardSixteenColours)
{
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(VgaPalette[c], expected[c]) << "colour " << c;
}

TEST(Vga, WordOutputWritesIndexLowAndValueHigh)
{
    VgaPowerOn();
    PortOutWord(GcIndexPort, 0xA508);
    EXPECT_EQ(Machine().Vga.Gc[GcBitMask], 0xA5);
    EXPECT_EQ(Machine().Vga.GcIndex, GcBitMask);
    PortOutByte(GcIndexPort, GcMode);
    PortOutByte(GcDataPort, 2);
    EXPECT_EQ(Machine().Vga.Gc[GcMode], 2);
    EXPECT_EQ(PortInByte(GcDataPort), 2);
    PortOutWord(SeqIndexPort, 0x0302);
    EXPECT_EQ(Machine().Vga.MapMask, 0x03);
    // An index past the last register is kept but its data goes nowhere.
    uint8_t before[GcRegisterCount];
    std::memcpy(before, Machine().Vga.Gc, sizeof before);
    PortOutWord(GcIndexPort, 0x7712);
    EXPECT_EQ(std::memcmp(before, Machine().Vga.Gc, sizeof before), 0);
}

TEST(Vga, ReadMode0ReturnsTheSelectedPlaneAndLoadsAllLatches)
{
    VgaPowerOn();
    SetPlanes(LatchSource, LatchBytes);
    for (uint8_t p = 0; p < 4; ++p) {
        std::memset(Machine().Vga.Latch, 0, sizeof Machine().Vga.Latch);
        SetGc(GcReadMapSelect, p);
        EXPECT_EQ(MemReadByte(LatchSource), LatchBytes.P[p]) << "plane " << int(p);
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(Machine().Vga.Latch[q], LatchBytes.P[q]) << "latch " << q;
    }
}

TEST(Vga, ReadMode1ComparesColours)
{
    VgaPowerOn();
    SetPlanes(LatchSource, LatchBytes);   // pixel colours, left to right: 10 10 6 6 9 9 5 5
    SetGc(GcMode, 0x08);
    SetGc(GcColorCompare, 6);
    EXPECT_EQ(MemReadByte(LatchSource), 0x30);
    SetGc(GcColorDontCare, 0x01);   // only plane 0 counts: colours 6 and 10 look alike
    SetGc(GcColorCompare, 0);
    EXPECT_EQ(MemReadByte(LatchSource), 0xF0);
}

TEST(Vga, WriteModesCombineCpuDataLatchesAndBitMask)
{
    for (const WriteCase& c : WriteCases) {
        SCOPED_TRACE(c.Name);
        VgaPowerOn();
        SetPlanes(LatchSource, LatchBytes);
        SetPlanes(Destination, OldBytes);
        (void)MemReadByte(LatchSource);
        SetGc(GcMode, c.Mode);
        SetGc(GcSetReset, c.SetReset);
        SetGc(GcEnableSetReset, c.EnableSetReset);
        SetGc(GcDataRotate, c.Rotate);
        SetGc(GcBitMask, c.BitMask);
        PortOutWord(SeqIndexPort, static_cast<uint16_t>(c.MapMask << 8 | SeqMapMask));
        Machine().Vga.Changed = false;
        MemWriteByte(Destination, c.Value);
        ExpectPlanes(Destination, c.Expected, c.Name);
        ExpectPlanes(LatchSource, LatchBytes, c.Name);
        EXPECT_TRUE(Machine().Vga.Changed);
    }
}

TEST(Vga, ReadThenWriteInOneStepEqualsARead)
{
    // Every write case, and a write that leaves the byte as it was, applied to the byte that was
    // just read: the one-step form gives the same planes, latches and change mark as the two calls.
    std::vector<WriteCase> cases(std::begin(WriteCases), std::end(WriteCases));
    WriteCase same = cases.front();
    same.Name = "mode 2, same colour";
    same.Mode = 2;
    same.Rotate = 0;
    same.MapMask = 0x0F;
    same.BitMask = 0x80;
    same.Value = 10;   // the leftmost pixel of LatchBytes is colour 10 already
    cases.push_back(same);
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        struct Result {
            uint8_t Planes[4], Latch[4];
            bool Changed;
        } results[2];
        for (int oneStep = 0; oneStep < 2; ++oneStep) {
            VgaPowerOn();
            SetPlanes(LatchSource, LatchBytes);
            SetGc(GcMode, c.Mode);
            SetGc(GcSetReset, c.SetReset);
            SetGc(GcEnableSetReset, c.EnableSetReset);
            SetGc(GcDataRotate, c.Rotate);
            SetGc(GcBitMask, c.BitMask);
            PortOutWord(SeqIndexPort, static_cast<uint16_t>(c.MapMask << 8 | SeqMapMask));
            Machine().Vga.Changed = false;
            if (oneStep != 0) {
                MemReadWriteByte(LatchSource, c.Value);
            } else {
                (void)MemReadByte(LatchSource);
                MemWriteByte(LatchSource, c.Value);
            }
            Result& r = results[oneStep];
            for (int p = 0; p < 4; ++p) {
                r.Planes[p] = Machine().Vga.Plane[p][LatchSource];
                r.Latch[p] = Machine().Vga.Latch[p];
            }
            r.Changed = Machine().Vga.Changed;
        }
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(results[1].Planes[p], results[0].Planes[p]) << "plane " << p;
            EXPECT_EQ(results[1].Latch[p], results[0].Latch[p]) << "latch " << p;
        }
        EXPECT_EQ(results[1].Changed, results[0].Changed);
    }
}

TEST(Vga, ReadsAndPixelLookupsDoNotMarkTheScreenChanged)
{
    VgaPowerOn();
    Machine().Vga.Changed = false;
    (void)MemReadByte(1234);
    (void)VgaPixel(10, 10);
    EXPECT_FALSE(Machine().Vga.Changed);
    VgaStorePixel(10, 10, 3);
    EXPECT_TRUE(Machine().Vga.Changed);
    EXPECT_EQ(VgaPixel(10, 10), 3);
}

TEST(Vga, StorePixelIgnoresPointsOffTheScreen)
{
    VgaPowerOn();
    std::vector<uint8_t> before(&Machine().Vga.Plane[0][0], &Machine().Vga.Plane[0][0] + sizeof Machine().Vga.Plane);
    const int points[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {639, 480}, {-8, 5}, {700, 10}};
    for (const auto& pt : points) {
        VgaStorePixel(pt[0], pt[1], 15);
        EXPECT_EQ(VgaPixel(pt[0], pt[1]), 0) << pt[0] << "," << pt[1];
    }
    EXPECT_EQ(std::memcmp(before.data(), Machine().Vga.Plane, sizeof Machine().Vga.Plane), 0);
}

// Every colour at every bit of a byte, over backgrounds that give the byte's other pixels
// different values on every plane: exactly the one pixel changes, and the registers end at
// their defaults.
TEST(VgaPlot, ChangesExactlyOnePixelOnAllPlanes)
{
    const uint8_t backgrounds[4][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {15, 15, 15, 15, 15, 15, 15, 15},
        {5, 10, 5, 10, 5, 10, 5, 10},
        {1, 3, 5, 7, 9, 11, 13, 15},
    };
    const int bytes[][2] = {{0, 0}, {320, 241}, {632, 479}};
    std::vector<uint8_t> expected(sizeof Machine().Vga.Plane);
    for (const auto& at : bytes) {
        for (const auto& bg : backgrounds) {
            for (int bit = 0; bit < 8; ++bit) {
                for (uint8_t colour = 0; colour < 16; ++colour) {
                    VgaPowerOn();
                    for (int i = 0; i < 8; ++i)
                        VgaStorePixel(at[0] + i, at[1], bg[i]);
                    std::memcpy(expected.data(), Machine().Vga.Plane, sizeof Machine().Vga.Plane);
                    int x = at[0] + bit, y = at[1];
                    size_t offset = static_cast<size_t>(y * 80 + x / 8);
                    for (int p = 0; p < 4; ++p) {
                        uint8_t& b = expected[static_cast<unsigned>(p) * PlaneBytes + offset];
                        b = static_cast<uint8_t>((b & ~(0x80 >> bit)) | (((colour >> p) & 1) << (7 - bit)));
                    }
                    VgaPlot(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
                    ASSERT_EQ(VgaPixel(x, y), colour) << x << "," << y;
                    ASSERT_EQ(std::memcmp(expected.data(), Machine().Vga.Plane, sizeof Machine().Vga.Plane), 0)
                        << "at " << x << "," << y << " colour " << int(colour);
                    ExpectDefaultRegisters();
                }
            }
        }
    }
}

TEST(VgaPlot, MarksTheScreenChanged)
{
    VgaPowerOn();
    Machine().Vga.Changed = false;
    VgaPlot(100, 100, 7);
    EXPECT_TRUE(Machine().Vga.Changed);
}

namespace {

// What a write into one scan line can leave behind: the line's bytes on every plane, the latches,
// the registers and the change mark.
struct VgaSnapshot {
    uint8_t Line[4][BytesPerLine];   // the scan line, every plane
    uint8_t Latch[4];                // the latches
    uint8_t GcIndex, SeqIndex, MapMask;
    uint8_t Gc[GcRegisterCount];   // Graphics Controller registers
    bool Changed;                  // the change mark

    bool operator==(const VgaSnapshot&) const = default;
};

VgaSnapshot Snapshot(int y)
{
    VgaSnapshot s{};
    for (int p = 0; p < 4; ++p)
        std::memcpy(s.Line[p], &Machine().Vga.Plane[p][y * BytesPerLine], BytesPerLine);
    std::memcpy(s.Latch, Machine().Vga.Latch, sizeof s.Latch);
    std::memcpy(s.Gc, Machine().Vga.Gc, sizeof s.Gc);
    s.GcIndex = Machine().Vga.GcIndex;
    s.SeqIndex = Machine().Vga.SeqIndex;
    s.MapMask = Machine().Vga.MapMask;
    s.Changed = Machine().Vga.Changed;
    return s;
}

// Fills scan line y of every plane with bytes that vary from byte to byte and plane to plane, or
// with zeros.
void FillLine(int y, bool varied)
{
    uint32_t seed = 12345;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < BytesPerLine; ++i) {
            seed = seed * 1103515245 + 12345;
            Machine().Vga.Plane[p][y * BytesPerLine + i] = varied ? static_cast<uint8_t>(seed >> 16) : 0;
        }
}

// Register states a run is written under.
struct RunCase {
    const char* Name;   // what the case shows
    uint8_t Colour;     // colour written
    uint8_t MapMask;    // sequencer map mask
    uint8_t Rotate;     // register 3: rotate count and function
    bool Varied;        // a varied background, else all colour 0
};

const RunCase RunCases[] = {
    {"BlackOverVariedPixels", 0, 0x0F, 0x00, true},        {"LightGreyOverVariedPixels", 7, 0x0F, 0x00, true},
    {"MixedPlanesOverVariedPixels", 10, 0x0F, 0x00, true}, {"BlackOverBlackChangesNothing", 0, 0x0F, 0x00, false},
    {"TwoPlanesOfTheMapMask", 13, 0x06, 0x00, true},       {"RotateCountIgnoredInMode2", 9, 0x0F, 0x05, true},
    {"XorTakesThePixelPath", 11, 0x0F, 0x18, true},
};

class VgaPlotRunTest : public ::testing::TestWithParam<RunCase> {};

}   // namespace

// Every 16-bit run at every alignment in a byte, written as a run and pixel by pixel from left to
// right, from the same planes and latches, leaves the same planes, latches, registers and change
// mark.
TEST_P(VgaPlotRunTest, EqualsPlottingEachPixelFromLeftToRight)
{
    const RunCase& c = GetParam();
    constexpr int16_t Y = 200;
    VgaPowerOn();
    FillLine(Y, c.Varied);
    const VgaSnapshot background = Snapshot(Y);
    auto start = [&]() {
        for (int p = 0; p < 4; ++p)
            std::memcpy(&Machine().Vga.Plane[p][Y * BytesPerLine], background.Line[p], BytesPerLine);
        const uint8_t latches[4] = {0x12, 0x34, 0x56, 0x78};
        std::memcpy(Machine().Vga.Latch, latches, sizeof latches);
        SetGc(GcDataRotate, c.Rotate);
        SetGc(GcReadMapSelect, 2);
        PortOutWord(SeqIndexPort, static_cast<uint16_t>(c.MapMask << 8 | SeqMapMask));
        Machine().Vga.Changed = false;
    };
    for (int16_t x = 320; x < 328; ++x)
        for (uint32_t columns = 0; columns <= 0xFFFF; ++columns) {
            start();
            for (int k = 0; k < 16; ++k)
                if ((columns >> k & 1) != 0)
                    VgaPlot(static_cast<int16_t>(x + k), Y, c.Colour);
            const VgaSnapshot plain = Snapshot(Y);
            start();
            VgaPlotRun(x, Y, static_cast<uint16_t>(columns), c.Colour);
            ASSERT_TRUE(Snapshot(Y) == plain) << "x " << x << ", columns " << std::hex << columns;
        }
}

INSTANTIATE_TEST_SUITE_P(RegisterStates, VgaPlotRunTest, ::testing::ValuesIn(RunCases),
                         [](const ::testing::TestParamInfo<RunCase>& test) { return std::string(test.param.Name); });

// Every span of the first and last 48 pixels of a line, stored as a span and pixel by pixel,
// leaves the same planes and change mark.
TEST(VgaStoreSpan, EqualsStoringEachPixel)
{
    constexpr int Y = 100;
    for (const bool varied : {true, false})
        for (const uint8_t colour : {uint8_t{0}, uint8_t{7}, uint8_t{10}})
            for (const int left : {0, ScreenWidth - 48})
                for (int x1 = left; x1 < left + 48; ++x1)
                    for (int x2 = x1; x2 < left + 48; ++x2) {
                        FillLine(Y, varied);
                        Machine().Vga.Changed = false;
                        for (int x = x1; x <= x2; ++x)
                            VgaStorePixel(x, Y, colour);
                        const VgaSnapshot plain = Snapshot(Y);
                        FillLine(Y, varied);
                        Machine().Vga.Changed = false;
                        VgaStoreSpan(Y, x1, x2, colour);
                        ASSERT_TRUE(Snapshot(Y) == plain)
                            << "x " << x1 << " to " << x2 << ", colour " << int(colour) << ", varied " << varied;
                    }
}
