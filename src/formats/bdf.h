// BDF 2.1 bitmap fonts: the calculator font written as one, and any BDF font read into 6 x 8 cells.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/document_text.h"
#include "formats/font_format.h"

constexpr size_t BdfByteLimit = 64 << 20;   // the longest BDF text read: far past the largest fonts
constexpr size_t BdfGlyphLimit = 1 << 18;   // the most glyphs read: more than Unicode's characters

extern const char* const CalcCharsetRegistry;   // "HP48": the encoding is the calculator code
extern const char* const CalcCharsetEncoding;   // "1"
// Where a code without a Unicode character of its own (0 to 30, and 129, x with an overline) is
// in a Unicode BDF: the Private Use Area, U+E000 plus the code.
constexpr char32_t CalcPrivateUseBase = 0xE000;

// The character set a BDF font is written in.
enum class BdfCharset {
    Unicode,      // ISO10646-1: ENCODING the code's Unicode character, as X11, FreeType and fontconfig read it
    Calculator,   // HP48-1: ENCODING the calculator code itself
};

// The Unicode BDF encoding of a calculator code: its character, else CalcPrivateUseBase + code.
char32_t BdfUnicodeOfCode(uint8_t code);

// 256 glyphs of 6 x 8 pixels, baseline under row 7, ENCODING as the character set says. Bits 6
// and 7 of a row byte, which the editor keeps but does not show, are the row's two padding bits.
std::string FontToBdf(const GlyphTable& glyphs, BdfCharset charset);

// One glyph of a BDF font as the file gives it.
struct BdfGlyph {
    std::string Name;                      // STARTCHAR
    int Line;                              // where STARTCHAR stands in the file
    int Encoding;                          // ENCODING, -1 for none
    int Width, Height, XOffset, YOffset;   // BBX
    size_t BitmapStart, BitmapSize;        // where its BITMAP lies in the font's Bitmaps, in bytes
};

// A BDF font as the file gives it.
struct BdfFont {
    std::string Registry, Encoding;   // CHARSET_REGISTRY and CHARSET_ENCODING, as written
    int Ascent = -1, Descent = -1;    // FONT_ASCENT and FONT_DESCENT, -1 when absent
    std::vector<BdfGlyph> Glyphs;     // in file order
    std::vector<uint8_t> Bitmaps;     // the glyphs' bitmaps one after the other, in one block
};

// A glyph's BITMAP: Height rows of (Width + 7) / 8 bytes, top row first, the leftmost pixel of
// each byte in bit 7.
std::span<const uint8_t> GlyphBitmap(const BdfFont& font, const BdfGlyph& glyph);

// Reads the structure of a BDF file of at most BdfByteLimit bytes and BdfGlyphLimit glyphs.
// False with the place and reason of the first refusal.
bool ParseBdf(std::string_view text, BdfFont& font, TextRefusal& refusal);

// How a BDF font's glyphs go into calculator cells.
struct BdfImport {
    GlyphTable Glyphs;          // the font; codes the BDF does not cover keep the base's glyph
    bool Covered[GlyphCount];   // which codes a glyph of the BDF filled
    bool Cut[GlyphCount];       // which codes lost pixels outside the cell (only with clip)
};

// Fills each code from the BDF glyph of its character (a Unicode or Latin-1 registry; the Private
// Use Area for the codes without one) or of its code (the calculator's registry), placed by its
// box on the calculator's baseline. A glyph exactly as wide as the cell at its left edge keeps its
// padding bits as bits 6 and 7. A glyph that does not fit is refused with its name, or cut when
// clip is set. False with a message.
bool ImportBdf(const BdfFont& font, const GlyphTable& base, bool clip, BdfImport& import, std::string& message);
