// Console: lines reach the host as code page 437 bytes, write failures, and the UTF-8 conversion.
#include <gtest/gtest.h>

#include <set>

#include "machine/console.h"
#include "hosts/host_headless.h"

namespace {

TEST(ConsoleTest, LinesReachTheHostByteForByte)
{
    HeadlessStart();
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
    EXPECT_EQ(ConsoleIoResult(), 101);
    EXPECT_EQ(ConsoleIoResult(), 0);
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
    [](const ::testing::TestParamInfo<Cp437Case>& info) { return std::string(info.param.Name); });

TEST(ConsoleTest, EveryByteFromSpaceUpIsItsOwnCharacter)
{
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

} // namespace
