// BDF 2.1 bitmap fonts: the calculator font written as one, and any BDF font read into 6 x 8 cells.
#include "formats/bdf.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/charset.h"
#include "printable/printable.h"

const char* const CalcCharsetRegistry = "HP48";
const char* const CalcCharsetEncoding = "1";

namespace {

constexpr int CellAscent = 7;    // rows of the cell above the calculator's baseline
constexpr int PaddedWidth = 8;   // a row of the calculator's BDF is one byte: 6 pixels, bits 6 and 7

// The row byte of a BDF bitmap row: pixels left to right from bit 7.
uint8_t ReverseBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((b >> i & 1) != 0)
            r = static_cast<uint8_t>(r | 0x80u >> i);
    return r;
}

std::string GlyphName(int code)
{
    std::u32string text = CalcCodeToUnicode(static_cast<uint8_t>(code));
    char name[16];
    if (text.size() == 1)
        std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(text[0]));
    else if (code == CalcXBar)
        std::snprintf(name, sizeof name, "xbar");
    else
        std::snprintf(name, sizeof name, "code%03d", code);
    return name;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Unquote(std::string value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

bool Refuse(TextRefusal& refusal, int line, const std::string& message)
{
    refusal = TextRefusal{line, 1, message};
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The words of a line are taken one after the other from what is left of it.
std::string_view SkipBlanks(std::string_view rest)
{
    size_t at = 0;
    while (at < rest.size() && IsBlank(rest[at]))
        ++at;
    rest.remove_prefix(at);
    return rest;
}

// The offset of the first blank in the text, its size when there is none. Eight bytes at a time
// are looked at as one word: a word with no byte below 33 holds no blank, and most words of a
// font's lines are letters and digits.
size_t FirstBlank(std::string_view text)
{
    constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
    size_t at = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; at + 8 <= text.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            // Some byte is below 33 exactly when this flags a top bit: it is looked at one by one.
            if (((word - Ones * 33) & ~word & Tops) != 0)
                break;
        }
    while (at < text.size() && !IsBlank(text[at]))
        ++at;
    return at;
}

std::string_view NextWord(std::string_view& rest)
{
    rest = SkipBlanks(rest);
    const size_t end = FirstBlank(rest);
    const std::string_view word(rest.data(), end);
    rest.remove_prefix(end);
    return word;
}

// A decimal number at the start of what is left (after blanks, with its sign); the rest of its
// word, if any, is left for the next read.
bool NextNumber(std::string_view& rest, int& value)
{
    rest = SkipBlanks(rest);
    const char* first = rest.data() + (rest.size() > 1 && rest[0] == '+' && rest[1] != '-' ? 1 : 0);
    const std::from_chars_result read = std::from_chars(first, rest.data() + rest.size(), value);
    if (read.ec != std::errc())
        return false;
    rest.remove_prefix(static_cast<size_t>(read.ptr - rest.data()));
    return true;
}

// A box that no bitmap font exceeds: 0 to 256 pixels each way, offsets within 1024.
bool ReadBox(std::string_view words, int& width, int& height, int& x, int& y)
{
    auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    return NextNumber(words, width) && NextNumber(words, height) && NextNumber(words, x) && NextNumber(words, y) &&
           within(width, 0, 256) && within(height, 0, 256) && within(x, -1024, 1024) && within(y, -1024, 1024);
}

size_t RowBytes(int width)
{
    return static_cast<size_t>((width + 7) / 8);
}

// The value of each byte as a hex digit, 16 for a byte that is none: one look-up a digit.
struct HexDigits {
    uint8_t Of[256];   // [the byte]
    constexpr HexDigits() : Of{}
    {
        for (uint8_t& value : Of)
            value = 16;
        for (int c = '0'; c <= '9'; ++c)
            Of[c] = static_cast<uint8_t>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c)
            Of[c] = Of[c - 'a' + 'A'] = static_cast<uint8_t>(c - 'a' + 10);
    }
};
constexpr HexDigits HexDigitOf;

// The keywords the reader acts on; any other line is skipped.
enum class Keyword {
    Other,
    FontBoundingBox,
    CharsetRegistry,
    CharsetEncoding,
    FontAscent,
    FontDescent,
    Chars,
    StartChar,
    Encoding,
    Box,
    Bitmap,
    EndChar,
    EndFont,
};

