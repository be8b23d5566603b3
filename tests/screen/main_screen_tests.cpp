// The whole main screen, drawn with the default font, compared pixel by pixel with a kept picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "session/session.h"
#include "screen/layout.h"
#include "screen_fixture.h"

namespace {

const std::string ReferencePath = std::string(NLEDIT_SOURCE_DIR) + "/tests/screen/main_screen.rle";
const std::string FontPath = std::string(NLEDIT_BINARY_DIR) + "/FONT.";

// Fills Session().Font.Rows straight from the font file's row bytes, without the loader.
bool ReadDefaultFont()
{
    std::ifstream in(FontPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 18 + 2048)
        return false;
    for (int code = 0; code < 256; ++code)
        for (int row = 1; row <= 8; ++row)
            Session().Font.Rows[code][row] = static_cast<uint8_t>(bytes[static_cast<size_t>(18 + 8 * code + row - 1)]);
    return true;
}

// The screen as text: one line per pixel row of runs "colour:count", colour in hex.
std::string EncodeScreen()
{
    std::ostringstream out;
    out << "screen 640 480\n";
    for (int y = 0; y < 480; ++y) {
        int x = 0;
        while (x < 640) {
            const uint8_t colour = FramePixel(x, y);
            int n = 1;
            while (x + n < 640 && FramePixel(x + n, y) == colour)
                ++n;
            out << (x == 0 ? "" : " ") << std::hex << int(colour) << std::dec << ':' << n;
            x += n;
        }
        out << '\n';
    }
    return out.str();
}

// The first line, counted from 1, where two encoded screens differ; pixel row y is line y + 2.
int FirstDifferentLine(const std::string& a, const std::string& b)
{
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    int line = 1;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(ia, la));
        const bool moreB = static_cast<bool>(std::getline(ib, lb));
        if (!moreA && !moreB)
            return 0;
        if (moreA != moreB || la != lb)
            return line;
        ++line;
    }
}

TEST(MainScreen, MatchesTheReferencePicture)
{
    HeadlessStart();
    int16_t driver = VgaDriver, mode = VgaHi;
    InitGraph(driver, mode, "");
    ASSERT_TRUE(ReadDefaultFont()) << FontPath;
    DrawMainScreen();
    const std::string drawn = EncodeScreen();

    const char* update = std::getenv("NLEDIT_UPDATE_REFERENCE");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(ReferencePath, std::ios::binary) << drawn;
        SaveFramePpm(std::string(NLEDIT_BINARY_DIR) + "/main_screen.ppm");
        GTEST_SKIP() << "reference written to " << ReferencePath;
    }
    std::ifstream in(ReferencePath, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no reference picture; run once with NLEDIT_UPDATE_REFERENCE=1";
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(drawn == kept) << "first differing line of " << ReferencePath << ": " << FirstDifferentLine(drawn, kept)
                               << " (pixel row y is line y + 2)";
}

}   // namespace
