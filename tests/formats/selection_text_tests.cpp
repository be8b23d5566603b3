// Tests of a document's ranges as clipboard text, of cutting them, and of finding and replacing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/selection_text.h"
#include "support/text_lines.h"

namespace {

// Checks the operations on a range of document cells: turning it into UTF-8 or into text that
// keeps attributes, cutting it, and finding and replacing character codes. The range tests share
// this four-line document, which holds a bold line, a blank line and two codes outside ASCII. A
// range runs from its first place up to, but not including, its second. Cutting goes through
// ReplaceRange with an empty text, and InsertLinesText must undo such a cut exactly. Operations
// that would need a line past 496 must fail and leave the document as it was.
const std::vector<TextLine> Sample = {{"Premiere ligne"}, {"  en gras", true}, {""}, {"fin \x87 \x1f"}};

struct RangeTextCase {
    const char* Name;
    TextRange Range;
    const char* Utf8;   // what the clipboard gets
};

class RangeTextTest : public testing::TestWithParam<RangeTextCase> {};

TEST_P(RangeTextTest, IsTheCellsAsUtf8WithLineFeeds)
{
    EXPECT_EQ(RangeText(MakeDocument(Sample), GetParam().Range), GetParam().Utf8);
}

// The end column is left out: columns 3 to 9 of "Premiere" give "emiere", the cells 3 to 8. A
// range up to PastLastColumn drops the blanks that pad the line, while one ending inside the line
// keeps its blanks. Ending at column 1 of a line takes in the line feed before it but none of that
// line. Codes 0x87 and 0x1F go out as U+03C0 and U+2026.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeTextTest,
    testing::Values(RangeTextCase{"WithinALine", {{1, 3}, {1, 9}}, "emiere"},
                    RangeTextCase{"Empty", {{1, 3}, {1, 3}}, ""},
                    RangeTextCase{"AcrossLines", {{1, 10}, {2, 5}}, "ligne\n  en"},
                    RangeTextCase{"ToTheLastColumnLeavesOutTheBlanks", {{2, 3}, {2, PastLastColumn}}, "en gras"},
                    RangeTextCase{"BlanksBeforeTheEndAreKept", {{1, 9}, {1, 12}}, " li"},
                    RangeTextCase{"WholeLinesEndWithLineFeeds", {{2, 1}, {4, 1}}, "  en gras\n\n"},
                    RangeTextCase{"ACodeWithoutACharacterGoesToThePrivateUseArea",
                                  {{4, 5}, {4, PastLastColumn}},
                                  "\xCF\x80 \xE2\x80\xA6"}),
    [](const testing::TestParamInfo<RangeTextCase>& test) { return std::string(test.param.Name); });

TEST(RangeText, ACodeBelow31GoesAsUPlusE000)
{
    DocumentBuffer document = MakeDocument({{"a\x05z"}});
    // Code 5 becomes U+E005, which is EE 80 85 in UTF-8.
    EXPECT_EQ(RangeText(document, TextRange{{1, 1}, {1, 4}}), "a\xEE\x80\x85z");
}

// Cutting is replacing the range with nothing: the lines after it move up, nothing else changes.
struct CutCase {
    const char* Name;
    TextRange Range;
    std::vector<TextLine> After;
};

class CutTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutTest, TheRestMovesUp)
{
    DocumentBuffer document = MakeDocument(Sample);
    ASSERT_TRUE(ReplaceRange(document, GetParam().Range, "").Fits);
    const std::vector<TextLine>& after = GetParam().After;
    // Stops on a different count, so a line left behind below the expected ones is caught, which
    // the loop would not reach.
    ASSERT_EQ(LastNonBlankLine(document), static_cast<int16_t>(after.size()));
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(LineCodes(document, static_cast<int16_t>(i + 1)), after[i].Codes);
        EXPECT_EQ(document.Bold[i + 1] != 0, after[i].Bold);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutTest,
    testing::Values(
        CutCase{"WithinALine", {{1, 1}, {1, 10}}, {{"ligne"}, {"  en gras", true}, {""}, {"fin \x87 \x1f"}}},
        CutCase{"AcrossLinesJoinsTheEnds", {{1, 9}, {2, 3}}, {{"Premiereen gras"}, {""}, {"fin \x87 \x1f"}}},
        CutCase{"WholeLinesKeepTheAttributesOfWhatMovesUp",
                {{1, 1}, {2, 1}},
                {{"  en gras", true}, {""}, {"fin \x87 \x1f"}}},
        CutCase{"ToTheEndOfTheDocument", {{2, 1}, {4, PastLastColumn}}, {{"Premiere ligne"}}}),
    [](const testing::TestParamInfo<CutCase>& test) { return std::string(test.param.Name); });