// The keyword of a line's first word, told apart by its length first, so that a line is compared
// with one or two keywords rather than all of them.
Keyword KeywordOf(std::string_view word)
{
    switch (word.size()) {
    case 3: return word == "BBX" ? Keyword::Box : Keyword::Other;
    case 5: return word == "CHARS" ? Keyword::Chars : Keyword::Other;
    case 6: return word == "BITMAP" ? Keyword::Bitmap : Keyword::Other;
    case 7: return word == "ENDCHAR" ? Keyword::EndChar : word == "ENDFONT" ? Keyword::EndFont : Keyword::Other;
    case 8: return word == "ENCODING" ? Keyword::Encoding : Keyword::Other;
    case 9: return word == "STARTCHAR" ? Keyword::StartChar : Keyword::Other;
    case 11: return word == "FONT_ASCENT" ? Keyword::FontAscent : Keyword::Other;
    case 12: return word == "FONT_DESCENT" ? Keyword::FontDescent : Keyword::Other;
    case 15: return word == "FONTBOUNDINGBOX" ? Keyword::FontBoundingBox : Keyword::Other;
    case 16:
        return word == "CHARSET_REGISTRY"   ? Keyword::CharsetRegistry
               : word == "CHARSET_ENCODING" ? Keyword::CharsetEncoding
                                            : Keyword::Other;
    default: return Keyword::Other;
    }
}

// How the glyphs' ENCODING values give calculator codes.
enum class Mapping { Unicode, Calculator, Unknown };

Mapping MappingOf(const BdfFont& font)
{
    std::string registry = Upper(font.Registry), encoding = Upper(font.Encoding);
    if (registry == CalcCharsetRegistry)
        return Mapping::Calculator;
    if ((registry == "ISO10646" || registry == "ISO8859") && encoding == "1")
        return Mapping::Unicode;   // Latin-1 codes are Unicode's first 256
    return Mapping::Unknown;
}

// The calculator code of a glyph's ENCODING in a Unicode font, or NoCalcCode.
int CodeOfUnicode(int encoding)
{
    const auto point = static_cast<char32_t>(encoding);
    if (point >= CalcPrivateUseBase && point < CalcPrivateUseBase + GlyphCount) {
        const auto code = static_cast<uint8_t>(point - CalcPrivateUseBase);
        return BdfUnicodeOfCode(code) == point ? code : NoCalcCode;
    }
    return CalcCodeFromUnicode(point);
}

// The lines that open each glyph of the calculator's BDF, from STARTCHAR to BITMAP, made once for
// each character set: a font is written a glyph at a time with the same 256 of them.
struct GlyphOpenings {
    std::string Of[GlyphCount];   // [code]
    explicit GlyphOpenings(BdfCharset charset)
    {
        for (int code = 0; code < GlyphCount; ++code) {
            const auto encoding = charset == BdfCharset::Unicode ? BdfUnicodeOfCode(static_cast<uint8_t>(code))
                                                                 : static_cast<char32_t>(code);
            Of[code] = "STARTCHAR " + GlyphName(code) + "\nENCODING " + std::to_string(encoding) +
                       "\nSWIDTH 720 0\nDWIDTH 6 0\nBBX 6 8 0 -1\nBITMAP\n";
        }
    }
};

const GlyphOpenings& OpeningsOf(BdfCharset charset)
{
    static const GlyphOpenings unicode(BdfCharset::Unicode), calculator(BdfCharset::Calculator);
    return charset == BdfCharset::Unicode ? unicode : calculator;
}

}   // namespace

char32_t BdfUnicodeOfCode(uint8_t code)
{
    std::u32string text = CalcCodeToUnicode(code);
    return text.size() == 1 ? text[0] : CalcPrivateUseBase + code;
}

