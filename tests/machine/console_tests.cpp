// Console: lines reach the host as code page 437 bytes, write failures, and the UTF-8 conversion.
#include <gtest/gtest.h>

#include <set>

#include "machine/console.h"
#include "hosts/host_headless.h"

namespace {

// The lines come back with byte 0x82 as it was, so WriteLine converts nothing on the way to this
// host.
TEST(ConsoleTest, LinesReachTheHostByteForByte)
{
    HeadlessStart();
    // A hex escape swallows every hex digit that follows, so the e after \x82 is written \x65; as
    // a plain e it would make one escape \x82e.
    WriteLine(" Souris non d\x82tect\x82\x65 ...");
    WriteLine("");
    EXPECT_EQ(HeadlessConsole(), (std::vector<std::string>{" Souris non d\x82tect\x82\x65 ...", ""}));
    EXPECT_EQ(ConsoleIoResult(), 0);
}

TEST(ConsoleTest, FailedWriteReportsDiskWriteErrorOnce)
{
    HeadlessConfig config;
    config.ConsoleFails = true;
    HeadlessStart(config);
    WriteLine("x");
    // 101 is the DOS number for a disk write error. Asking for the result clears it, so the second
    // call gives 0; a caller that needs the number twice must keep it.
    EXPECT_EQ(ConsoleIoResult(), 101);
    EXPECT_EQ(ConsoleIoResult(), 0);
    // Starting again with the default settings takes the failure away, and the next write
    // succeeds.
    HeadlessStart();
    WriteLine("x");
    EXPECT_EQ(ConsoleIoResult(), 0);
}

TEST(ConsoleTest, ClearGoesToTheHost)
{
    HeadlessStart();
    ClearTextScreen();
    EXPECT_EQ(HeadlessConsoleClears(), 1);
}

struct Cp437Case {
    const char* Name;    // readable case name
    const char* Cp437;   // code page 437 bytes
    const char* Utf8;    // what the terminal must show
};

class Cp437Test : public ::testing::TestWithParam<Cp437Case> {};

TEST_P(Cp437Test, ConvertsToUtf8)
{
    EXPECT_EQ(Cp437ToUtf8(GetParam().Cp437), GetParam().Utf8);
}

// Both sides are spelled as bytes, so the encoding of this source plays no part. In the first case
// \x85 is the letter a with a grave accent, U+00E0, which UTF-8 writes as C3 A0; box drawing such
// as \xC9, U+2554, takes three bytes, E2 95 94.
INSTANTIATE_TEST_SUITE_P(
    Letters, Cp437Test,
    ::testing::Values(Cp437Case{"AGrave", "Syntaxe \x85 utiliser", "Syntaxe \xC3\xA0 utiliser"},
                      Cp437Case{"FrenchAccents", "\x82\x8A\x85\x88\x87\x97\x93\x8C\x83",
                                "\xC3\xA9\xC3\xA8\xC3\xA0\xC3\xAA\xC3\xA7\xC3\xB9\xC3\xB4\xC3\xAE\xC3\xA2"},
                      Cp437Case{"Diaereses", "\x89\x8B\x96\x90", "\xC3\xAB\xC3\xAF\xC3\xBB\xC3\x89"},
                      Cp437Case{"OtherLatin", "\x80\x9A\xA4\xE1", "\xC3\x87\xC3\x9C\xC3\xB1\xC3\x9F"},
                      Cp437Case{"BoxDrawing", "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
                      Cp437Case{"Shades", "\xB0\xDB\xFE", "\xE2\x96\x91\xE2\x96\x88\xE2\x96\xA0"},
                      Cp437Case{"GreekAndSigns", "\xE3\xF8\xFD\xFF", "\xCF\x80\xC2\xB0\xC2\xB2\xC2\xA0"},
                      Cp437Case{"PesetaFlorinInfinity", "\x9E\x9F\xEC", "\xE2\x82\xA7\xC6\x92\xE2\x88\x9E"},
                      Cp437Case{"Ascii", " !~}", " !~}"}, Cp437Case{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<Cp437Case>& test) { return std::string(test.param.Name); });

TEST(ConsoleTest, EveryByteFromSpaceUpIsItsOwnCharacter)
{
    // The set holds each character seen, so insert tells of a second byte with the same output.
    // Such a pair would make two different texts look alike on the terminal.
    std::set<std::string> seen;
    for (int b = 32; b < 256; ++b) {
        std::string out = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
        ASSERT_FALSE(out.empty()) << b;
        EXPECT_TRUE(seen.insert(out).second) << "byte " << b << " repeats another byte's character";
        if (b < 127)
            EXPECT_EQ(out.size(), 1u) << b;
        else
            EXPECT_GE(out.size(), 2u) << b;   // 127 is the house, 128 up are never raw bytes
    }
}

}   // namespace

namespace {

struct CharsetCase {
    const char* Name;
    ConsoleCharset Charset;
    const char* Cp437;     // code page 437 bytes
    const char* Written;   // the bytes the terminal gets
};

class CharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, InterfaceLettersInTheTerminalsCharset)
{
    EXPECT_EQ(Cp437ToCharset(GetParam().Cp437, GetParam().Charset), GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharsetTest,
    ::testing::Values(CharsetCase{"Utf8", ConsoleCharset::Utf8,
                                  "d\x82"
                                  "faut \x85",
                                  "d\xC3\xA9"
                                  "faut \xC3\xA0"},
                      CharsetCase{"Latin1Accents", ConsoleCharset::Latin1,
                                  "d\x82"
                                  "tect\x82"
                                  "e \x85 \x8A\x87\x90",
                                  "d\xE9tect\xE9"
                                  "e \xE0 \xE8\xE7\xC9"},
                      CharsetCase{"Latin1LacksBoxesAndGreek", ConsoleCharset::Latin1, "\xC9\xE3\xEC", "???"},
                      CharsetCase{"Latin9Accents", ConsoleCharset::Latin9, "\x82\x85\x88", "\xE9\xE0\xEA"},
                      CharsetCase{"Latin9LacksHalfAndQuarter", ConsoleCharset::Latin9, "\xAB\xAC\xF8", "??\xB0"},
                      CharsetCase{"AsciiTakesAccentsOff", ConsoleCharset::Ascii,
                                  "n\x82"
                                  "cessaire \x85 Test\x82 \x80\x90\xA4",
                                  "necessaire a Teste CEn"},
                      CharsetCase{"AsciiLacksTheRest", ConsoleCharset::Ascii, "\xE1\xF8\xC9 ok", "s?? ok"},
                      CharsetCase{"PlainTextUnchanged", ConsoleCharset::Ascii, " NL-Edit , V1.3 ", " NL-Edit , V1.3 "}),
    [](const ::testing::TestParamInfo<CharsetCase>& test) { return std::string(test.param.Name); });

TEST(ConsoleCharsetTest, LocaleCodesetNames)
{
    // Case and hyphens do not matter: UTF-8 and utf8 are the same. CP1252 counts as Latin-1, whose
    // accented letters it shares, and a codeset with no charset of its own here, such as KOI8-R,
    // falls to ASCII.
    const std::vector<std::pair<const char*, ConsoleCharset>> names = {
        {"UTF-8", ConsoleCharset::Utf8},
        {"utf8", ConsoleCharset::Utf8},
        {"ISO-8859-1", ConsoleCharset::Latin1},
        {"ISO8859-1", ConsoleCharset::Latin1},
        {"CP1252", ConsoleCharset::Latin1},
        {"ISO-8859-15", ConsoleCharset::Latin9},
        {"ANSI_X3.4-1968", ConsoleCharset::Ascii},
        {"KOI8-R", ConsoleCharset::Ascii},
        {"", ConsoleCharset::Ascii},
    };
    for (const auto& [name, charset] : names)
        EXPECT_EQ(ConsoleCharsetOf(name), charset) << name;
}

}   // namespace
