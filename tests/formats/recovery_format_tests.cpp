// Tests of the recovery file's bytes: what goes in comes back, and a damaged file is refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document.h"
#include "formats/document_format.h"
#include "formats/font_format.h"
#include "formats/recovery_format.h"

namespace {

RecoveryContent Sample(bool withFont)
{
    RecoveryContent content;
    content.Path = "/home/ann/notes/doc\nwith a line feed.nl";
    content.ProcessId = 4242;
    content.HostName = "calc-desk";
    content.Time = 1766600000;
    DocumentBuffer doc;
    doc.Text[1][1] = 'Z';
    doc.Bold[2] = 1;
    FindLastLine(doc);
    content.Document = EncodeDocumentBytes(doc);
    if (withFont) {
        GlyphTable font{};
        font.Rows[65][3] = 0x5A;
        content.Font = EncodeFontBytes(font);
    }
    return content;
}

struct RoundCase {
    const char* Name;   // readable case name
    bool WithFont;      // the font had changes
};

class RecoveryRoundTrip : public testing::TestWithParam<RoundCase> {};

TEST_P(RecoveryRoundTrip, GivesBackWhatWasWritten)
{
    const RecoveryContent content = Sample(GetParam().WithFont);
    const ParsedRecovery parsed = ParseRecoveryBytes(EncodeRecoveryBytes(content));
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_EQ(parsed.Content.Path, content.Path);
    EXPECT_EQ(parsed.Content.ProcessId, content.ProcessId);
    EXPECT_EQ(parsed.Content.HostName, content.HostName);
    EXPECT_EQ(parsed.Content.Time, content.Time);
    EXPECT_EQ(parsed.Content.Document, content.Document);
    EXPECT_EQ(parsed.Content.Font, content.Font);
}

INSTANTIATE_TEST_SUITE_P(Contents, RecoveryRoundTrip,
                         testing::Values(RoundCase{"document_only", false}, RoundCase{"document_and_font", true}),
                         [](const testing::TestParamInfo<RoundCase>& test) { return std::string(test.param.Name); });

// A file cut at any length, torn as a crash in the middle of a plain write would leave it.
TEST(RecoveryDamage, EveryCutIsRefused)
{
    const std::vector<uint8_t> bytes = EncodeRecoveryBytes(Sample(true));
    for (size_t length = 0; length < bytes.size(); length++) {
        const ParsedRecovery parsed = ParseRecoveryBytes(std::span(bytes.data(), length));
        ASSERT_FALSE(parsed.Ok) << "cut at " << length;
        ASSERT_FALSE(parsed.Reason.empty());
    }
}

// A flipped bit anywhere: every byte of the header and the path, then bytes spread over the rest.
TEST(RecoveryDamage, AFlippedByteIsRefused)
{
    std::vector<uint8_t> bytes = EncodeRecoveryBytes(Sample(true));
    for (size_t at = 0; at < bytes.size(); at += at < 300 ? 1 : 37) {
        bytes[at] ^= 0x04;
        ASSERT_FALSE(ParseRecoveryBytes(bytes).Ok) << "flipped at " << at;
        bytes[at] ^= 0x04;
    }
    EXPECT_TRUE(ParseRecoveryBytes(bytes).Ok);
}

struct RefusalCase {
    const char* Name;             // readable case name
    std::vector<uint8_t> Bytes;   // the file
};

std::vector<uint8_t> WithExtra(std::vector<uint8_t> bytes)
{
    bytes.push_back('x');
    return bytes;
}

// A well-formed file whose document is not one: its checksum holds, its content does not.
std::vector<uint8_t> NotADocument()
{
    RecoveryContent content = Sample(false);
    content.Document = {'n', 'o', 't'};
    return EncodeRecoveryBytes(content);
}

std::vector<uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

class RecoveryRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RecoveryRefusal, IsRefusedWithAReason)
{
    const ParsedRecovery parsed = ParseRecoveryBytes(GetParam().Bytes);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_FALSE(parsed.Reason.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecoveryRefusal,
    testing::Values(RefusalCase{"empty", {}}, RefusalCase{"another_file", Text("HPHP48-S anything")},
                    RefusalCase{"a_byte_past_the_end", WithExtra(EncodeRecoveryBytes(Sample(false)))},
                    RefusalCase{"not_a_document_inside", NotADocument()},
                    RefusalCase{"a_header_without_end", std::vector<uint8_t>(100000, 'a')},
                    RefusalCase{"counts_past_their_limits",
                                Text("nledit recovery 1\npid 1\nhost h\ntime 1\npath 1\ndocument 99999999999\nfont 0\n"
                                     "checksum 0000000000000000\n\n")}),
    [](const testing::TestParamInfo<RefusalCase>& test) { return std::string(test.param.Name); });

}   // namespace
