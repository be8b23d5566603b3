// Tests of the text made safe to print: what is escaped, what is kept, and where a long value is cut.
#include <gtest/gtest.h>

#include <string>

#include "printable/printable.h"

namespace {

// Feeds Printable a table of texts and limits and compares the whole returned string with the
// expected one. Each row becomes a test of its own through PrintableTest, with Name serving as its
// suffix. The rows cover control characters, malformed UTF-8 and the cut, where head, ellipsis and
// tail together fill the limit. A separate test passes a 16 MB value without a limit argument and
// checks the size, both ends and the ellipsis.
struct PrintableCase {
    const char* Name;       // readable case name
    std::string Text;       // the name or value
    size_t Limit;           // characters shown at most
    std::string Expected;   // what a message shows
};

// GoogleTest finds this overload by argument-dependent lookup and prints the parameter as its name
// instead of dumping the struct.
void PrintTo(const PrintableCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PrintableTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, ShowsTheTextWithoutActingOnIt)
{
    EXPECT_EQ(Printable(GetParam().Text, GetParam().Limit), GetParam().Expected);
}

const std::string Long = std::string(100, 'a') + "/name.nl";

// The ellipsis takes one character of the limit and the head two thirds of the rest: 11 characters
// at limit 10 show 6 + 1 + 3, and the 108 of Long at 31 show 20 + 1 + 10. An escaped byte counts
// as one character, so four fit a limit of 7. Literals such as "\xC2\x9B" "2J" are split because a
// hex escape swallows the hex digits after it.
INSTANTIATE_TEST_SUITE_P(
    Printable, PrintableTest,
    testing::Values(
        PrintableCase{"PlainName", "doc.nl", 120, "doc.nl"}, PrintableCase{"Empty", "", 120, ""},
        PrintableCase{"Accents", "\xC3\xA9t\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80", 120,
                      "\xC3\xA9t\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80"},
        PrintableCase{"TerminalTitle", "\x1b]0;owned\x07", 120, "\\x1b]0;owned\\x07"},
        PrintableCase{"ClearScreen", "a\x1b[2Jb", 120, "a\\x1b[2Jb"},
        PrintableCase{"LineEndsTabsAndDelete", "a\nb\rc\td\x7F", 120, "a\\x0ab\\x0dc\\x09d\\x7f"},
        PrintableCase{"NulByte", std::string("a\0b", 3), 120, "a\\x00b"},
        PrintableCase{"C1Introducer",
                      "a\xC2\x9B"
                      "2J",
                      120, "a\\xc2\\x9b2J"},
        PrintableCase{"NoBreakSpaceIsKept",
                      "a\xC2\xA0"
                      "b",
                      120,
                      "a\xC2\xA0"
                      "b"},
        PrintableCase{"Latin1Bytes", "caf\xE9", 120, "caf\\xe9"},
        PrintableCase{"CutSequence", "ab\xE2\x86", 120, "ab\\xe2\\x86"},
        PrintableCase{"Overlong", "\xC0\xAF", 120, "\\xc0\\xaf"},
        PrintableCase{"Surrogate", "\xED\xA0\x80", 120, "\\xed\\xa0\\x80"},
        PrintableCase{"PastU10FFFF", "\xF4\x90\x80\x80", 120, "\\xf4\\x90\\x80\\x80"},
        PrintableCase{"BackslashIsItself", "a\\x1b", 120, "a\\x1b"},
        PrintableCase{"ExactlyTheLimit", std::string(10, 'x'), 10, std::string(10, 'x')},
        PrintableCase{"OneOverTheLimit", "abcdefghijk", 10, "abcdef\xE2\x80\xA6ijk"},
        PrintableCase{"LongPathKeepsItsEnd", Long, 31, std::string(20, 'a') + "\xE2\x80\xA6" + "aa/name.nl"},
        PrintableCase{"EscapesCountAsTheyShow", "\x1b\x1b\x1b\x1b", 7, "\\x1b\\x1b\\x1b\\x1b"},
        PrintableCase{"WideCharactersAtTheCut", "\xE2\x86\x92\xE2\x86\x92\xE2\x86\x92\xE2\x86\x92\xE2\x86\x92", 4,
                      "\xE2\x86\x92\xE2\x86\x92\xE2\x80\xA6\xE2\x86\x92"}),
    [](const testing::TestParamInfo<PrintableCase>& test) { return std::string(test.param.Name); });

// A huge value is cut from its two ends without going through it all.
TEST(PrintableTest, ASixteenMegabyteValueGivesALineOfTheLimit)
{
    std::string huge(16 << 20, '\x1b');
    huge += "end";
    const std::string shown = Printable(huge);
    // A shown character takes at most four bytes, as an escaped \x1b does, and the ellipsis takes
    // three.
    EXPECT_LE(shown.size(), ShownValueLimit * 4 + 3);
    EXPECT_EQ(shown.substr(0, 8), "\\x1b\\x1b");
    EXPECT_EQ(shown.substr(shown.size() - 7), "\\x1bend");
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);
}

}   // namespace
