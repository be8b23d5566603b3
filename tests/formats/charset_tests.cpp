// Tests of the calculator character set: codes and Unicode both ways, UTF-8, the x-bar rule.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>

#include "formats/charset.h"

namespace {

// Test names from a case's Name field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // googletest accepts only letters, digits and underscores in these names and needs each to be
    // unique within its suite, so a Name field with a space or a repeated name stops the tests
    // from registering.
    return info.param.Name;
}

// Text is a string and not a single character because one code can need two code points: 129 gives
// x followed by U+0305.
struct CodeCase {
    const char* Name;
    uint8_t Code;          // calculator code
    std::u32string Text;   // its Unicode text, empty for none
};
// googletest finds this overload by the type of its argument and uses it wherever it prints a
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const CodeCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CodeToUnicode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeToUnicode, GivesTheCharacterOfTheCode)
{
    EXPECT_EQ(CalcCodeToUnicode(GetParam().Code), GetParam().Text);
}

// The cases sit on the edges of the ranges: 30 is the last code without text and 31 the first with
// one, 126 to 128 go from ASCII into the calculator's own symbols, and from 160 on the code equals
// the code point, as 233 and U+00E9 show.
INSTANTIATE_TEST_SUITE_P(Codes, CodeToUnicode,
                         ::testing::Values(CodeCase{"Nul", 0, U""}, CodeCase{"LineEndByte", 10, U""},
                                           CodeCase{"MarkByte", 11, U""}, CodeCase{"Code30", 30, U""},
                                           CodeCase{"Ellipsis", 31, U"\u2026"}, CodeCase{"Space", 32, U" "},
                                           CodeCase{"Tilde", 126, U"~"}, CodeCase{"Shade", 127, U"\u2592"},
                                           CodeCase{"Angle", 128, U"\u2220"}, CodeCase{"XBar", 129, U"x\u0305"},
                                           CodeCase{"Nabla", 130, U"\u2207"}, CodeCase{"Sigma", 133, U"\u03A3"},
                                           CodeCase{"Pi", 135, U"\u03C0"}, CodeCase{"RightArrow", 141, U"\u2192"},
                                           CodeCase{"Infinity", 159, U"\u221E"},
                                           CodeCase{"NoBreakSpace", 160, U"\u00A0"}, CodeCase{"EAcute", 233, U"\u00E9"},
                                           CodeCase{"YDiaeresis", 255, U"\u00FF"}),
                         CaseName<CodeCase>);

// Code is an int and not a byte because 0 to 255 are codes in their own right, which leaves
// NoCalcCode to lie outside them.
struct PointCase {
    const char* Name;
    char32_t Point;   // one Unicode character
    int Code;         // its calculator code, NoCalcCode for none
};
void PrintTo(const PointCase& c, std::ostream* out)
{
    *out << c.Name;
}

class UnicodeToCode : public ::testing::TestWithParam<PointCase> {};

TEST_P(UnicodeToCode, GivesTheCodeOrNone)
{
    EXPECT_EQ(CalcCodeFromUnicode(GetParam().Point), GetParam().Code);
}

