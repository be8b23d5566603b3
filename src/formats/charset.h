// The calculator's character set: codes to Unicode and back, the x-bar rule, the characters
// written with the codes that look like them, and UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int NoCalcCode = -1;                   // a character that the calculator has no code for
constexpr uint8_t CalcXBar = 129;                // x with an overline: "x" + U+0305 in Unicode
constexpr char32_t CombiningOverline = 0x0305;   // after "x": the calculator's x-bar
constexpr char32_t CombiningMacron = 0x0304;     // after "x": read as x-bar too, as keyboards type it
constexpr char32_t ReplacementChar = 0xFFFD;     // stands for a byte that is not valid UTF-8
constexpr char32_t CalcPrivateUse = 0xE000;      // U+E000 plus a code without a character (0 to 30) stands for it

// The Unicode text of a calculator code: one character, "x" + U+0305 for x-bar, and nothing for
// the codes 0 to 30, which have no character.
std::u32string CalcCodeToUnicode(uint8_t code);
std::string CalcCodeToUtf8(uint8_t code);

// The calculator code of one Unicode character, or NoCalcCode. x-bar takes two characters and
// comes only from TextToCalcCodes.
int CalcCodeFromUnicode(char32_t point);

// A character without a code of its own that is written with the codes closest to it.
struct Transliteration {
    char32_t Point;      // the character
    const char* Codes;   // the calculator codes that stand for it, in order
};
// The table, in the order of the characters: typographic quotes, dashes and spaces, ligatures,
// and the Greek and mathematical characters that look like a calculator code.
std::span<const Transliteration> Transliterations();
// The codes that stand for a character without a code of its own ("'" for U+2019), or nullptr.
const char* TransliterationOf(char32_t point);

// One character of UTF-8 text.
struct Utf8Char {
    char32_t Point;   // the code point, ReplacementChar for an invalid byte
    size_t Offset;    // where its bytes start in the text
    size_t Length;    // how many bytes it takes (1 for an invalid byte)
    bool Valid;       // false: a byte that starts no well-formed sequence
};

// Splits UTF-8 into characters. Each byte that is not part of a well-formed sequence (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a value past U+10FFFF) is one
// invalid character of its own, so decoding goes on after it.
std::vector<Utf8Char> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t point);

// One character of text as calculator codes.
struct TextChar {
    Utf8Char Source;     // the text it came from; for x-bar the "x", with Length covering both
    std::string Codes;   // its code, or those of its transliteration; empty when it has none or is invalid UTF-8
};

// Turns UTF-8 text into calculator codes, one entry per character: its own code, else the codes
// of its transliteration. "x" followed by U+0305 or U+0304 is x-bar (129); a combining mark after
// anything else has no code.
std::vector<TextChar> TextToCalcCodes(std::string_view utf8);

// One character of text as TextToCalcCodes takes it, its codes kept where they are: for readers
// that take text a line at a time into room they use again.
struct CalcChar {
    Utf8Char Source;                  // as in TextChar
    int Code;                         // its own code (x-bar's for x-bar), or NoCalcCode
    const char* Close;                // without a code, the codes of its transliteration, or nullptr
    std::string_view Codes() const;   // TextChar's Codes: the code, else the transliteration's, else none
};
// The characters of the text, as TextToCalcCodes gives them, into chars (emptied first).
void TextToCalcChars(std::string_view utf8, std::vector<CalcChar>& chars);

// The codes of the characters in the text, those without any left out (typed and pasted text).
std::string CalcCodesOfText(std::string_view utf8);
