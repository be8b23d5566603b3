// The thumbnail command: a small picture of a document's first screen, or of a font's glyphs.
#include "nltool/thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "machine/vga.h"
#include "nltool/bundled_font.h"
#include "nltool/readers.h"
#include "nltool/tool_io.h"

namespace {

// One source pixel's share of a thumbnail pixel, along one direction.
struct Share {
    int Source;      // the source pixel
    double Weight;   // the part of the thumbnail pixel it covers, from 0 to 1
};

// For each of count thumbnail pixels along a direction of length source pixels, the source
// pixels it covers and how much of it each covers.
std::vector<std::vector<Share>> Shares(int source, int count)
{
    std::vector<std::vector<Share>> shares(static_cast<size_t>(count));
    const double step = static_cast<double>(source) / count;
    for (int i = 0; i < count; ++i) {
        const double from = i * step, to = (i + 1) * step;
        for (int s = static_cast<int>(from); s < source && s < to; ++s) {
            const double covered = std::min(to, s + 1.0) - std::max(from, static_cast<double>(s));
            if (covered > 0)
                shares[static_cast<size_t>(i)].push_back(Share{s, covered / step});
        }
    }
    return shares;
}

// The font of a document's thumbnail; false with a message when there is none.
bool ThumbnailFont(const std::string& input, const std::string& font, GlyphTable& glyphs, std::string& message)
{
    std::string name = font;
    std::error_code error;
    if (name.empty()) {
        // The editor would show the document in the FONT. of its folder.
        const std::filesystem::path beside = std::filesystem::path(input).parent_path() / "FONT.";
        name = std::filesystem::is_regular_file(beside, error) ? beside.string() : FindBundledFont();
    }
    if (name.empty()) {
        message = "no font for the picture: give one with --font FILE";
        return false;
    }
    return ReadFontFile(name, glyphs, message);
}

}   // namespace

IndexedPicture FirstScreen(const IndexedPicture& document)
{
    IndexedPicture screen = document;
    screen.Height = std::min(document.Height, 16 * TextPictureRows + 4);
    screen.Pixels.resize(static_cast<size_t>(screen.Width) * static_cast<size_t>(screen.Height));
    return screen;
}

IndexedPicture GlyphGrid(const GlyphTable& glyphs)
{
    // The table's spacing: 8 pixels a glyph across, 10 down, the first glyph 3 pixels in and 2 down.
    constexpr int Across = 8, Down = 10, Left = 3, Top = 2;
    IndexedPicture grid;
    grid.Width = Left + ThumbnailColumns * Across;
    grid.Height = Top + (GlyphCount / ThumbnailColumns) * Down;
    grid.Pixels.assign(static_cast<size_t>(grid.Width) * static_cast<size_t>(grid.Height), PaperColour);
    for (int code = 0; code < GlyphCount; ++code) {
        // The table paints the glyph at its own place; each pixel is moved to the glyph's place here.
        const int dx = Left + Across * (code % ThumbnailColumns) - TableGlyphLeft(code);
        const int dy = Top - 1 + Down * (code / ThumbnailColumns) - TableGlyphTop(code);
        auto plot = [&](int x, int y, uint8_t colour) {
            grid.Pixels[static_cast<size_t>((y + dy) * grid.Width + x + dx)] = colour;
        };
        PaintTableGlyph(plot, glyphs.Rows[code] + 1, code, InkColour);
    }
    return grid;
}

RgbPicture FitPicture(const IndexedPicture& picture, int size)
{
    const double scale =
        std::min(static_cast<double>(size) / picture.Width, static_cast<double>(size) / picture.Height);
    RgbPicture fitted;
    fitted.Width = std::clamp(static_cast<int>(std::lround(picture.Width * scale)), 1, size);
    fitted.Height = std::clamp(static_cast<int>(std::lround(picture.Height * scale)), 1, size);
    fitted.Pixels.resize(3 * static_cast<size_t>(fitted.Width) * static_cast<size_t>(fitted.Height));
    const auto across = Shares(picture.Width, fitted.Width), down = Shares(picture.Height, fitted.Height);
    size_t out = 0;
    for (const std::vector<Share>& rows : down)
        for (const std::vector<Share>& columns : across) {
            double sum[3] = {0, 0, 0};
            for (const Share& row : rows)
                for (const Share& column : columns) {
                    const uint32_t rgb =
                        VgaPalette[picture.Pixels[static_cast<size_t>(row.Source * picture.Width + column.Source)] &
                                   15];
                    const double weight = row.Weight * column.Weight;
                    sum[0] += weight * (rgb >> 16 & 0xFF);
                    sum[1] += weight * (rgb >> 8 & 0xFF);
                    sum[2] += weight * (rgb & 0xFF);
                }
            for (double channel : sum)
                fitted.Pixels[out++] = static_cast<uint8_t>(std::clamp(std::lround(channel), 0L, 255L));
        }
    return fitted;
}

int Thumbnail(const std::string& input, const std::string& output, int size, const std::string& font)
{
    std::string message;
    std::vector<uint8_t> bytes;
    if (!ReadInput(input, bytes, message))
        return Fail(message);
    const std::string shown = ShownName(input, false);
    FileKind kind;
    if (!KindOfContent(bytes, kind, message))
        return Fail(shown + ": " + message);
    if (kind != FileKind::DocumentFile && kind != FileKind::FontFile)
        return Fail(shown + ": a " + std::string(KindName(kind)) + ": thumbnails are made of documents and fonts");
    ReadValue value;
    if (!ReadAny(shown, bytes, kind, ReadOptions{}, value, message))
        return Fail(message);
    IndexedPicture picture;
    if (value.IsFont) {
        picture = GlyphGrid(value.Glyphs);
    } else {
        GlyphTable glyphs;
        if (!ThumbnailFont(input, font, glyphs, message))
            return Fail(message);
        picture = FirstScreen(RenderDocument(value.Doc, glyphs));
    }
    std::vector<uint8_t> png;
    if (!EncodePng(FitPicture(picture, size), png, message))
        return Fail("the picture could not be made: " + message);
    if (!WriteOutput(output, input, png, message))
        return Fail(message);
    return 0;
}
