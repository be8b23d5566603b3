// Tests of the document buffer: clearing, the line measures, the last line and the text length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"

namespace {

// The three attributes of one line.
struct Flags {
    uint8_t Underline, Inverse, Bold;   // as the document keeps them
    bool operator==(const Flags&) const = default;
};

// A document value of its own for each test; the buffer is all there is to it.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ClearDocument(Doc); }

    // Sets the characters of a line from a column on; the rest of the line is left as it is.
    void PutText(int16_t line, const std::string& text, int16_t first = 1)
    {
        for (size_t i = 0; i < text.size(); ++i)
            Doc.Text[static_cast<size_t>(first) + i][line] = static_cast<uint8_t>(text[i]);
    }
    Flags FlagsOf(int16_t line) const { return Flags{Doc.Underline[line], Doc.Inverse[line], Doc.Bold[line]}; }
    void SetFlags(int16_t line, Flags flags)
    {
        Doc.Underline[line] = flags.Underline;
        Doc.Inverse[line] = flags.Inverse;
        Doc.Bold[line] = flags.Bold;
    }

    DocumentBuffer Doc;   // the document under test
};

TEST_F(DocumentTest, ClearBlanksEveryByteAndFlagAndSetsLastLineToOne)
{
    for (int16_t c = 1; c <= MaxColumns; ++c)
        for (int16_t l = 1; l <= MaxLines; ++l)
            Doc.Text[c][l] = static_cast<uint8_t>(c + l);
    for (int16_t l = 1; l <= MaxLines; ++l)
        SetFlags(l, Flags{1, 2, 255});
    Doc.LastLine = 300;

    ClearDocument(Doc);

    for (int16_t c = 1; c <= MaxColumns; ++c)
        for (int16_t l = 1; l <= MaxLines; ++l)
            ASSERT_EQ(Doc.Text[c][l], 32) << "column " << c << ", line " << l;
    for (int16_t l = 1; l <= MaxLines; ++l)
        ASSERT_EQ(FlagsOf(l), (Flags{0, 0, 0})) << "line " << l;
    // Blank, yet one line in use until the first rescan.
    EXPECT_EQ(Doc.LastLine, 1);
    FindLastLine(Doc);
    EXPECT_EQ(Doc.LastLine, 0);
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
        ClearDocument(Doc);
        if (c.Column != 0)
            PutText(10, c.Text, c.Column);
        EXPECT_EQ(FirstNonBlank(Doc, 10), c.First);
        EXPECT_EQ(LastNonBlank(Doc, 10), c.Last);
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
        ClearDocument(Doc);
        for (int16_t line : c.Lines)
            PutText(line, "q", 44);
        Doc.LastLine = c.StaleLastLine;
        FindLastLine(Doc);
        EXPECT_EQ(Doc.LastLine, c.Expected);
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
        ClearDocument(Doc);
        if (c.Line != 0)
            PutText(c.Line, c.Text, c.Column);
        if (c.FlagLine != 0)
            SetFlags(c.FlagLine, c.FlagValues);
        Doc.LastLine = 17;
        EXPECT_EQ(ContentLength(Doc), c.Expected);
        // It counts up to the last non-blank line whatever LastLine says, and leaves LastLine alone.
        EXPECT_EQ(Doc.LastLine, 17);
    }
}

TEST_F(DocumentTest, ContentLengthOfAFullDocumentWithAllFlags)
{
    for (int16_t l = 1; l <= MaxLines; ++l) {
        PutText(l, std::string(44, static_cast<char>(l % 200 + 33)));
        SetFlags(l, Flags{1, 1, 1});
    }
    Doc.LastLine = 1;
    EXPECT_EQ(ContentLength(Doc), 27280);
}

}   // namespace
