// The thumbnail command: a small picture of a document's first screen, or of a font's glyphs.
#pragma once
#include <string>

#include "formats/text_picture.h"
#include "nltool/png_file.h"

constexpr int ThumbnailColumns = 16;     // glyphs in a row of a font's thumbnail (16 rows of 16)
constexpr int MaxThumbnailSize = 2048;   // the largest size asked for, in pixels

// The first screen of a document as the editor opens it: its first 24 lines.
IndexedPicture FirstScreen(const IndexedPicture& document);
// The 256 glyphs at real size, in rows of 16 with the font table's spacing: a square-ish picture
// that stays readable when made small, where the table's four long rows would not.
IndexedPicture GlyphGrid(const GlyphTable& glyphs);
// The picture made to fit a size x size square, keeping its shape: each thumbnail pixel is the
// mean colour of the picture's pixels under it, so that thin strokes stay visible when made small.
RgbPicture FitPicture(const IndexedPicture& picture, int size);

// Writes the thumbnail of INPUT (a document or a font file) as a PNG in OUTPUT; a document is
// drawn in font if given, else in FONT. beside it, else the bundled font. Returns the exit code.
int Thumbnail(const std::string& input, const std::string& output, int size, const std::string& font);