// A code point equals its code only from 32 to 126 and from 160 to 255. Between and below these
// the numbers must not be passed through: 0x1F gives none although code 31 exists, since that code
// belongs to U+2026, and 0x7F gives none because code 127 belongs to U+2592.
INSTANTIATE_TEST_SUITE_P(
    Characters, UnicodeToCode,
    ::testing::Values(
        PointCase{"Nul", 0, NoCalcCode}, PointCase{"LineFeed", 0x0A, NoCalcCode}, PointCase{"Tab", 0x09, NoCalcCode},
        PointCase{"Unit31", 0x1F, NoCalcCode}, PointCase{"Space", ' ', 32}, PointCase{"X", 'x', 120},
        PointCase{"Tilde", '~', 126}, PointCase{"Delete", 0x7F, NoCalcCode}, PointCase{"C1First", 0x80, NoCalcCode},
        PointCase{"C1Last", 0x9F, NoCalcCode}, PointCase{"NoBreakSpace", 0xA0, 160}, PointCase{"EAcute", 0xE9, 233},
        PointCase{"YDiaeresis", 0xFF, 255}, PointCase{"AMacron", 0x100, NoCalcCode}, PointCase{"Ellipsis", 0x2026, 31},
        PointCase{"Shade", 0x2592, 127}, PointCase{"Angle", 0x2220, 128}, PointCase{"LoneOverline", 0x0305, NoCalcCode},
        PointCase{"LoneMacron", 0x0304, NoCalcCode}, PointCase{"Nabla", 0x2207, 130}, PointCase{"Sigma", 0x03A3, 133},
        PointCase{"Triangle", 0x25B6, 134}, PointCase{"Pi", 0x03C0, 135}, PointCase{"LessOrEqual", 0x2264, 137},
        PointCase{"Alpha", 0x03B1, 140}, PointCase{"UpArrow", 0x2191, 144}, PointCase{"Omega", 0x03C9, 154},
        PointCase{"Delta", 0x0394, 155}, PointCase{"RightArrow", 0x2192, 141}, PointCase{"Square", 0x25A0, 158},
        PointCase{"Infinity", 0x221E, 159}, PointCase{"Euro", 0x20AC, NoCalcCode},
        PointCase{"Emoji", 0x1F600, NoCalcCode}, PointCase{"Replacement", 0xFFFD, NoCalcCode}),
    CaseName<PointCase>);

// Every code with a character reads back from its own UTF-8 as exactly that code, and no two
// codes share a character: the text format and the keyboard depend on both.
TEST(Charset, EveryCodeRoundTripsThroughItsUtf8)
{
    // The counter is an int since a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        std::string utf8 = CalcCodeToUtf8(static_cast<uint8_t>(code));
        // The codes 0 to 30 have no UTF-8 text, so there is nothing to read back and the rest of
        // the round is skipped.
        if (code < 31) {
            EXPECT_EQ(utf8, "");
            continue;
        }
        // Reading goes through TextToCalcCodes and not CalcCodeFromUnicode because only the former
        // sees two code points together, which code 129 needs.
        std::vector<TextChar> back = TextToCalcCodes(utf8);
        // This must stop the test on failure, as back[0] below does not exist in an empty vector.
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].Codes, std::string(1, static_cast<char>(code)));
        // The one character must cover the whole text. For code 129 that is 3 bytes: one for x and
        // two for U+0305.
        EXPECT_EQ(back[0].Source.Length, utf8.size());
    }
}

// Counts, for each code, how many code points lead to it. A count of 2 would mean two characters
// that read as the same code, so that writing the code back could not restore both.
TEST(Charset, EachCodeComesFromOneCodePointAtMost)
{
    std::vector<int> hits(256, 0);
    // The scan takes in the first three planes of Unicode, U+0000 to U+2FFFF, surrogates included,
    // since CalcCodeFromUnicode takes a plain number.
    for (char32_t point = 0; point < 0x30000; ++point)
        if (int code = CalcCodeFromUnicode(point); code != NoCalcCode)
            ++hits[static_cast<size_t>(code)];
    for (int code = 0; code < 256; ++code) {
        // x-bar needs two code points; the codes 0 to 30 come from U+E000 plus the code.
        int expected = code != CalcXBar ? 1 : 0;
        EXPECT_EQ(hits[static_cast<size_t>(code)], expected) << "code " << code;
    }
}

struct Utf8Case {
    const char* Name;
    std::string Bytes;                    // the input
    std::vector<char32_t> Points;         // decoded characters, ReplacementChar for invalid bytes
    std::vector<size_t> InvalidOffsets;   // where the invalid bytes are
};
void PrintTo(const Utf8Case& c, std::ostream* out)
{
    *out << c.Name;
}

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

