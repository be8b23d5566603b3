// Tests of the link to the calculator: names each way, and messages that show the peer's words.
#include <gtest/gtest.h>

#include "transfer/calculator_link.h"

namespace {

struct NameCase {
    // The lambda at the end of each table returns this as the test's suffix, so googletest
    // requires it to be unique within its table and made of letters, digits or underscores.
    const char* Name;       // the case
    std::string Given;      // the name given
    std::string Expected;   // the name that results
};

class NamesOnTheCalculator : public testing::TestWithParam<NameCase> {};

TEST_P(NamesOnTheCalculator, LoseTheFolderTheDocumentsExtensionAndTheTrailingDot)
{
    EXPECT_EQ(CalculatorName(GetParam().Given), GetParam().Expected);
}

// Either slash ends a folder, and .nl is dropped in capitals too, while .txt stays. A bare ".nl"
// is kept whole, since dropping it would leave no name. Trailing dots go together: "a..." gives
// "a".
INSTANTIATE_TEST_SUITE_P(Link, NamesOnTheCalculator,
                         testing::Values(NameCase{"Font", "FONT.", "FONT"}, NameCase{"Document", "notes.nl", "notes"},
                                         NameCase{"DocumentInCapitals", "NOTES.NL", "NOTES"},
                                         NameCase{"OtherExtensionKept", "notes.txt", "notes.txt"},
                                         NameCase{"OnlyTheExtension", ".nl", ".nl"},
                                         NameCase{"InAFolder", "/home/me/docs/NOTES", "NOTES"},
                                         NameCase{"WindowsFolder", "C:\\docs\\FONT.", "FONT"},
                                         NameCase{"SeveralDots", "a...", "a"}),
                         [](const auto& param) { return std::string(param.param.Name); });

class ReceivedNames : public testing::TestWithParam<NameCase> {};

TEST_P(ReceivedNames, StayInTheFolderAndHoldNoControlCharacters)
{
    EXPECT_EQ(SafeFileName(GetParam().Given), GetParam().Expected);
}

// Names that come down to ".", ".." or nothing yield the empty string, so a caller must be ready
// for an empty result. Each control character or wildcard becomes one underscore: \x01 and \x1b
// turn into "__", while the printable "[2J" after them stays.
INSTANTIATE_TEST_SUITE_P(Link, ReceivedNames,
                         testing::Values(NameCase{"Plain", "FONT", "FONT"},
                                         NameCase{"UpTheTree", "../../etc/passwd", "passwd"},
                                         NameCase{"Absolute", "/etc/passwd", "passwd"},
                                         NameCase{"DriveAndBackslashes", "C:\\x\\y", "y"}, NameCase{"DotDot", "..", ""},
                                         NameCase{"Dot", ".", ""}, NameCase{"Empty", "", ""},
                                         NameCase{"ControlCharacters", "a\x01\x1b[2Jb", "a__[2Jb"},
                                         NameCase{"WindowsWildcards", "a*b?", "a_b_"}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(FailureMessage, EscapesThePeersControlCharacters)
{
    // ESC [2J clears a terminal's screen, so it must come out as the four visible characters \x1b
    // and not as the byte.
    std::string message = FailureMessage({KermitOutcome::PeerError, "Disk \x1b[2J full"}, "/dev/ttyUSB0");
    EXPECT_EQ(message, "the calculator stopped the transfer: Disk \\x1b[2J full");
}

TEST(FailureMessage, SaysWhatToDoWhenNothingAnswers)
{
    EXPECT_EQ(FailureMessage({KermitOutcome::NoAnswer, ""}, "COM3"),
              "no answer on COM3: is the calculator in SERVER or RECV mode, at the same speed?");
}

// The port's name, as the user gave it, shows escaped and cut too.
TEST(FailureMessage, ShowsAHostilePortNameEscapedAndCut)
{
    EXPECT_EQ(FailureMessage({KermitOutcome::NoAnswer, ""}, "/dev/\x1b]0;x\x07"),
              "no answer on /dev/\\x1b]0;x\\x07: is the calculator in SERVER or RECV mode, at the same speed?");
    const std::string message = FailureMessage({KermitOutcome::LineFailed, "read error"}, std::string(100000, 'p'));
    // Only the port's name is cut, from 100000 characters to 120: the first 79, an ellipsis (one
    // character, three bytes in UTF-8) and the last 40. The sentence after it stays whole.
    EXPECT_EQ(message, std::string(79, 'p') + "\xE2\x80\xA6" + std::string(40, 'p') +
                           " failed (read error): was the cable pulled out?");
}

}   // namespace
