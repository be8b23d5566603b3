// Tests of the document text format: writing, reading, escapes, wrapping and each refusal.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "formats/document_text.h"
#include "support/text_lines.h"

namespace {

// Reads text that has to be accepted. A refusal marks the test as failed with its place and
// message, but the caller still gets the document and goes on, because ASSERT cannot be used in a
// function that returns a value.
DocumentBuffer Read(const std::string& text, bool wrap = false, TextEscapes escapes = TextEscapes::Standard)
{
    DocumentBuffer document;
    TextRefusal refusal{};
    DocumentTextOptions options;
    options.Wrap = wrap;
    options.Escapes = escapes;
    EXPECT_TRUE(DocumentFromText(text, options, document, refusal))
        << refusal.Line << ":" << refusal.Column << ": " << refusal.Message;
    return document;
}

std::string Write(const DocumentBuffer& document, TextEscapes escapes = TextEscapes::Standard)
{
    std::string text;
    TextRefusal refusal{};
    EXPECT_TRUE(DocumentToText(document, DocumentTextOptions{escapes, false}, text, refusal))
        << refusal.Line << ":" << refusal.Column << ": " << refusal.Message;
    return text;
}

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

// The three texts belong to the same document, one for each value of TextEscapes.
struct WriteCase {
    const char* Name;
    std::vector<TextLine> Lines;   // the document
    std::string Text;              // its text
    std::string HpText;            // its text with --hp
    std::string PlainText;         // its plain text, without attributes or escapes
};
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DocumentToTextTest : public ::testing::TestWithParam<WriteCase> {};

// Writes one document in each of the three forms and reads every text back with the escapes it was
// written with. Mixing them would not work: plain \pi stays three characters, while the same text
// read with Hp becomes code 135.
TEST_P(DocumentToTextTest, WritesAndReadsBack)
{
    DocumentBuffer document = MakeDocument(GetParam().Lines);
    EXPECT_EQ(Write(document), GetParam().Text);
    EXPECT_EQ(Write(document, TextEscapes::Hp), GetParam().HpText);
    EXPECT_EQ(Write(document, TextEscapes::None), GetParam().PlainText);
    const std::pair<TextEscapes, std::string> texts[] = {{TextEscapes::Standard, GetParam().Text},
                                                         {TextEscapes::Hp, GetParam().HpText},
                                                         {TextEscapes::None, GetParam().PlainText}};
    for (const auto& [escapes, text] : texts) {
        SCOPED_TRACE(text);
        DocumentBuffer back = Read(text, false, escapes);
        for (size_t l = 0; l < GetParam().Lines.size(); ++l) {
            // Lines of a document count from 1, those of the case from 0.
            int16_t line = static_cast<int16_t>(l + 1);
            const TextLine& want = GetParam().Lines[l];
            // Blanks at the end of a line are not written, so they are cut from the expected
            // codes: "  ab  " has its last other character at index 3 and keeps 4. For a line of
            // blanks only, find_last_not_of gives npos, npos + 1 wraps to 0, and nothing is kept.
            EXPECT_EQ(LineCodes(back, line), want.Codes.substr(0, want.Codes.find_last_not_of(' ') + 1));
            if (escapes == TextEscapes::None) {
                // Plain text has nowhere to put attributes, so they are lost on the way and every
                // line comes back without them.
                EXPECT_FALSE(back.Bold[line] || back.Underline[line] || back.Inverse[line]);
            } else if (want.Codes.find_first_not_of(' ') != std::string::npos) {
                // Compared only for lines with text, since a blank line is written without its
                // attributes: the bold empty line between a and b becomes a bare line end.
                EXPECT_EQ(back.Bold[line] != 0, want.Bold);
                EXPECT_EQ(back.Underline[line] != 0, want.Underline);
                EXPECT_EQ(back.Inverse[line] != 0, want.Inverse);
            }
        }
    }
}

// The Hp form keeps to ASCII: code 135 is written \pi, and codes such as 233, 31 and 127 as \233,
// \031 and \127. The standard form writes the characters themselves and doubles a backslash, so
// that it is not taken for an escape when read; plain text leaves the backslash single.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentToTextTest,
    ::testing::Values(
        WriteCase{"Empty", {}, "", "", ""},
        WriteCase{"AllBlankLinesWithFlags", {{"   ", true, true, true}, {""}}, "", "", ""},
        WriteCase{"TrailingBlanksLeftOut", {{"  ab  "}}, "  ab\n", "  ab\n", "  ab\n"},
        WriteCase{"AttributesInFixedOrder", {{"x", true, true, true}}, "\\B\\U\\Ix\n", "\\B\\U\\Ix\n", "x\n"},
        WriteCase{"BlankLineInsideKeepsNoFlags",
                  {{"a"}, {"", true}, {"b", false, true}},
                  "a\n\n\\Ub\n",
                  "a\n\n\\Ub\n",
                  "a\n\nb\n"},
        WriteCase{"BackslashDoubled", {{"\\B\\pi\\"}}, "\\\\B\\\\pi\\\\\n", "\\\\B\\\\pi\\\\\n", "\\B\\pi\\\n"},
        WriteCase{"PlainKeepsWhatLooksLikeAnEscape",
                  {{"\\Bonjour \\Gamma C:\\pictures\\oops \\065"}},
                  "\\\\Bonjour \\\\Gamma C:\\\\pictures\\\\oops \\\\065\n",
                  "\\\\Bonjour \\\\Gamma C:\\\\pictures\\\\oops \\\\065\n",
                  "\\Bonjour \\Gamma C:\\pictures\\oops \\065\n"},
        WriteCase{"XBarAfterX", {{"x\x81x"}}, "xx\u0305x\n", "x\\x-x\n", "xx\u0305x\n"},
        WriteCase{"Symbols",
                  {{"\x85\x87\x8D\xE9\x1F\x7F\xAB"}},
                  "\u03A3\u03C0\u2192\u00E9\u2026\u2592\u00AB\n",
                  "\\GS\\pi\\->\\233\\031\\127\\<<\n",
                  "\u03A3\u03C0\u2192\u00E9\u2026\u2592\u00AB\n"},
        WriteCase{"FullLine",
                  {{std::string(44, 'w')}},
                  std::string(44, 'w') + "\n",
                  std::string(44, 'w') + "\n",
                  std::string(44, 'w') + "\n"}),
    CaseName<WriteCase>);