std::string FontToBdf(const GlyphTable& glyphs, BdfCharset charset)
{
    const bool unicode = charset == BdfCharset::Unicode;
    std::string text;
    text.reserve(32768);   // the whole font: some 28,000 bytes
    text += "STARTFONT 2.1\n";
    text += unicode ? "COMMENT The HP 48 calculator font of nledit, written by nltool. ENCODING is the Unicode "
                      "character of each calculator code;\n"
                      "COMMENT the codes without one (0 to 30, and 129, x with an overline) are at U+E000 plus "
                      "the code, in the Private Use Area.\n"
                    : "COMMENT The HP 48 calculator font of nledit, written by nltool. ENCODING is the calculator "
                      "code.\n";
    text += "COMMENT Bits 6 and 7 of each row byte, kept by the editor but not shown, are the two padding bits of "
            "each row.\n";
    text += unicode ? "FONT -nledit-calculator-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
                    : "FONT -nledit-calculator-medium-r-normal--8-80-75-75-c-60-hp48-1\n";
    text += "SIZE 8 75 75\n"
            "FONTBOUNDINGBOX 6 8 0 -1\n"
            "STARTPROPERTIES 17\n"
            "FOUNDRY \"nledit\"\nFAMILY_NAME \"calculator\"\nWEIGHT_NAME \"medium\"\nSLANT \"r\"\n"
            "SETWIDTH_NAME \"normal\"\nADD_STYLE_NAME \"\"\nPIXEL_SIZE 8\nPOINT_SIZE 80\nRESOLUTION_X 75\n"
            "RESOLUTION_Y 75\nSPACING \"C\"\nAVERAGE_WIDTH 60\n";
    text += std::string("CHARSET_REGISTRY \"") + (unicode ? "ISO10646" : CalcCharsetRegistry) +
            "\"\nCHARSET_ENCODING \"" + (unicode ? "1" : CalcCharsetEncoding) +
            "\"\nFONT_ASCENT 7\nFONT_DESCENT 1\nDEFAULT_CHAR 32\nENDPROPERTIES\nCHARS 256\n";
    const GlyphOpenings& openings = OpeningsOf(charset);
    for (int code = 0; code < GlyphCount; ++code) {
        text += openings.Of[code];
        char rows[3 * GlyphRows];
        for (int r = 1; r <= GlyphRows; ++r) {
            constexpr char Hex[] = "0123456789ABCDEF";
            const uint8_t row = ReverseBits(glyphs.Rows[code][r]);
            rows[3 * r - 3] = Hex[row >> 4];
            rows[3 * r - 2] = Hex[row & 15];
            rows[3 * r - 1] = '\n';
        }
        text.append(rows, sizeof rows);
        text += "ENDCHAR\n";
    }
    text += "ENDFONT\n";
    return text;
}

std::span<const uint8_t> GlyphBitmap(const BdfFont& font, const BdfGlyph& glyph)
{
    return std::span<const uint8_t>(font.Bitmaps).subspan(glyph.BitmapStart, glyph.BitmapSize);
}

