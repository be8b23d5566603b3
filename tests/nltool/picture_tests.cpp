// Tests of the PNG pictures: read back with libpng and compared with the editor's own drawing.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "session/session.h"
#include "formats/document_text.h"
#include "formats/glyph_font.h"
#include "formats/text_picture.h"
#include "formats/font_format.h"
#include "nltool/png_file.h"
#include "screen/layout.h"
#include "screen/text_view.h"
#include "support/frame_support.h"
#include "support/temp_dir.h"

namespace {

// Renders documents and font tables to indexed pictures and, in most tests, sends them through the
// PNG encoder and back through libpng. Two tests then compare the decoded colour indices one by
// one with the pixels the editor's own drawing code leaves in a headless frame. That drawing code
// takes its document and font from the shared session, so these tests start the headless graphics,
// fill the session and draw before they read the frame. The others check picture heights, palette
// colours and scaling against fixed numbers.
DocumentBuffer Blank()
{
    DocumentBuffer document;
    ClearDocument(document);
    return document;
}

// A PNG decoded by libpng: its size, palette and colour indices.
struct DecodedPng {
    png_uint_32 Width = 0, Height = 0;
    int BitDepth = 0, ColourType = 0;
    std::vector<png_color> Palette;
    std::vector<uint8_t> Pixels;
};

// Reads the bytes through a callback instead of a file. A read error yields an empty result as
// well as a recorded failure, so the size checks in the callers stop the test before any pixel is
// indexed.
DecodedPng Decode(const std::vector<uint8_t>& bytes)
{
    DecodedPng decoded;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    struct Source {
        const std::vector<uint8_t>* Bytes;
        size_t At;
    } source{&bytes, 0};
    // libpng reports an error by jumping back here, so this must be set before the first read
    // call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "libpng could not read the picture";
        return {};
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // png_error does not return, so the copy below never reads past the end of the bytes.
        if (s->At + length > s->Bytes->size())
            png_error(p, "short");
        std::memcpy(data, s->Bytes->data() + s->At, length);
        s->At += length;
    });
    png_read_info(png, info);
    decoded.Width = png_get_image_width(png, info);
    decoded.Height = png_get_image_height(png, info);
    decoded.BitDepth = png_get_bit_depth(png, info);
    decoded.ColourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(png, info, &palette, &colours);
    // The palette belongs to libpng's info structure, so it is copied before that structure is
    // destroyed.
    decoded.Palette.assign(palette, palette + colours);
    // One byte a pixel fits an 8-bit palette picture, which is what the encoder is expected to
    // write; no libpng conversion is requested.
    decoded.Pixels.resize(static_cast<size_t>(decoded.Width) * decoded.Height);
    std::vector<png_bytep> rows(decoded.Height);
    for (png_uint_32 y = 0; y < decoded.Height; ++y)
        rows[y] = decoded.Pixels.data() + static_cast<size_t>(y) * decoded.Width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

// A failed encoding is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value.
std::vector<uint8_t> Png(const IndexedPicture& picture)
{
    std::vector<uint8_t> bytes;
    std::string message;
    EXPECT_TRUE(EncodePng(picture, bytes, message)) << message;
    return bytes;
}

// The project's font with high bits set here and there, which no picture may show.
GlyphTable TestFont()
{
    ParsedFont parsed = ParseFontBytes(ReadBytes(NLEDIT_BINARY_DIR "/FONT."));
    EXPECT_TRUE(parsed.Ok) << parsed.Reason;
    GlyphTable glyphs = parsed.Font;
    // Marks every third glyph in one of its rows 1 to 8: code 0 in row 1, code 3 in row 4, code 9
    // in row 2. Only the two top bits are added.
    for (int code = 0; code < GlyphCount; code += 3)
        glyphs.Rows[code][1 + code % 8] |= 0xC0;
    glyphs.Rows[SpaceCode][1] = 0x3F;   // a space with pixels, which is never painted
    return glyphs;
}

// A document of 30 lines with every attribute, bold in column 44 and blank flagged lines.
DocumentBuffer TestDocument()
{
    DocumentBuffer document = Blank();
    for (int16_t line = 1; line <= 30; ++line) {
        if (line % 7 == 0)
            continue;
        for (int16_t column = static_cast<int16_t>(1 + line % 5); column <= MaxColumns - line % 3; ++column)
            document.Text[column][line] = static_cast<uint8_t>((line * 44 + column * 7) % 256);
        document.Bold[line] = (line & 1) != 0;
        document.Underline[line] = (line & 2) != 0;
        document.Inverse[line] = (line & 4) != 0;
    }
    document.Bold[7] = document.Inverse[7] = document.Underline[7] = 1;   // a blank line shows nothing
    return document;
}