// Every code survives both forms of text, whatever its neighbours.
TEST(DocumentText, EveryCodeRoundTripsInBothForms)
{
    std::vector<TextLine> lines;
    // Forty codes to a line stay below the 44 that a line holds. This makes seven lines, the last
    // with the 16 codes from 240 to 255.
    for (int code = 0; code < 256; code += 40) {
        std::string codes;
        for (int c = code; c < code + 40 && c < 256; ++c)
            codes += static_cast<char>(c == 10 || c == 11 ? 'x' : c);   // 10 and 11 have tests of their own
        lines.push_back({codes});
    }
    DocumentBuffer document = MakeDocument(lines);
    for (bool hp : {false, true}) {
        SCOPED_TRACE(hp ? "hp" : "utf-8");
        const TextEscapes escapes = hp ? TextEscapes::Hp : TextEscapes::Standard;
        std::string text = Write(document, escapes);
        if (hp) {
            // The cast matters where char is signed: a byte such as 0xC3 would be negative there
            // and pass as less than 128.
            for (char c : text)
                ASSERT_LT(static_cast<unsigned char>(c), 128u);
        }
        DocumentBuffer back = Read(text, false, escapes);
        for (size_t l = 0; l < lines.size(); ++l)
            EXPECT_EQ(LineCodes(back, static_cast<int16_t>(l + 1)),
                      lines[l].Codes.substr(0, lines[l].Codes.find_last_not_of(' ') + 1));
    }
}

