// e2e_probe: reads colours out of a raw RGB window screenshot, in picture pixels of the 640 x 480 screen.
//
// Usage: e2e_probe SHOT.rgb WIDTH HEIGHT SCALE OFFSETX OFFSETY COMMAND...
// The picture pixel (x, y) is the SCALE x SCALE block of window pixels whose top-left corner is
// (OFFSETX + SCALE*x, OFFSETY + SCALE*y). Commands, each printing one line:
//   pixel X Y                  the colour of the block, as RRGGBB (its top-left window pixel)
//   count X1 Y1 X2 Y2 RRGGBB   how many blocks of the box (corners included) have that colour
//   hash X1 Y1 X2 Y2           a checksum of every window pixel of the box's blocks
//   mixed X1 Y1 X2 Y2          how many blocks of the box are not of one colour throughout
//   wcount X1 Y1 X2 Y2 RRGGBB  how many window pixels of a box in window pixels have that colour
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Shot {
    std::vector<uint8_t> Bytes;   // 3 bytes a window pixel, rows top to bottom
    long Width = 0;               // window width, pixels
    long Height = 0;              // window height, pixels
    long Scale = 1;               // window pixels per picture pixel, each way
    long OffsetX = 0;             // window x of picture pixel 0, pixels
    long OffsetY = 0;             // window y of picture pixel 0, pixels
};

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "e2e_probe: %s\n", why.c_str());
    std::exit(2);
}

long Number(const char* text)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        Fail(std::string("not a number: ") + text);
    return value;
}

uint32_t Colour(const char* text)
{
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || value > 0xFFFFFF)
        Fail(std::string("not a colour: ") + text);
    return static_cast<uint32_t>(value);
}

// The window pixel's colour as 0xRRGGBB; a pixel outside the window is an error.
uint32_t WindowPixel(const Shot& shot, long x, long y)
{
    if (x < 0 || y < 0 || x >= shot.Width || y >= shot.Height)
        Fail("pixel outside the window: " + std::to_string(x) + "," + std::to_string(y));
    size_t at = static_cast<size_t>((y * shot.Width + x) * 3);
    return (uint32_t(shot.Bytes[at]) << 16) | (uint32_t(shot.Bytes[at + 1]) << 8) | shot.Bytes[at + 2];
}

uint32_t PicturePixel(const Shot& shot, long x, long y)
{
    return WindowPixel(shot, shot.OffsetX + shot.Scale * x, shot.OffsetY + shot.Scale * y);
}

bool BlockIsUniform(const Shot& shot, long x, long y)
{
    uint32_t first = PicturePixel(shot, x, y);
    for (long dy = 0; dy < shot.Scale; ++dy)
        for (long dx = 0; dx < shot.Scale; ++dx)
            if (WindowPixel(shot, shot.OffsetX + shot.Scale * x + dx, shot.OffsetY + shot.Scale * y + dy) != first)
                return false;
    return true;
}

uint64_t BoxHash(const Shot& shot, long x1, long y1, long x2, long y2)
{
    uint64_t hash = 1469598103934665603ull;   // FNV-1a
    for (long y = shot.OffsetY + shot.Scale * y1; y < shot.OffsetY + shot.Scale * (y2 + 1); ++y)
        for (long x = shot.OffsetX + shot.Scale * x1; x < shot.OffsetX + shot.Scale * (x2 + 1); ++x) {
            hash ^= WindowPixel(shot, x, y);
            hash *= 1099511628211ull;
        }
    return hash;
}

// Runs the command at args[0]; returns how many arguments it used.
size_t RunCommand(const Shot& shot, const std::vector<std::string>& args, size_t at)
{
    auto need = [&](size_t n) {
        if (at + n >= args.size())
            Fail("missing arguments for " + args[at]);
    };
    auto arg = [&](size_t i) { return args[at + i].c_str(); };
    const std::string& name = args[at];
    if (name == "pixel") {
        need(2);
        std::printf("%06X\n", PicturePixel(shot, Number(arg(1)), Number(arg(2))));
        return 3;
    }
    if (name == "count" || name == "wcount") {
        need(5);
        long x1 = Number(arg(1)), y1 = Number(arg(2)), x2 = Number(arg(3)), y2 = Number(arg(4));
        uint32_t colour = Colour(arg(5));
        long n = 0;
        for (long y = y1; y <= y2; ++y)
            for (long x = x1; x <= x2; ++x)
                if ((name == "count" ? PicturePixel(shot, x, y) : WindowPixel(shot, x, y)) == colour)
                    ++n;
        std::printf("%ld\n", n);
        return 6;
    }
    if (name == "hash") {
        need(4);
        std::printf("%016llX\n", static_cast<unsigned long long>(
                                     BoxHash(shot, Number(arg(1)), Number(arg(2)), Number(arg(3)), Number(arg(4)))));
        return 5;
    }
    if (name == "mixed") {
        need(4);
        long n = 0;
        for (long y = Number(arg(2)); y <= Number(arg(4)); ++y)
            for (long x = Number(arg(1)); x <= Number(arg(3)); ++x)
                if (!BlockIsUniform(shot, x, y))
                    ++n;
        std::printf("%ld\n", n);
        return 5;
    }
    Fail("unknown command " + name);
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 8)
        Fail("usage: e2e_probe SHOT.rgb WIDTH HEIGHT SCALE OFFSETX OFFSETY COMMAND...");
    Shot shot;
    std::ifstream file(argv[1], std::ios::binary);
    if (!file)
        Fail(std::string("cannot open ") + argv[1]);
    shot.Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    shot.Width = Number(argv[2]);
    shot.Height = Number(argv[3]);
    shot.Scale = Number(argv[4]);
    shot.OffsetX = Number(argv[5]);
    shot.OffsetY = Number(argv[6]);
    if (shot.Width <= 0 || shot.Height <= 0 || shot.Scale <= 0)
        Fail("bad window geometry");
    if (shot.Bytes.size() != static_cast<size_t>(shot.Width * shot.Height * 3))
        Fail("the shot holds " + std::to_string(shot.Bytes.size()) + " bytes, not " +
             std::to_string(shot.Width * shot.Height * 3));
    std::vector<std::string> args(argv + 7, argv + argc);
    for (size_t at = 0; at < args.size();)
        at += RunCommand(shot, args, at);
    return 0;
}
