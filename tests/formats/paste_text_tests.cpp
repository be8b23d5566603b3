// Tests of pasting text into a document: line ends, tabs, wrapping, attributes and the refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/paste_text.h"
#include "support/text_lines.h"

namespace {

// Checks that UTF-8 text pasted at a cursor lands in the document's cells with the right wrapping,
// attributes and final cursor, and that a paste which does not fit leaves the document untouched.
// The table-driven cases build a document from lines, paste into it, and read the lines back for
// comparison; lines and columns count from 1. PasteText changes the document in place and returns
// whether the text fitted and where the cursor ends. A second table checks SameTextLines, which
// compares two texts without regard to the kind of line end.
struct PasteCase {
    const char* Name;
    std::vector<TextLine> Before;   // the document
    int16_t AtLine, AtColumn;       // where the cursor is
    const char* Text;               // the clipboard's UTF-8
    std::vector<TextLine> After;    // the document after the paste
    int16_t EndLine, EndColumn;     // the cursor after it
};

class PasteTextTest : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteTextTest, LaysTheTextOutAsTypingWouldWithoutLosingAny)
{
    const PasteCase& c = GetParam();
    DocumentBuffer document = MakeDocument(c.Before);
    // LastLine as a caller that counted the lines leaves it, stale after blank ones: the paste
    // refreshes it.
    document.LastLine = static_cast<int16_t>(c.Before.empty() ? 1 : c.Before.size());
    const PasteOutcome outcome = PasteText(document, c.AtLine, c.AtColumn, c.Text);
    ASSERT_TRUE(outcome.Fits);
    const std::vector<TextLine> got = DocumentLines(document);
    // Stops on a different line count, since the loop below indexes After by the lines found.
    ASSERT_EQ(got.size(), c.After.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(got[i].Codes, c.After[i].Codes);
        EXPECT_EQ(got[i].Bold, c.After[i].Bold);
    }
    EXPECT_EQ(outcome.Line, c.EndLine);
    EXPECT_EQ(outcome.Column, c.EndColumn);
    EXPECT_EQ(document.LastLine, LastNonBlankLine(document));
}

// Exactly one full line of 44 columns, without a blank to wrap at.
const std::string Long44(44, 'w');

// Tab stops lie at columns 9, 17, 25 and so on, so in "a\tb\t\tc" the b lands at 9 and the c at
// 25. Wrapping moves a whole word: "Une ligne bien plus longue que les" takes 34 columns, and a
// blank plus the 15 letters of the next word would make 50. Only a word longer than a line is cut.
// A paste that exactly fills a line leaves the cursor at column 44, not 45 and not on the next
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteTextTest,
    testing::Values(
        PasteCase{"InsertedBeforeTheRestOfTheLine", {{"abc"}}, 1, 2, "XY", {{"aXYbc"}}, 1, 4},
        PasteCase{"ALineEndSplitsTheLine", {{"abc"}, {"next"}}, 1, 2, "X\nY", {{"aX"}, {"Ybc"}, {"next"}}, 2, 2},
        PasteCase{"EveryKindOfLineEnd", {}, 1, 1, "a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}, 4, 2},
        PasteCase{"AFinalLineEndLeavesTheCursorAtTheStartOfTheNextLine", {{"abc"}}, 1, 4, "X\n", {{"abcX"}}, 2, 1},
        PasteCase{"TabsGoToStopsOfEightColumns", {}, 1, 1, "a\tb\t\tc", {{"a       b               c"}}, 1, 26},
        PasteCase{"TabsCountTheDocumentsColumns", {{"ab"}}, 1, 3, "\tz", {{"ab      z"}}, 1, 10},
        PasteCase{"CharactersWithoutACodeAreLeftOut",
                  {},
                  1,
                  1,
                  "x\xE2\x82\xAC"
                  "y",
                  {{"xy"}},
                  1,
                  3},
        PasteCase{"ALongLineWrapsAtABlank",
                  {},
                  1,
                  1,
                  "Une ligne bien plus longue que les quarante-quatre colonnes",
                  {{"Une ligne bien plus longue que les"}, {"quarante-quatre colonnes"}},
                  2,
                  25},
        PasteCase{"TheRestOfTheLineWrapsWithThePaste",
                  {{"debut fin de la ligne"}},
                  1,
                  7,
                  "un texte assez long pour pousser la fin ",
                  {{"debut un texte assez long pour pousser la"}, {"fin fin de la ligne"}},
                  2,
                  5},
        PasteCase{"AWordLongerThanALineIsCut",
                  {},
                  1,
                  1,
                  "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
                  {{Long44}, {"ww"}},
                  2,
                  3},
        PasteCase{"SplitLinesKeepTheAttributes", {{"abc", true}}, 1, 2, "X\nY", {{"aX", true}, {"Ybc", true}}, 2, 2},
        PasteCase{"ABlankLineHasNoAttributes", {{"abc", true}}, 1, 1, "\n", {{"", false}, {"abc", true}}, 2, 1},
        PasteCase{"ThePasteEndsAtColumn44AtMost",
                  {},
                  1,
                  1,
                  "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
                  {{Long44}},
                  1,
                  44}),
    [](const testing::TestParamInfo<PasteCase>& test) { return std::string(test.param.Name); });