// Lines gives the codes exactly as they must stand in the document; unlike in the writing test, no
// trailing blanks are cut before comparing.
struct ReadCase {
    const char* Name;
    std::string Text;                              // input
    std::vector<TextLine> Lines;                   // the document it gives
    TextEscapes Escapes = TextEscapes::Standard;   // the escapes it is read with
};
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DocumentFromTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DocumentFromTextTest, Reads)
{
    DocumentBuffer document = Read(GetParam().Text, false, GetParam().Escapes);
    // Goes two lines past the expected ones, but not past MaxLines, to see that the text left
    // nothing behind them.
    for (size_t l = 0; l < GetParam().Lines.size() + 2 && l < static_cast<size_t>(MaxLines); ++l) {
        int16_t line = static_cast<int16_t>(l + 1);
        SCOPED_TRACE("line " + std::to_string(line));
        // Past the end of the case an empty line without attributes is expected.
        TextLine want = l < GetParam().Lines.size() ? GetParam().Lines[l] : TextLine{};
        EXPECT_EQ(LineCodes(document, line), want.Codes);
        EXPECT_EQ(document.Bold[line] != 0, want.Bold);
        EXPECT_EQ(document.Underline[line] != 0, want.Underline);
        EXPECT_EQ(document.Inverse[line] != 0, want.Inverse);
    }
}

// Tabs go to the next multiple of 8: in "ab\tc" six blanks are put in and c stands in column 9.
// Decimal escapes need three digits up to 255, so \9 and \256 stay as written. With Hp, \0/ is a
// translation code and \065 still a number. The expected "A\xFF\x00" is given with its length
// because the zero would otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Texts, DocumentFromTextTest,
    ::testing::Values(ReadCase{"PlainText", "Hello\nworld", {{"Hello"}, {"world"}}},
                      ReadCase{"CrLf", "a\r\nb\r\n", {{"a"}, {"b"}}},
                      ReadCase{"ByteOrderMark", "\xEF\xBB\xBFok\n", {{"ok"}}},
                      ReadCase{"TabStops", "\tx\nab\tc", {{"        x"}, {"ab      c"}}},
                      ReadCase{"DeepIndentKept", std::string(40, ' ') + "end", {{std::string(40, ' ') + "end"}}},
                      ReadCase{"AttributesAnyOrderOnlyAtStart", "\\I\\Bt\\U\n", {{"t\\U", true, false, true}}},
                      ReadCase{"AttributeAfterTextIsLiteral", "a\\B\n", {{"a\\B"}}},
                      ReadCase{"LoneBackslashes", "\\ \\q \\9 \\\n", {{"\\ \\q \\9 \\"}}},
                      ReadCase{"DecimalEscapes", "\\065\\255\\000", {{std::string("A\xFF\x00", 3)}}},
                      ReadCase{"DecimalPast255IsLiteral", "\\256", {{"\\256"}}},
                      ReadCase{"TranslationCodesWithHp",
                               "\\<)\\x-\\pi\\PI\\0/\\:-\\oo\\065",
                               {{"\x80\x81\x87\x9C\xD8\xF7\x9F"
                                 "A"}},
                               TextEscapes::Hp},
                      ReadCase{"TranslationCodesAreTextWithoutHp",
                               "LaTeX: \\Gamma C:\\pictures\\oops \\->",
                               {{"LaTeX: \\Gamma C:\\pictures\\oops \\->"}}},
                      ReadCase{"PlainReadsEveryBackslashAsItself",
                               "\\Bonjour\n\\I\\U \\065 \\\\ \\pi",
                               {{"\\Bonjour"}, {"\\I\\U \\065 \\\\ \\pi"}},
                               TextEscapes::None},
                      ReadCase{"PlainStillExpandsTabs", "a\tb\r\n", {{"a       b"}}, TextEscapes::None},
                      ReadCase{"XWithMacron", "x\u0304=x\u0305", {{"\x81=\x81"}}},
                      ReadCase{"TrailingBlanksPast44", std::string(44, 'a') + "      \n", {{std::string(44, 'a')}}},
                      ReadCase{"MarkCodeNotBeforeALetter", "\\011x\\011", {{"\x0Bx\x0B"}}}),
    CaseName<ReadCase>);