// Whole lines go with their attributes in nltool's text form, and come back as they were.
TEST(LinesText, WholeLinesComeBackWithTheirAttributes)
{
    const DocumentBuffer document = MakeDocument(Sample);
    const TextRange range{{1, 1}, {4, 1}};
    // Whole lines run from column 1 to column 1 of a later line. A range ending at PastLastColumn
    // covers all the cells of its line but not the line end, so it does not count.
    ASSERT_TRUE(RangeIsWholeLines(range));
    EXPECT_FALSE(RangeIsWholeLines(TextRange{{1, 1}, {1, PastLastColumn}}));
    const std::string text = RangeLinesText(document, range);
    // Bold is written as \B before the line's text, and the blank third line still gets its own
    // line feed.
    EXPECT_EQ(text, "Premiere ligne\n\\B  en gras\n\n");

    DocumentBuffer cut = document;
    ASSERT_TRUE(ReplaceRange(cut, range, "").Fits);
    int16_t added = 0;
    ASSERT_TRUE(InsertLinesText(cut, 1, text, added));
    EXPECT_EQ(added, 3);
    // The bytes must match in full, so the insertion has to restore the attributes and the stored
    // last line as well as the text.
    EXPECT_EQ(std::memcmp(&cut, &document, sizeof cut), 0);
}

TEST(LinesText, LinesThatWouldPassLine496AreRefused)
{
    DocumentBuffer document;
    ClearDocument(document);
    document.Text[1][MaxLines] = 'z';
    FindLastLine(document);
    const DocumentBuffer before = document;
    int16_t added = 0;
    EXPECT_FALSE(InsertLinesText(document, 1, "a\n", added));
    EXPECT_EQ(std::memcmp(&document, &before, sizeof document), 0);
}

struct FindCase {
    const char* Name;
    const char* Codes;
    TextPlace From;
    bool Forwards;
    bool Found, Wrapped;
    TextPlace At;   // where the match starts
};

class FindTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsTheNearestMatchGoingRoundOnce)
{
    DocumentBuffer document = MakeDocument({{"un deux trois"}, {"Deux"}, {"quatre"}});
    document.Text[1][MaxLines] = 'd';
    document.Text[2][MaxLines] = 'e';
    document.Text[3][MaxLines] = 'u';
    document.Text[4][MaxLines] = 'x';
    const FindCase& c = GetParam();
    const FindResult result = FindCodes(document, c.Codes, c.From, c.Forwards);
    EXPECT_EQ(result.Found, c.Found);
    // Without a match, the case's place is only a filler and is not compared.
    if (!c.Found)
        return;
    EXPECT_EQ(result.Wrapped, c.Wrapped);
    EXPECT_EQ(result.Match.From, c.At);
    EXPECT_EQ(result.Match.To,
              (TextPlace{c.At.Line, static_cast<int16_t>(c.At.Column + static_cast<int>(std::strlen(c.Codes)))}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    testing::Values(FindCase{"AtTheCursor", "deux", {1, 4}, true, true, false, {1, 4}},
                    FindCase{"AfterTheCursorInEitherCase", "deux", {1, 5}, true, true, false, {2, 1}},
                    FindCase{"OnTheLastLine", "deux", {2, 2}, true, true, false, {MaxLines, 1}},
                    FindCase{"WrapsAtTheEnd", "deux", {MaxLines, 2}, true, true, true, {1, 4}},
                    FindCase{"Backwards", "deux", {2, 1}, false, true, false, {1, 4}},
                    FindCase{"BackwardsWrapsAtTheStart", "deux", {1, 4}, false, true, true, {MaxLines, 1}},
                    FindCase{"NoMatch", "cinq", {1, 1}, true, false, false, {1, 1}},
                    FindCase{"NeverAcrossALineEnd", "troisDeux", {1, 1}, true, false, false, {1, 1}}),
    [](const testing::TestParamInfo<FindCase>& test) { return std::string(test.param.Name); });

TEST(ReplaceAll, ReplacesEveryMatchOnceAndCounts)
{
    DocumentBuffer document = MakeDocument({{"a b a"}, {"A"}});
    int count = 0;
    // The new text contains the text searched for, so replacements must not be searched again. The
    // capital A counts as a match too.
    ASSERT_TRUE(ReplaceAllCodes(document, "a", "aa", count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(LineCodes(document, 1), "aa b aa");
    EXPECT_EQ(LineCodes(document, 2), "aa");
    ASSERT_TRUE(ReplaceAllCodes(document, "aa", "", count));
    // The count is set afresh by each call; adding to the earlier 3 would give 6.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(LineCodes(document, 1), " b");
}

// On a full document a replacement that makes a line wrap would push a line past 496: nothing changes.
TEST(ReplaceAll, OnAFullDocumentAGrowthPastLine496ChangesNothing)
{
    DocumentBuffer document;
    ClearDocument(document);
    // Puts an x in each odd column from 1 to 39, 20 on every line. With "xxx" a line would need 20
    // * 3 + 19 = 79 columns, more than 44, so it would have to wrap.
    for (int16_t line = 1; line <= MaxLines; ++line)
        for (int16_t column = 1; column <= 40; column += 2)
            document.Text[column][line] = 'x';
    FindLastLine(document);
    const DocumentBuffer before = document;
    int count = 0;
    EXPECT_FALSE(ReplaceAllCodes(document, "x", "xxx", count));
    EXPECT_EQ(std::memcmp(&document, &before, sizeof document), 0);
    // A replacement of equal length needs no new line, so it succeeds even on a full document.
    ASSERT_TRUE(ReplaceAllCodes(document, "x", "y", count));
    EXPECT_EQ(count, MaxLines * 20);
    EXPECT_EQ(document.Text[39][MaxLines], 'y');
}

}   // namespace