// A paste that would take the document past line 496 changes nothing, however it would get there.
TEST(PasteTextRefusal, APasteThatWouldPassLine496ChangesNothing)
{
    DocumentBuffer full;
    ClearDocument(full);
    // Cells are indexed by column first, then line. One character on the last line is enough to
    // leave no room for a further line.
    full.Text[1][MaxLines] = 'z';
    full.LastLine = MaxLines;
    const std::string words(45 * 11, 'w');
    for (const std::string& text : {std::string("\n"), std::string(words), std::string(PasteByteLimit + 1, 'a')}) {
        SCOPED_TRACE(text.size());
        // A new copy for each text, so that a change made by one paste cannot carry over into the
        // next check.
        DocumentBuffer document = full;
        EXPECT_FALSE(PasteText(document, 1, 1, text).Fits);
        // Compares the whole structure, so attributes and LastLine must be unchanged as well as
        // the text.
        EXPECT_EQ(std::memcmp(&document, &full, sizeof document), 0);
    }
    // The same text fits on a document with room for its lines.
    DocumentBuffer document;
    ClearDocument(document);
    EXPECT_TRUE(PasteText(document, 1, 1, std::string(495, '\n') + "end").Fits);
    EXPECT_EQ(document.Text[1][MaxLines], 'e');
    EXPECT_FALSE(PasteText(document, 1, 1, "\n").Fits);
}

// Two texts compared by their lines, whatever their line ends.
struct SameLinesCase {
    const char* Name;   // the test's name
    const char* A;      // one text
    const char* B;      // the other
    bool Same;          // whether they hold the same lines
};

class SameTextLinesTest : public testing::TestWithParam<SameLinesCase> {};

// Each pair is compared both ways round, because the answer must not depend on which text comes
// first.
TEST_P(SameTextLinesTest, ComparesLinesNotLineEnds)
{
    EXPECT_EQ(SameTextLines(GetParam().A, GetParam().B), GetParam().Same);
    EXPECT_EQ(SameTextLines(GetParam().B, GetParam().A), GetParam().Same);
}

// CR LF counts as one line end, but LF CR as two, so "ab\n\r" has a line more than "ab\n". A line
// end after the last line counts too: "ab\ncd" and "ab\ncd\n" differ.
INSTANTIATE_TEST_SUITE_P(Cases, SameTextLinesTest,
                         testing::Values(SameLinesCase{"BothEmpty", "", "", true},
                                         SameLinesCase{"TheSameText", "ab\ncd\n", "ab\ncd\n", true},
                                         SameLinesCase{"CrLfForLf", "ab\r\ncd\r\n", "ab\ncd\n", true},
                                         SameLinesCase{"CrForLf", "ab\rcd", "ab\ncd", true},
                                         SameLinesCase{"AnotherCharacter", "ab\ncd", "ab\nce", false},
                                         SameLinesCase{"OneTextLonger", "ab\ncd", "ab\ncd\n", false},
                                         SameLinesCase{"CrLfIsOneLineEndNotTwo", "ab\r\n", "ab\n\n", false},
                                         SameLinesCase{"LfCrIsTwo", "ab\n\r", "ab\n", false},
                                         SameLinesCase{"ALineEndIsNoBlank", "a\nb", "a b", false}),
                         [](const testing::TestParamInfo<SameLinesCase>& test) {
                             return std::string(test.param.Name);
                         });

}   // namespace
