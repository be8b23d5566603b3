// Tests of the document buffer: clearing, the line measures, the last line and the text length.
#include <gtest/gtest.h>

#include "session/session.h"
#include "document/document_fixture.h"

namespace {

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ClearDocument(Session().Document); }
};

TEST(DocumentClear, BlanksEveryByteAndFlagAndSetsLastLineToOne)
{
    for (int16_t c = 1; c <= MaxColumns; ++c)
        for (int16_t l = 1; l <= MaxLines; ++l)
            Session().Document.Text[c][l] = static_cast<uint8_t>(c + l);
    for (int16_t l = 1; l <= MaxLines; ++l)
        SetFlags(l, Flags{1, 2, 255});
    Session().Document.LastLine = 300;

    ClearDocument(Session().Document);

    for (int16_t c = 1; c <= MaxColumns; ++c)
        for (int16_t l = 1; l <= MaxLines; ++l)
            ASSERT_EQ(Session().Document.Text[c][l], 32) << "column " << c << ", line " << l;
    for (int16_t l = 1; l <= MaxLines; ++l)
        ASSERT_EQ(FlagsOf(l), (Flags{0, 0, 0})) << "line " << l;
    // Blank, yet one line in use until the first rescan.
    EXPECT_EQ(Session().Document.LastLine, 1);
    FindLastLine(Session().Document);
    EXPECT_EQ(Session().Document.LastLine, 0);
}

TEST_F(DocumentTest, FirstAndLastNonBlank)
{
    struct Case {
        const char* Name;
        int16_t Column;   // where the text starts, 0 for a blank line
        std::string Text;
        int16_t First, Last;
    };
    const Case cases[] = {
        {"blank", 0, "", 0, 0},
        {"column 1 only", 1, "x", 1, 1},
        {"column 44 only", 44, "x", 44, 44},
        {"code 0 is visible", 20, std::string(1, '\0'), 20, 20},
        {"code 255 is visible", 7, "\xFF", 7, 7},
        {"inner blanks", 3, "a  b", 3, 6},
        {"full line", 1, std::string(44, 'w'), 1, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        if (c.Column != 0)
            PutText(10, c.Text, c.Column);
        EXPECT_EQ(FirstNonBlank(Session().Document, 10), c.First);
        EXPECT_EQ(LastNonBlank(Session().Document, 10), c.Last);
    }
}

TEST_F(DocumentTest, FindLastLineScansTheWholeBuffer)
{
    struct Case {
        const char* Name;
        std::vector<int16_t> Lines;   // lines given one visible character
        int16_t StaleLastLine;        // LastLine before the scan
        int16_t Expected;
    };
    const Case cases[] = {
        {"blank", {}, 1, 0},
        {"line 1", {1}, 0, 1},
        {"line 2 after a blank line", {2}, 1, 2},
        {"line 496 only", {496}, 1, 496},
        {"gap inside the text", {1, 300}, 496, 300},
        {"stale value above the text", {3}, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        for (int16_t line : c.Lines)
            PutText(line, "q", 44);
        Session().Document.LastLine = c.StaleLastLine;
        FindLastLine(Session().Document);
        EXPECT_EQ(Session().Document.LastLine, c.Expected);
    }
}

TEST_F(DocumentTest, ContentLengthCountsLineEndsTextAndMarks)
{
    struct Case {
        const char* Name;
        int16_t Line;   // the one line of text
        int16_t Column;
        std::string Text;
        int16_t FlagLine;   // the line given the flags, 0 for none
        Flags FlagValues;
        int16_t Expected;
    };
    const Case cases[] = {
        {"blank document", 0, 0, "", 0, {}, 0},
        {"two letters in columns 3 and 4 of line 2", 2, 3, "ab", 0, {}, 6},
        {"the same with all three flags", 2, 3, "ab", 2, {1, 1, 1}, 16},
        {"underline only", 2, 3, "ab", 2, {1, 0, 0}, 10},
        {"inverse only", 2, 3, "ab", 2, {0, 1, 0}, 10},
        {"bold only", 2, 3, "ab", 2, {0, 0, 1}, 8},
        {"any non-zero value is on", 2, 3, "ab", 2, {255, 2, 128}, 16},
        {"flags on a blank line count nothing", 2, 3, "ab", 1, {1, 1, 1}, 6},
        {"flags after the text count nothing", 2, 3, "ab", 9, {1, 1, 1}, 6},
        {"line 496 only", 496, 5, "xyz", 0, {}, 496 + 7},
        {"leading blanks count, trailing do not", 1, 40, "abcde", 0, {}, 1 + 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        if (c.Line != 0)
            PutText(c.Line, c.Text, c.Column);
        if (c.FlagLine != 0)
            SetFlags(c.FlagLine, c.FlagValues);
        Session().Document.LastLine = 17;
        EXPECT_EQ(ContentLength(Session().Document), c.Expected);
        // It counts up to the last non-blank line whatever LastLine says, and leaves LastLine alone.
        EXPECT_EQ(Session().Document.LastLine, 17);
    }
}

TEST_F(DocumentTest, ContentLengthOfAFullDocumentWithAllFlags)
{
    for (int16_t l = 1; l <= MaxLines; ++l) {
        PutText(l, std::string(44, static_cast<char>(l % 200 + 33)));
        SetFlags(l, Flags{1, 1, 1});
    }
    Session().Document.LastLine = 1;
    EXPECT_EQ(ContentLength(Session().Document), 27280);
}

}   // namespace
