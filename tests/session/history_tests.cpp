// Tests of the undo history's trimming under lowered limits, of the saved states it keeps, and of
// steps on documents whose last used line holds one character alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "session/history.h"
#include "session/session.h"

namespace {

// Types one character as one step of the history, as the main loop does (without the screen).
void TypeStep(uint8_t ch)
{
    HistoryBegin();
    InsertChar(Session(), ch);
    HistoryEnd();
}

std::string FirstLine()
{
    std::string text;
    for (int16_t c = 1; c <= MaxColumns; ++c)
        text += static_cast<char>(Session().Document.Text[c][1]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Undoes every step the history holds; returns how many there were.
int UndoAll()
{
    std::vector<uint8_t> glyphs;
    int n = 0;
    while (HistoryUndo(glyphs))
        ++n;
    return n;
}

struct TrimCase {
    const char* Name;
    HistoryLimits Limits;
    size_t Kept;   // steps held after typing "abcde"
};

void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::string CaseName(const ::testing::TestParamInfo<TrimCase>& info)
{
    return info.param.Name;
}

class HistoryTrimTest : public ::testing::TestWithParam<TrimCase> {
protected:
    void SetUp() override
    {
        ResetSession();
        Session().History.Limits = GetParam().Limits;
    }
};

// "a" typed and saved, then "bcde": the oldest steps go as the limits ask. The saved state moves
// with the history's first step while it is held, and is out of reach once its step has gone.
TEST_P(HistoryTrimTest, KeepsTheSavedStateWhileItIsHeld)
{
    const TrimCase& c = GetParam();
    TypeStep('a');
    HistoryDocumentSaved();
    Session().Editor.FileModified = false;
    for (char ch : std::string("bcde"))
        TypeStep(static_cast<uint8_t>(ch));
    ASSERT_EQ(HistorySteps(), c.Kept);
    EXPECT_EQ(UndoAll(), static_cast<int>(c.Kept));
    // The state after "a" is 4 steps back; only a history of at least 4 steps still reaches it.
    const bool reached = c.Kept >= 4;
    EXPECT_EQ(FirstLine(), std::string("abcde").substr(0, 5 - c.Kept));
    EXPECT_EQ(Session().Editor.FileModified, !(reached && c.Kept == 4)) << "undone to " << FirstLine();
    // From there to the end the saved state shows, when it is held; the end is modified either way.
    auto atSaved = [] { return FirstLine() == "a" && !Session().Editor.FileModified; };
    std::vector<uint8_t> glyphs;
    bool passedSaved = atSaved();
    while (HistoryRedo(glyphs))
        passedSaved = passedSaved || atSaved();
    EXPECT_EQ(passedSaved, reached);
    EXPECT_EQ(FirstLine(), "abcde");
    EXPECT_TRUE(Session().Editor.FileModified);
}

INSTANTIATE_TEST_SUITE_P(Limits, HistoryTrimTest,
                         ::testing::Values(TrimCase{"NothingTrimmed", HistoryLimits{}, 5},
                                           TrimCase{"MaxStepsDropsTheFirstStepOnly", HistoryLimits{1000, 8u << 20, 4},
                                                    4},
                                           TrimCase{"MaxStepsDropsTheSavedState", HistoryLimits{1000, 8u << 20, 3}, 3},
                                           TrimCase{"BudgetTrimsDownToMinSteps", HistoryLimits{4, 0, 100000}, 4},
                                           TrimCase{"BudgetDropsTheSavedState", HistoryLimits{2, 0, 100000}, 2}),
                         CaseName);

// A document whose last used line holds one character, maybe with a flag.
struct LastLineCase {
    const char* Name;
    int16_t Column;                                   // column of the one character placed, 0 for none
    int16_t Line;                                     // its line
    uint8_t (DocumentBuffer::*Flags)[MaxLines + 1];   // a flag set on that line too, or none
};

void PrintTo(const LastLineCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::string LastLineName(const ::testing::TestParamInfo<LastLineCase>& info)
{
    return info.param.Name;
}

class HistoryLastLineTest : public ::testing::TestWithParam<LastLineCase> {};

bool SameDocument(const DocumentBuffer& a, const DocumentBuffer& b)
{
    return std::memcmp(a.Text, b.Text, sizeof a.Text) == 0 &&
           std::memcmp(a.Underline, b.Underline, sizeof a.Underline) == 0 &&
           std::memcmp(a.Inverse, b.Inverse, sizeof a.Inverse) == 0 && std::memcmp(a.Bold, b.Bold, sizeof a.Bold) == 0;
}

// A character typed on line 1, then the line split at its start, each one step: undone and
// redone, each state comes back whole, the far line and its flag included (on a full document
// the split pushes the last line out).
TEST_P(HistoryLastLineTest, StepsComeBackWhole)
{
    const LastLineCase& c = GetParam();
    ResetSession();
    DocumentBuffer& doc = Session().Document;
    if (c.Column > 0)
        doc.Text[c.Column][c.Line] = 'z';
    if (c.Flags != nullptr)
        (doc.*c.Flags)[c.Line] = 1;
    FindLastLine(doc);
    std::vector<DocumentBuffer> states{doc};
    HistoryBegin();
    InsertChar(Session(), 'q');
    HistoryEnd();
    states.push_back(doc);
    Session().Editor.CursorColumn = 1;
    HistoryBegin();
    SplitLine(Session());
    HistoryEnd();
    states.push_back(doc);
    ASSERT_FALSE(SameDocument(states[1], states[2]));
    std::vector<uint8_t> glyphs;
    for (size_t n = states.size() - 1; n-- > 0;) {
        ASSERT_TRUE(HistoryUndo(glyphs));
        EXPECT_TRUE(SameDocument(doc, states[n])) << "undone to state " << n;
    }
    for (size_t n = 1; n < states.size(); ++n) {
        ASSERT_TRUE(HistoryRedo(glyphs));
        EXPECT_TRUE(SameDocument(doc, states[n])) << "redone to state " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, HistoryLastLineTest,
                         ::testing::Values(LastLineCase{"Blank", 0, 1, nullptr},
                                           LastLineCase{"LastColumnOfLastLine", MaxColumns, MaxLines, nullptr},
                                           LastLineCase{"FirstColumnOfLine300", 1, 300, nullptr},
                                           LastLineCase{"UnderlinedLine200", 20, 200, &DocumentBuffer::Underline},
                                           LastLineCase{"InverseLastLine", 1, MaxLines, &DocumentBuffer::Inverse},
                                           LastLineCase{"BoldLine2", MaxColumns, 2, &DocumentBuffer::Bold}),
                         LastLineName);

}   // namespace