// The editor's drawing functions are given no document or font, so both are put in the session.
// They stay there until the next call replaces them.
void UseInTheEditor(const DocumentBuffer& document, const GlyphTable& glyphs)
{
    Session().Document = document;
    Session().Font = glyphs;
}

TEST(Picture, DocumentIsTheTextViewsDrawing)
{
    GlyphTable glyphs = TestFont();
    DocumentBuffer document = TestDocument();
    DecodedPng png = Decode(Png(RenderDocument(document, glyphs)));
    ASSERT_EQ(png.Width, 532u);
    ASSERT_EQ(png.Height, 16u * 30 + 4);
    EXPECT_EQ(png.BitDepth, 8);
    EXPECT_EQ(png.ColourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_TRUE(StartHeadlessGraphics());
    UseInTheEditor(document, glyphs);
    // Lines 1 to 24 as the first page shows them, then 25 to 30 scrolled into rows 1 to 6.
    for (int16_t first : {int16_t{1}, int16_t{25}}) {
        ClearTextArea();
        for (int16_t row = 1; row <= 24; ++row)
            DrawTextLine(static_cast<int16_t>(first + row - 1), row);
        // The view's margins above row 1 and below row 24 are the picture's lines 24 and 25.
        int rows = first == 1 ? 24 : 6;
        for (int y = first == 1 ? 0 : 2; y < 16 * rows + 2; ++y)
            for (int x = 0; x < 532; ++x) {
                size_t at = static_cast<size_t>(y + 16 * (first - 1)) * 532 + static_cast<size_t>(x);
                ASSERT_EQ(png.Pixels[at], FramePixel(11 + x, 11 + y))
                    << "picture (" << x << ", " << y + 16 * (first - 1) << ")";
            }
    }
}

TEST(Picture, ShortDocumentStillShows24Lines)
{
    DocumentBuffer document = Blank();
    document.Text[1][1] = 'a';
    IndexedPicture picture = RenderDocument(document, TestFont());
    EXPECT_EQ(picture.Width, 532);
    EXPECT_EQ(picture.Height, 388);
    DocumentBuffer last = Blank();
    last.Text[44][496] = 'z';
    EXPECT_EQ(RenderDocument(last, TestFont()).Height, 16 * 496 + 4);
}

// The table's top left pixel lies at (18, 405) on the main screen, hence the offsets in the
// comparison.
TEST(Picture, FontTableIsTheEditorsFontTable)
{
    GlyphTable glyphs = TestFont();
    DecodedPng png = Decode(Png(RenderFontTable(glyphs)));
    ASSERT_EQ(png.Width, 515u);
    ASSERT_EQ(png.Height, 42u);
    ASSERT_TRUE(StartHeadlessGraphics());
    UseInTheEditor(Blank(), glyphs);
    DrawMainScreen();
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 515; ++x)
            ASSERT_EQ(png.Pixels[static_cast<size_t>(y) * 515 + static_cast<size_t>(x)], FramePixel(18 + x, 405 + y))
                << "picture (" << x << ", " << y << ")";
}

TEST(Picture, PaletteIsTheVgaColoursAndScaleRepeatsPixels)
{
    IndexedPicture picture;
    picture.Width = 3;
    picture.Height = 2;
    // Six different colours, so a pixel that lands in the wrong place is noticed.
    picture.Pixels = {0, 7, 15, 6, 8, 1};
    DecodedPng png = Decode(Png(ScalePicture(picture, 3)));
    ASSERT_EQ(png.Palette.size(), 16u);
    auto rgb = [&](size_t i) { return (png.Palette[i].red << 16) | (png.Palette[i].green << 8) | png.Palette[i].blue; };
    EXPECT_EQ(rgb(0), 0x000000);
    EXPECT_EQ(rgb(6), 0xAA5500);
    EXPECT_EQ(rgb(7), 0xAAAAAA);
    EXPECT_EQ(rgb(8), 0x555555);
    EXPECT_EQ(rgb(15), 0xFFFFFF);
    ASSERT_EQ(png.Width, 9u);
    ASSERT_EQ(png.Height, 6u);
    // Both threes in the row term matter: y / 3 undoes the scale and * 3 is the source width. For
    // y = 4 and x = 7 the index is 1 * 3 + 2 = 5, colour 1.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(png.Pixels[static_cast<size_t>(y * 9 + x)],
                      picture.Pixels[static_cast<size_t>(y / 3 * 3 + x / 3)]);
}

}   // namespace