struct RefusalCase {
    const char* Name;
    std::string Text;   // input
    // Both count from 1. Column counts characters as they stand in the input, not bytes and not
    // the codes they produce.
    int Line, Column;   // where it is refused
    std::string Says;   // part of the message
};
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DocumentTextRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Stops if the text is accepted, since refusal then has no place or message to compare.
TEST_P(DocumentTextRefusal, SaysWhereAndWhy)
{
    DocumentBuffer document;
    TextRefusal refusal{};
    ASSERT_FALSE(DocumentFromText(GetParam().Text, {}, document, refusal));
    EXPECT_EQ(refusal.Line, GetParam().Line);
    EXPECT_EQ(refusal.Column, GetParam().Column);
    EXPECT_NE(refusal.Message.find(GetParam().Says), std::string::npos) << refusal.Message;
}

std::string ManyLines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "l\n";
    return text;
}

// The place is that of the first character too many. In "\t\\065" and 36 letters the tab gives 8
// characters, the escape 1 and the letters 36, which makes 45; in the input the last letter is in
// column 1 + 4 + 36 = 41. An x with its mark is one character and one column: after 43 letters it
// is the 44th, b in column 45 is refused, and the message counts all 46.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DocumentTextRefusal,
    ::testing::Values(RefusalCase{"LineOf45", "ok\n" + std::string(45, 'a'), 2, 45, "45 characters"},
                      RefusalCase{"LongAfterTabAndEscape", "\t\\065" + std::string(36, 'a'), 1, 41, "45 characters"},
                      RefusalCase{"LongCountsXBarOnce", std::string(43, 'a') + "x\u0305bc", 1, 45, "46 characters"},
                      RefusalCase{"Line497", ManyLines(496) + "x", 497, 1, "496 lines"},
                      RefusalCase{"NoCalculatorCode", "price: 5\u20AC", 1, 9, "U+20AC"},
                      RefusalCase{"ControlCharacter", "a\x01", 1, 2, "U+0001"},
                      RefusalCase{"LoneCarriageReturn", "a\rb", 1, 2, "U+000D"},
                      RefusalCase{"InvalidUtf8", "ok\ncaf\xE9", 2, 4, "0xE9"},
                      RefusalCase{"InvalidUtf8AfterXBar", "x\u0305\xC3", 1, 2, "0xC3"},
                      RefusalCase{"MarkThenAttributeLetter", "ab\\011B", 1, 3, "line attribute"},
                      RefusalCase{"MarkThenUnderlineLetter", "\\011U", 1, 1, "followed by U"},
                      RefusalCase{"MarkThenInverseLetter", "abc \\011I", 1, 5, "followed by I"},
                      RefusalCase{"LineEndCode", "a\\010b", 1, 2, "code 10"}),
    CaseName<RefusalCase>);

TEST(DocumentText, LineEndCodeHeldInTheDocumentIsWrittenAsAnEscape)
{
    // The newline in the literal is code 10. This text does not read back: \010 is refused on
    // reading, as the LineEndCode case shows, which is why the round trip above leaves the code
    // out.
    EXPECT_EQ(Write(MakeDocument({{"a\nb"}})), "a\\010b\n");
}

// Plain text has no way to write a code without a character: the first one is named.
TEST(DocumentText, PlainTextRefusesACodeWithoutCharacter)
{
    std::string text;
    TextRefusal refusal{};
    DocumentTextOptions plain{TextEscapes::None, false};
    // The second line holds two codes without a character, 5 and 30. Writing stops at the first,
    // the third code of the line.
    ASSERT_FALSE(DocumentToText(MakeDocument({{"ok"}, {"ab\x05\x1E"}}), plain, text, refusal));
    EXPECT_EQ(refusal.Line, 2);
    EXPECT_EQ(refusal.Column, 3);
    EXPECT_NE(refusal.Message.find("code 5 has no character"), std::string::npos) << refusal.Message;
    // The message also names the escape by which the other forms of text can hold this code.
    EXPECT_NE(refusal.Message.find("\\005"), std::string::npos) << refusal.Message;
}

TEST(DocumentText, BlankLinesPast496AreNoRefusal)
{
    // The three lines after the 496th hold nothing, only blanks, or a tab. A line without text
    // takes no room in the document, so only text past the limit is refused.
    DocumentBuffer document = Read(ManyLines(496) + "\n  \n\t\n");
    EXPECT_EQ(LineCodes(document, 496), "l");
    EXPECT_EQ(document.LastLine, 496);
}