bool ParseBdf(std::string_view text, BdfFont& font, TextRefusal& refusal)
{
    font = BdfFont{};
    if (text.size() > BdfByteLimit)
        return Refuse(refusal, 1,
                      "the file has " + std::to_string(text.size()) + " bytes, more than the " +
                          std::to_string(BdfByteLimit >> 20) + " MiB of the largest BDF fonts; is it the right file?");
    std::string_view line;
    int number = 0;
    int boxWidth = 0, boxHeight = 0, boxX = 0, boxY = 0;   // FONTBOUNDINGBOX, the default BBX
    BdfGlyph* glyph = nullptr;
    int bitmapRowsLeft = -1;   // rows of BITMAP still to read, -1 outside a bitmap
    int rowsRead = 0;          // rows of the glyph's bitmaps read so far
    size_t rowBytes = 0;       // bytes of each row read, from the glyph's width at BITMAP
    bool started = false, ended = false;
    while (NextTextLine(text, line)) {
        ++number;
        std::string_view words = line;
        const std::string_view word = NextWord(words);
        if (!started) {
            if (word != "STARTFONT")
                return Refuse(refusal, number, "a BDF font starts with STARTFONT");
            started = true;
            continue;
        }
        if (bitmapRowsLeft > 0) {
            if (word.size() < 2 * rowBytes)
                return Refuse(refusal, number,
                              "glyph " + Printable(glyph->Name) + ": a bitmap row needs " +
                                  std::to_string(2 * rowBytes) + " hex digits");
            // The row's bytes are made in place at the bitmaps' end; when a digit is none, the
            // bitmap keeps the bytes before it, and the font is refused.
            const size_t at = font.Bitmaps.size();
            font.Bitmaps.resize(at + rowBytes);
            glyph->BitmapSize += rowBytes;
            uint8_t* row = font.Bitmaps.data() + at;
            unsigned digits = 0;   // the values of all digits ORed: 16 or more when one is no digit
            for (size_t i = 0; i < rowBytes; ++i) {
                const unsigned high = HexDigitOf.Of[static_cast<uint8_t>(word[2 * i])],
                               low = HexDigitOf.Of[static_cast<uint8_t>(word[2 * i + 1])];
                digits |= high | low;
                row[i] = static_cast<uint8_t>(high << 4 | low);
            }
            if (digits >= 16) {
                size_t good = 0;
                while ((HexDigitOf.Of[static_cast<uint8_t>(word[2 * good])] |
                        HexDigitOf.Of[static_cast<uint8_t>(word[2 * good + 1])]) < 16)
                    ++good;
                font.Bitmaps.resize(at + good);
                glyph->BitmapSize -= rowBytes - good;
                return Refuse(refusal, number, "glyph " + Printable(glyph->Name) + ": a bitmap row is hex digits");
            }
            ++rowsRead;
            --bitmapRowsLeft;
            continue;
        }
        switch (KeywordOf(word)) {
        case Keyword::FontBoundingBox:
            if (!ReadBox(words, boxWidth, boxHeight, boxX, boxY))
                return Refuse(refusal, number,
                              "FONTBOUNDINGBOX needs a width and height from 0 to 256 and two offsets "
                              "from -1024 to 1024");
            break;
        case Keyword::CharsetRegistry: font.Registry = Unquote(std::string(SkipBlanks(words))); break;
        case Keyword::CharsetEncoding: font.Encoding = Unquote(std::string(SkipBlanks(words))); break;
        case Keyword::FontAscent: font.Ascent = std::atoi(std::string(SkipBlanks(words)).c_str()); break;
        case Keyword::FontDescent: font.Descent = std::atoi(std::string(SkipBlanks(words)).c_str()); break;
        case Keyword::Chars:
            // Room for the glyphs announced, as far as the rest of the text can hold them: each
            // takes at least its STARTCHAR and ENDCHAR lines. Never inside a glyph, which would move.
            if (int count = 0; glyph == nullptr && NextNumber(words, count) && count > 0) {
                const size_t most = std::min(text.size() / 18, BdfGlyphLimit);
                font.Glyphs.reserve(std::min(size_t(count), most));
                font.Bitmaps.reserve(std::min(size_t(count), most) * GlyphRows);
            }
            break;
        case Keyword::StartChar:
            if (glyph != nullptr)
                return Refuse(refusal, number,
                              "STARTCHAR inside glyph " + Printable(glyph->Name) + ", whose ENDCHAR is missing");
            if (font.Glyphs.size() == BdfGlyphLimit)
                return Refuse(refusal, number,
                              "more than " + std::to_string(BdfGlyphLimit) +
                                  " glyphs, more than any BDF font has; is it the right file?");
            font.Glyphs.push_back(BdfGlyph{std::string(SkipBlanks(words)), number, -1, boxWidth, boxHeight, boxX, boxY,
                                           font.Bitmaps.size(), 0});
            glyph = &font.Glyphs.back();
            rowsRead = 0;
            break;
        case Keyword::Encoding:
            if (glyph != nullptr && !NextNumber(words, glyph->Encoding))
                return Refuse(refusal, number, "ENCODING needs a number");
            break;
        case Keyword::Box:
            if (glyph != nullptr && !ReadBox(words, glyph->Width, glyph->Height, glyph->XOffset, glyph->YOffset))
                return Refuse(refusal, number,
                              "BBX needs a width and height from 0 to 256 and two offsets from -1024 to 1024");
            break;
        case Keyword::Bitmap:
            if (glyph != nullptr) {
                bitmapRowsLeft = glyph->Height;
                rowBytes = RowBytes(glyph->Width);
            }
            break;
        case Keyword::EndChar:
            if (glyph == nullptr || rowsRead != glyph->Height)
                return Refuse(refusal, number, "ENDCHAR before the glyph's bitmap is complete");
            if (rowsRead > 0 && rowBytes != RowBytes(glyph->Width))
                return Refuse(refusal, number,
                              "glyph " + Printable(glyph->Name) + ": its BBX changed after its bitmap");
            glyph = nullptr;
            bitmapRowsLeft = -1;
            break;
        case Keyword::EndFont: ended = true; break;
        case Keyword::Other: break;
        }
        if (ended)
            break;
    }
    if (!started)
        return Refuse(refusal, 1, "a BDF font starts with STARTFONT");
    if (bitmapRowsLeft > 0 || glyph != nullptr)
        return Refuse(refusal, number,
                      "the file ends inside glyph " + (glyph ? Printable(glyph->Name) : std::string()));
    if (!ended)
        return Refuse(refusal, number, "the file ends without ENDFONT");
    return true;
}