// Checks two things at once: that the decoded characters lie end to end over the input, and that
// each byte which is not part of a valid sequence comes out as a character of its own, so decoding
// picks up again at the very next byte.
TEST_P(Utf8Decoding, ReportsEachInvalidByteWhereItIs)
{
    std::vector<char32_t> points;
    std::vector<size_t> invalid;
    // Offset at which the next character has to start. For "a\xE2\x86" it goes 0, 1, 2, 3, as both
    // bytes of the cut sequence count singly.
    size_t next = 0;
    for (const Utf8Char& c : DecodeUtf8(GetParam().Bytes)) {
        EXPECT_EQ(c.Offset, next) << "characters cover the bytes in order";
        next = c.Offset + c.Length;
        points.push_back(c.Point);
        // Valid is asked and not the code point, because U+FFFD can also stand in the text as a
        // properly encoded character.
        if (!c.Valid) {
            EXPECT_EQ(c.Point, ReplacementChar);
            EXPECT_EQ(c.Length, 1u);
            invalid.push_back(c.Offset);
        }
    }
    // The checks in the loop see only the characters that were returned. This one notices a
    // decoder that stops before the end of the input, and it holds for empty input too, where the
    // loop does not run.
    EXPECT_EQ(next, GetParam().Bytes.size());
    EXPECT_EQ(points, GetParam().Points);
    EXPECT_EQ(invalid, GetParam().InvalidOffsets);
}

constexpr char32_t Bad = ReplacementChar;
// Some literals are split in two, as "a\x80" "b", because a \x escape takes in every hex digit
// that follows and \x80b would be read as one number. The refused sequences would give forbidden
// values if their bits were simply joined: C0 AF is an overlong form of 0x2F, ED A0 80 gives the
// surrogate 0xD800, and F4 90 80 80 gives 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(Utf8Case{"Empty", "", {}, {}}, Utf8Case{"Ascii", "a~", {'a', '~'}, {}},
                      Utf8Case{"TwoBytes", "\xC3\xA9", {0xE9}, {}},
                      Utf8Case{"ThreeBytes", "\xE2\x86\x92", {0x2192}, {}},
                      Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", {0x1F600}, {}},
                      Utf8Case{"LargestScalar", "\xF4\x8F\xBF\xBF", {0x10FFFF}, {}},
                      Utf8Case{"StrayContinuation",
                               "a\x80"
                               "b",
                               {'a', Bad, 'b'},
                               {1}},
                      Utf8Case{"CutAtTheEnd", "a\xE2\x86", {'a', Bad, Bad}, {1, 2}},
                      Utf8Case{"CutByAscii", "\xE2\x86z", {Bad, Bad, 'z'}, {0, 1}},
                      Utf8Case{"OverlongTwoBytes", "\xC0\xAF", {Bad, Bad}, {0, 1}},
                      Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", {Bad, Bad, Bad}, {0, 1, 2}},
                      Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", {Bad, Bad, Bad, Bad}, {0, 1, 2, 3}},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", {Bad, Bad, Bad}, {0, 1, 2}},
                      Utf8Case{"PastTheLastScalar", "\xF4\x90\x80\x80", {Bad, Bad, Bad, Bad}, {0, 1, 2, 3}},
                      Utf8Case{"LeadF8",
                               "\xF8"
                               "a",
                               {Bad, 'a'},
                               {0}},
                      Utf8Case{"ByteFF", "\xFF", {Bad}, {0}},
                      Utf8Case{"Latin1NotUtf8", "caf\xE9", {'c', 'a', 'f', Bad}, {3}}),
    CaseName<Utf8Case>);