struct WrapCase {
    const char* Name;
    std::string Text;                 // one long input line
    std::vector<std::string> Lines;   // the lines it wraps into
};
void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DocumentTextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(DocumentTextWrap, BreaksAtABlank)
{
    // The \U in front shows that each line made by wrapping takes over the attribute, and that the
    // escape itself takes no room: the first line of Words fills all 44 columns behind it.
    DocumentBuffer document = Read("\\U" + GetParam().Text, true);
    // One line more than expected is read, which has to be empty and not underlined.
    for (size_t l = 0; l < GetParam().Lines.size() + 1; ++l) {
        int16_t line = static_cast<int16_t>(l + 1);
        bool filled = l < GetParam().Lines.size();
        EXPECT_EQ(LineCodes(document, line), filled ? GetParam().Lines[l] : "") << "line " << line;
        EXPECT_EQ(document.Underline[line] != 0, filled) << "line " << line;
    }
}

// The first nine words fill exactly 44 columns, so the break falls on the blank in column 45.
// Indented by two, the line reaches only column 41 with "eight", as "nine" would end in column 46.
const std::string Words = "one two three four five six seven eight nine ten eleven";   // 55 characters
// Blanks at a break are dropped, and the indentation is repeated on the next lines only if it is
// under half of the 44 columns: 21 blanks are repeated, 22 are not. Six tabs give 48 blanks, more
// than a line, so these are dropped altogether and the word starts in the first column. A word
// with no blank to break at is cut every 44 characters, 100 giving 44 + 44 + 12.
INSTANTIATE_TEST_SUITE_P(
    Wraps, DocumentTextWrap,
    ::testing::Values(
        WrapCase{"AtTheLastBlankThatFits", Words, {"one two three four five six seven eight nine", "ten eleven"}},
        WrapCase{"BlankRightAfterColumn44", std::string(44, 'a') + " b", {std::string(44, 'a'), "b"}},
        WrapCase{
            "KeepsTheIndentation", "  " + Words, {"  one two three four five six seven eight", "  nine ten eleven"}},
        WrapCase{"CutsAWordLongerThanALine", std::string(50, 'z'), {std::string(44, 'z'), std::string(6, 'z')}},
        WrapCase{"RunOfBlanksAtTheBreak", std::string(40, 'a') + "      bbbb", {std::string(40, 'a'), "bbbb"}},
        WrapCase{"TooDeepToRepeat",
                 std::string(30, ' ') + "aaaa bbbb cccc dddd",
                 {std::string(30, ' ') + "aaaa bbbb cccc", "dddd"}},
        WrapCase{"HalfALineIsTooDeepToRepeat",
                 std::string(22, ' ') + "aaaa bbbb cccc dddd eeee",
                 {std::string(22, ' ') + "aaaa bbbb cccc dddd", "eeee"}},
        WrapCase{"JustUnderHalfALineIsRepeated",
                 std::string(21, ' ') + "aaaa bbbb cccc dddd eeee",
                 {std::string(21, ' ') + "aaaa bbbb cccc dddd", std::string(21, ' ') + "eeee"}},
        WrapCase{"BlanksLongerThanALine", "\t\t\t\t\t\t" + std::string(50, 'x'), {std::string(44, 'x'), "xxxxxx"}},
        WrapCase{
            "ThreeLines", std::string(100, 'q'), {std::string(44, 'q'), std::string(44, 'q'), std::string(12, 'q')}}),
    CaseName<WrapCase>);

TEST(DocumentText, WrappingPast496LinesIsRefusedAtTheInputLine)
{
    DocumentBuffer document;
    TextRefusal refusal{};
    DocumentTextOptions options;
    options.Wrap = true;
    ASSERT_FALSE(DocumentFromText(ManyLines(495) + std::string(50, 'w'), options, document, refusal));
    EXPECT_EQ(refusal.Line, 496);
    EXPECT_EQ(refusal.Column, 45);
}

}   // namespace