bool ImportBdf(const BdfFont& font, const GlyphTable& base, bool clip, BdfImport& import, std::string& message)
{
    Mapping mapping = MappingOf(font);
    if (mapping == Mapping::Unknown) {
        message = "the BDF's character set \"" + Printable(font.Registry) + "-" + Printable(font.Encoding) +
                  "\" is not one that nltool knows: ISO10646-1, ISO8859-1 or " + CalcCharsetRegistry + "-" +
                  CalcCharsetEncoding;
        return false;
    }
    // The calculator's baseline: under row 7, or under row 8 for a font that has no descent.
    const int ascent = font.Descent == 0 && font.Ascent >= 8 ? 8 : CellAscent;
    import.Glyphs = base;
    std::fill(std::begin(import.Covered), std::end(import.Covered), false);
    std::fill(std::begin(import.Cut), std::end(import.Cut), false);
    for (const BdfGlyph& glyph : font.Glyphs) {
        int code = glyph.Encoding < 0               ? NoCalcCode
                   : mapping == Mapping::Calculator ? (glyph.Encoding < GlyphCount ? glyph.Encoding : NoCalcCode)
                                                    : CodeOfUnicode(glyph.Encoding);
        if (code == NoCalcCode)
            continue;
        uint8_t rows[GlyphRows] = {};
        import.Cut[code] = false;
        // Padding bits count as pixels, for bits 6 and 7, in the calculator's registry and in a
        // glyph that fills the cell's width exactly, as nltool writes them.
        const bool padded = mapping == Mapping::Calculator || (glyph.Width == GlyphWidth && glyph.XOffset == 0);
        const int columns = padded ? PaddedWidth : GlyphWidth;
        const int width = padded ? static_cast<int>(8 * ((glyph.Width + 7) / 8)) : glyph.Width;
        // Only the pixels set are placed: row after row from the top, left to right in each.
        const size_t rowBytes = RowBytes(glyph.Width);
        const std::span<const uint8_t> bitmap = GlyphBitmap(font, glyph);
        for (int y = 0; y < glyph.Height; ++y) {
            const int row = ascent - (glyph.YOffset + glyph.Height) + y;
            for (int left = 0; left < width; left += 8) {
                // The byte's pixels within the width, bit 7 the leftmost, taken from the left.
                const int inByte = std::min(8, width - left);
                unsigned pixels = bitmap[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(left / 8)] &
                                  (0xFF00u >> inByte & 0xFFu);
                while (pixels != 0) {
                    const int bit = 31 - std::countl_zero(pixels);
                    pixels ^= 1u << bit;
                    const int column = glyph.XOffset + left + 7 - bit;
                    if (column >= 0 && column < columns && row >= 0 && row < GlyphRows) {
                        rows[row] = static_cast<uint8_t>(rows[row] | 1u << column);
                        continue;
                    }
                    if (clip) {
                        import.Cut[code] = true;
                        continue;
                    }
                    message = "glyph \"" + Printable(glyph.Name) + "\" (line " + std::to_string(glyph.Line) +
                              ") does not fit in the 6 x 8 cell on the calculator's baseline; use --clip to cut it";
                    return false;
                }
            }
        }
        std::copy(std::begin(rows), std::end(rows), import.Glyphs.Rows[code] + 1);
        import.Covered[code] = true;
    }
    return true;
}