// Takes the first and last code point of each encoded length, from 1 byte up to 0x7F to 4 bytes
// from 0x10000. The decoder refuses overlong forms, as the cases above check, so reading back as
// one valid character also shows that EncodeUtf8 chose the shortest form.
TEST(Charset, EncodeUtf8AtEachLengthBoundary)
{
    for (char32_t point : {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        // The trace is decimal: a failure at 0x10000 is reported as 65536.
        SCOPED_TRACE(std::to_string(point));
        std::string utf8 = EncodeUtf8(point);
        std::vector<Utf8Char> back = DecodeUtf8(utf8);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(back[0].Valid);
        EXPECT_EQ(back[0].Point, point);
        EXPECT_EQ(back[0].Length, utf8.size());
    }
}

// Codes has an entry for each character of the text, not for each code. A character without a code
// keeps its empty entry, so Codes and Starts stay in step.
struct TextCase {
    const char* Name;
    std::string Utf8;                 // typed or read text
    std::vector<std::string> Codes;   // one entry per character, empty for none
    std::vector<size_t> Starts;       // byte offset of each character
};
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.Name;
}

class TextToCodes : public ::testing::TestWithParam<TextCase> {};

// Compares the two lists separately, so that a right code found at a wrong place fails as well.
// The offsets count bytes of the UTF-8 text, not characters.
TEST_P(TextToCodes, OneCodePerCharacterWithTheXBarRule)
{
    std::vector<std::string> codes;
    std::vector<size_t> starts;
    for (const TextChar& c : TextToCalcCodes(GetParam().Utf8)) {
        codes.push_back(c.Codes);
        starts.push_back(c.Source.Offset);
    }
    EXPECT_EQ(codes, GetParam().Codes);
    EXPECT_EQ(starts, GetParam().Starts);
}

const std::string None;
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToCodes,
    ::testing::Values(TextCase{"Plain", "ab", {"a", "b"}, {0, 1}}, TextCase{"XOverline", "x\u0305", {"\x81"}, {0}},
                      TextCase{"XMacron", "x\u0304", {"\x81"}, {0}},
                      TextCase{"XBarBetweenLetters", "ax\u0305b", {"a", "\x81", "b"}, {0, 1, 4}},
                      TextCase{"CapitalXKeepsItsMark", "X\u0305", {"X", None}, {0, 1}},
                      TextCase{"LoneOverline", "\u0305a", {None, "a"}, {0, 2}},
                      TextCase{"SecondXTakesTheMark", "xx\u0305", {"x", "\x81"}, {0, 1}},
                      TextCase{"DoubleOverline", "x\u0305\u0305", {"\x81", None}, {0, 3}},
                      TextCase{"XBeforeInvalidByte", "x\xCC", {"x", None}, {0, 1}},
                      TextCase{"XAtTheEnd", "ax", {"a", "x"}, {0, 1}},
                      TextCase{"Symbols", "\u03C0\u2192\u00E9", {"\x87", "\x8D", "\xE9"}, {0, 2, 5}},
                      TextCase{"NoCode", "\u20AC\t\n", {None, None, None}, {0, 3, 4}},
                      TextCase{"TypographicApostrophe", "l\u2019\u00E9", {"l", "'", "\xE9"}, {0, 1, 4}},
                      TextCase{"LigatureIsTwoCodes", "c\u0153ur", {"c", "oe", "u", "r"}, {0, 1, 3, 4}},
                      TextCase{"GreekLookAlikes", "\u03B2\u03BC\u2211", {"\xDF", "\xB5", "\x85"}, {0, 2, 4}},
                      TextCase{"FrenchSpacing",
                               "\u00AB\u202FOui\u202F\u00BB",
                               {"\xAB", "\xA0", "O", "u", "i", "\xA0", "\xBB"},
                               {0, 2, 5, 6, 7, 8, 11}},
                      TextCase{"InvalidByteIsNoTransliteration", "\xE2\x80", {None, None}, {0, 1}}),
    CaseName<TextCase>);

