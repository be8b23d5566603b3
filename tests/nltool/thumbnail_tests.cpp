// Tests of the thumbnails: the first screen, the glyph grid, and the fitting to a size.
#include <gtest/gtest.h>

#include "formats/font_format.h"
#include "nltool/thumbnail.h"
#include "support/temp_dir.h"

namespace {

GlyphTable BuiltFont()
{
    ParsedFont parsed = ParseFontBytes(ReadBytes(NLEDIT_BINARY_DIR "/FONT."));
    EXPECT_TRUE(parsed.Ok) << parsed.Reason;
    return parsed.Font;
}

IndexedPicture Filled(int width, int height, uint8_t colour)
{
    return IndexedPicture{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height), colour)};
}

struct FitCase {
    const char* Name;
    int Width, Height;         // the picture's
    int Size;                  // asked for
    int FitWidth, FitHeight;   // the thumbnail's
};

class FitSize : public testing::TestWithParam<FitCase> {};

// The thumbnail fills the square along its longer side and keeps the picture's shape.
TEST_P(FitSize, KeepsTheShapeWithinTheSquare)
{
    const FitCase& c = GetParam();
    RgbPicture fitted = FitPicture(Filled(c.Width, c.Height, 7), c.Size);
    EXPECT_EQ(fitted.Width, c.FitWidth);
    EXPECT_EQ(fitted.Height, c.FitHeight);
    ASSERT_EQ(fitted.Pixels.size(), 3u * static_cast<size_t>(c.FitWidth * c.FitHeight));
    // Light grey everywhere stays light grey: the shares of each pixel add up to one.
    for (uint8_t channel : fitted.Pixels)
        ASSERT_EQ(channel, 0xAA);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitSize,
                         testing::Values(FitCase{"FirstScreenNormal", 532, 388, 128, 128, 93},
                                         FitCase{"FirstScreenLarge", 532, 388, 256, 256, 187},
                                         FitCase{"GlyphGridNormal", 131, 162, 128, 104, 128},
                                         FitCase{"GrownWhenAskedLarger", 131, 162, 1024, 828, 1024},
                                         FitCase{"OnePixel", 532, 388, 1, 1, 1},
                                         FitCase{"AThinStripKeepsARow", 515, 2, 64, 64, 1}),
                         [](const testing::TestParamInfo<FitCase>& test) { return std::string(test.param.Name); });

// A pixel of the thumbnail is the mean of what it covers: one black pixel of four makes a
// darker grey, not black and not nothing.
TEST(Thumbnail, EachPixelIsTheMeanOfWhatItCovers)
{
    IndexedPicture picture = Filled(4, 2, 7);
    picture.Pixels[0] = 0;   // black at the top left
    RgbPicture fitted = FitPicture(picture, 2);
    ASSERT_EQ(fitted.Width, 2);
    ASSERT_EQ(fitted.Height, 1);
    const std::vector<uint8_t> expected = {0x80, 0x80, 0x80, 0xAA, 0xAA, 0xAA};   // 3/4 of AA, then AA
    EXPECT_EQ(fitted.Pixels, expected);
}

// Each glyph of the grid is the font table's picture of it, moved to row code / 16, column code % 16.
TEST(Thumbnail, GlyphGridShowsTheTablesGlyphs)
{
    GlyphTable glyphs = BuiltFont();
    glyphs.Rows[65][1] |= 0xC0;   // bits the table never shows
    IndexedPicture table = RenderFontTable(glyphs), grid = GlyphGrid(glyphs);
    ASSERT_EQ(grid.Width, 131);
    ASSERT_EQ(grid.Height, 162);
    for (int code = 0; code < GlyphCount; ++code)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 8; ++x) {
                const int tx = 3 + 8 * (code % 64) + x, ty = 2 + 10 * (code / 64) + y;
                const int gx = 3 + 8 * (code % 16) + x, gy = 2 + 10 * (code / 16) + y;
                if (tx >= table.Width || ty >= table.Height)
                    continue;
                ASSERT_EQ(grid.Pixels[static_cast<size_t>(gy * grid.Width + gx)],
                          table.Pixels[static_cast<size_t>(ty * table.Width + tx)])
                    << "glyph " << code << " at (" << x << ", " << y << ")";
            }
}

// A document's thumbnail shows what the editor opens on: its first 24 lines, not the rest.
TEST(Thumbnail, FirstScreenIsTheFirst24Lines)
{
    IndexedPicture document = Filled(532, 16 * 40 + 4, 7);
    document.Pixels.back() = 0;
    IndexedPicture screen = FirstScreen(document);
    EXPECT_EQ(screen.Width, 532);
    EXPECT_EQ(screen.Height, 16 * 24 + 4);
    EXPECT_EQ(screen.Pixels, std::vector<uint8_t>(static_cast<size_t>(532 * 388), 7));
}

}   // namespace
