// The calculator's character set: codes to Unicode and back, the x-bar rule, the characters
// written with the codes that look like them, and UTF-8.
#include "formats/charset.h"

#include <algorithm>
#include <utility>

namespace {

// Code points of the calculator codes 128 to 159, in code order; 129 (x-bar) has none of its own.
// Eight codes a row.
// clang-format off
constexpr char32_t HighCodePoints[32] = {
    0x2220, 0x0000, 0x2207, 0x221A, 0x222B, 0x03A3, 0x25B6, 0x03C0,
    0x2202, 0x2264, 0x2265, 0x2260, 0x03B1, 0x2192, 0x2190, 0x2193,
    0x2191, 0x03B3, 0x03B4, 0x03B5, 0x03B7, 0x03B8, 0x03BB, 0x03C1,
    0x03C3, 0x03C4, 0x03C9, 0x0394, 0x03A0, 0x03A9, 0x25A0, 0x221E,
};
// clang-format on
constexpr char32_t Ellipsis = 0x2026;      // code 31
constexpr char32_t MediumShade = 0x2592;   // code 127

// Typographic characters and look-alikes, in the order of their code points. Each goes to the
// code that a reader would take it for, one character for one code where the calculator has one
// that close, so that a line keeps its length.
// clang-format off
constexpr Transliteration TransliterationTable[] = {
    {0x0152, "OE"},       // Œ latin capital ligature oe
    {0x0153, "oe"},       // œ latin small ligature oe
    {0x0178, "Y"},        // Ÿ latin capital letter y with diaeresis
    {0x02BC, "'"},        // ʼ modifier letter apostrophe
    {0x03B2, "\xDF"},     // β greek small letter beta: ß
    {0x03BC, "\xB5"},     // μ greek small letter mu: µ, the micro sign
    {0x2000, " "},        // en quad
    {0x2001, " "},        // em quad
    {0x2002, " "},        // en space
    {0x2003, " "},        // em space
    {0x2004, " "},        // three-per-em space
    {0x2005, " "},        // four-per-em space
    {0x2006, " "},        // six-per-em space
    {0x2007, "\xA0"},     // figure space, which does not break: the no-break space
    {0x2008, " "},        // punctuation space
    {0x2009, " "},        // thin space
    {0x200A, " "},        // hair space
    {0x2010, "-"},        // ‐ hyphen
    {0x2011, "-"},        // ‑ non-breaking hyphen
    {0x2012, "-"},        // ‒ figure dash
    {0x2013, "-"},        // – en dash
    {0x2014, "-"},        // — em dash
    {0x2015, "-"},        // ― horizontal bar
    {0x2018, "'"},        // ‘ left single quotation mark
    {0x2019, "'"},        // ’ right single quotation mark, the typographic apostrophe
    {0x201A, "'"},        // ‚ single low-9 quotation mark
    {0x201B, "'"},        // ‛ single high-reversed-9 quotation mark
    {0x201C, "\""},       // “ left double quotation mark
    {0x201D, "\""},       // ” right double quotation mark
    {0x201E, "\""},       // „ double low-9 quotation mark
    {0x201F, "\""},       // ‟ double high-reversed-9 quotation mark
    {0x2022, "\xB7"},     // • bullet: ·
    {0x202F, "\xA0"},     // narrow no-break space (French: before ; : ! ?): the no-break space
    {0x2032, "'"},        // ′ prime
    {0x2033, "\""},       // ″ double prime
    {0x2039, "<"},        // ‹ single left-pointing angle quotation mark
    {0x203A, ">"},        // › single right-pointing angle quotation mark
    {0x2126, "\x9D"},     // Ω ohm sign: Ω
    {0x2206, "\x9B"},     // ∆ increment: Δ
    {0x220F, "\x9C"},     // ∏ n-ary product: Π
    {0x2211, "\x85"},     // ∑ n-ary summation: Σ
    {0x2212, "-"},        // − minus sign
    {0x2219, "\xB7"},     // ∙ bullet operator: ·
    {0x22C5, "\xB7"},     // ⋅ dot operator: ·
    {0x25BA, "\x86"},     // ► black right-pointing pointer: ▶
    {0x2A7D, "\x89"},     // ⩽ less-than or slanted equal to: ≤
    {0x2A7E, "\x8A"},     // ⩾ greater-than or slanted equal to: ≥
    {0xFB00, "ff"},       // ﬀ latin small ligature ff
    {0xFB01, "fi"},       // ﬁ latin small ligature fi
    {0xFB02, "fl"},       // ﬂ latin small ligature fl
    {0xFB03, "ffi"},      // ﬃ latin small ligature ffi
    {0xFB04, "ffl"},      // ﬄ latin small ligature ffl
};
// clang-format on

// The first code point that a sequence of this length may encode (shorter forms are overlong).
constexpr char32_t SmallestOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};

// Length of the sequence that this lead byte starts, 0 for a byte that starts none.
size_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Decodes the sequence at the start of the text, or gives an invalid one-byte character.
Utf8Char DecodeOne(std::string_view text, size_t offset)
{
    Utf8Char invalid{ReplacementChar, offset, 1, false};
    uint8_t lead = static_cast<uint8_t>(text[offset]);
    size_t length = SequenceLength(lead);
    if (length == 0 || text.size() - offset < length)
        return invalid;
    char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        uint8_t next = static_cast<uint8_t>(text[offset + k]);
        if ((next & 0xC0) != 0x80)
            return invalid;
        point = (point << 6) | (next & 0x3Fu);
    }
    if (point < SmallestOfLength[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return invalid;
    return Utf8Char{point, offset, length, true};
}

}   // namespace