TEST(Charset, TypedTextLeavesOutWhatHasNoCode)
{
    // The euro sign, the invalid byte 0xFF and the line feed vanish without a placeholder, while x
    // and its macron join into 0x81.
    EXPECT_EQ(CalcCodesOfText("a\u20ACx\u0304\xFF\u03A3\n"), std::string("a\x81\x85"));
    EXPECT_EQ(CalcCodesOfText("l\u2019\u00E9cole \u2014 \u0152uvre\U0001F600"), "l'\xE9"
                                                                                "cole - OEuvre");
    EXPECT_EQ(CalcCodesOfText(""), "");
}

// The table is in the order of its characters (it is searched by halves), takes only characters
// without a code of their own, and gives codes that each have a character.
TEST(Charset, TransliterationsStandForCharactersWithoutACode)
{
    char32_t previous = 0;
    for (const Transliteration& t : Transliterations()) {
        SCOPED_TRACE("U+" + std::to_string(t.Point));
        // Strictly greater, so an entry given twice fails as well as one out of order.
        EXPECT_GT(t.Point, previous);
        previous = t.Point;
        EXPECT_EQ(CalcCodeFromUnicode(t.Point), NoCalcCode);
        // Looks up each entry through the search itself, which would miss entries if the order did
        // not hold.
        EXPECT_EQ(TransliterationOf(t.Point), t.Codes);
        ASSERT_NE(std::string(t.Codes), "");
        for (char code : std::string(t.Codes))
            EXPECT_NE(CalcCodeToUtf8(static_cast<uint8_t>(code)), "");
    }
    // Two misses: a character that has neither a code nor an entry, and the very last code point,
    // which sends the search to the upper end of the table.
    EXPECT_EQ(TransliterationOf(0x20AC), nullptr);
    EXPECT_EQ(TransliterationOf(0x10FFFF), nullptr);
}

// The README's table of close characters lists the table exactly: each code point of a row
// gives the codes of the row, and every entry of the table is in a row.
TEST(Charset, TheReadmeListsEveryTransliteration)
{
    // The macro has to expand to a string literal, since it is joined to the file name by writing
    // the two side by side.
    std::ifstream file(NLEDIT_SOURCE_DIR "/README.md");
    std::stringstream readme;
    readme << file.rdbuf();
    const std::string text = readme.str();
    const size_t start = text.find("### Characters without a code of their own");
    // Also catches a README that could not be opened: the text is then empty and the heading is
    // not found.
    ASSERT_NE(start, std::string::npos);
    // The section ends where the next line begins with #. The search starts one past the heading
    // so as not to stop at the heading itself. If no heading follows, find gives npos and substr
    // takes all that is left.
    std::istringstream lines(text.substr(start, text.find("\n#", start + 1) - start));
    std::map<char32_t, std::string> listed;
    // A code point has 4 or 5 capital hex digits after U+. The codes are decimal numbers in
    // parentheses and must close the row, directly before its last bar.
    const std::regex point("U\\+([0-9A-F]{4,5})"), codes("\\(([0-9 ]+)\\) \\|$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        // The title row and the ruling line of the table have no such parentheses at their end and
        // are passed over, as is ordinary text.
        if (line.rfind("| ", 0) != 0 || !std::regex_search(line, found, codes))
            continue;
        std::string bytes;
        std::istringstream numbers(found[1].str());
        // Reads numbers until the stream runs out: "111 101" becomes the two bytes "oe".
        for (int code; numbers >> code;)
            bytes += static_cast<char>(code);
        // One row may name several code points, and each of them gets the codes of that row.
        for (auto it = std::sregex_iterator(line.begin(), line.end(), point); it != std::sregex_iterator(); ++it)
            listed[static_cast<char32_t>(std::stoul((*it)[1].str(), nullptr, 16))] = bytes;
    }
    std::map<char32_t, std::string> table;
    for (const Transliteration& t : Transliterations())
        table[t.Point] = t.Codes;
    // Comparing whole maps fails for an entry that is only in the README as well as for one that
    // is only in the table.
    EXPECT_EQ(listed, table);
}

}   // namespace