std::u32string CalcCodeToUnicode(uint8_t code)
{
    if (code == CalcXBar)
        return std::u32string{U'x', CombiningOverline};
    if (code >= 128 && code <= 159)
        return std::u32string(1, HighCodePoints[code - 128]);
    if (code == 31)
        return std::u32string(1, Ellipsis);
    if (code == 127)
        return std::u32string(1, MediumShade);
    if (code < 31)
        return {};
    return std::u32string(1, char32_t{code});   // ASCII 32-126 and ISO 8859-1 160-255
}

std::string CalcCodeToUtf8(uint8_t code)
{
    std::string utf8;
    for (char32_t point : CalcCodeToUnicode(code))
        utf8 += EncodeUtf8(point);
    return utf8;
}

int CalcCodeFromUnicode(char32_t point)
{
    if ((point >= 32 && point <= 126) || (point >= 0xA0 && point <= 0xFF))
        return static_cast<int>(point);
    if (point == Ellipsis)
        return 31;
    // The editor's copies write a code without a character (0 to 30) as U+E000 plus the code.
    if (point >= CalcPrivateUse && point < CalcPrivateUse + 31)
        return static_cast<int>(point - CalcPrivateUse);
    if (point == MediumShade)
        return 127;
    for (int i = 0; i < 32; ++i)
        if (HighCodePoints[i] != 0 && HighCodePoints[i] == point)
            return 128 + i;
    return NoCalcCode;
}

std::span<const Transliteration> Transliterations()
{
    return TransliterationTable;
}

const char* TransliterationOf(char32_t point)
{
    auto found = std::lower_bound(std::begin(TransliterationTable), std::end(TransliterationTable), point,
                                  [](const Transliteration& t, char32_t p) { return t.Point < p; });
    return found != std::end(TransliterationTable) && found->Point == point ? found->Codes : nullptr;
}

std::vector<Utf8Char> DecodeUtf8(std::string_view text)
{
    std::vector<Utf8Char> chars;
    chars.reserve(text.size());
    for (size_t offset = 0; offset < text.size();) {
        chars.push_back(DecodeOne(text, offset));
        offset += chars.back().Length;
    }
    return chars;
}

std::string EncodeUtf8(char32_t point)
{
    auto byte = [](char32_t bits) { return static_cast<char>(static_cast<uint8_t>(bits)); };
    if (point < 0x80)
        return std::string(1, byte(point));
    if (point < 0x800)
        return {byte(0xC0 | (point >> 6)), byte(0x80 | (point & 0x3F))};
    if (point < 0x10000)
        return {byte(0xE0 | (point >> 12)), byte(0x80 | ((point >> 6) & 0x3F)), byte(0x80 | (point & 0x3F))};
    return {byte(0xF0 | (point >> 18)), byte(0x80 | ((point >> 12) & 0x3F)), byte(0x80 | ((point >> 6) & 0x3F)),
            byte(0x80 | (point & 0x3F))};
}

void TextToCalcChars(std::string_view utf8, std::vector<CalcChar>& chars)
{
    // The characters are decoded as they are taken, the one after an x only to see whether it is
    // the overline that makes x-bar.
    chars.clear();
    chars.reserve(utf8.size());
    for (size_t offset = 0; offset < utf8.size();) {
        Utf8Char source = DecodeOne(utf8, offset);
        offset += source.Length;
        if (source.Point == U'x' && offset < utf8.size()) {
            const Utf8Char next = DecodeOne(utf8, offset);
            if (next.Point == CombiningOverline || next.Point == CombiningMacron) {
                source.Length += next.Length;
                offset += next.Length;
                chars.push_back(CalcChar{source, CalcXBar, nullptr});
                continue;
            }
        }
        const int code = source.Valid ? CalcCodeFromUnicode(source.Point) : NoCalcCode;
        chars.push_back(
            CalcChar{source, code, code == NoCalcCode && source.Valid ? TransliterationOf(source.Point) : nullptr});
    }
}

std::string_view CalcChar::Codes() const
{
    // Every code, each standing for itself, so that a code is a view like a transliteration's.
    static constexpr struct AllCodes {
        char Of[256];   // [code]: the code's byte
        constexpr AllCodes() : Of{}
        {
            for (int code = 0; code < 256; ++code)
                Of[code] = static_cast<char>(static_cast<uint8_t>(code));
        }
    } Codes;
    if (Code != NoCalcCode)
        return std::string_view(&Codes.Of[Code], 1);
    return Close != nullptr ? std::string_view(Close) : std::string_view();
}

std::vector<TextChar> TextToCalcCodes(std::string_view utf8)
{
    std::vector<CalcChar> chars;
    TextToCalcChars(utf8, chars);
    std::vector<TextChar> codes;
    codes.reserve(chars.size());
    for (const CalcChar& c : chars)
        codes.push_back(TextChar{c.Source, std::string(c.Codes())});
    return codes;
}

std::string CalcCodesOfText(std::string_view utf8)
{
    std::string codes;
    for (const TextChar& c : TextToCalcCodes(utf8))
        codes += c.Codes;
    return codes;
}
