// Tests of the undo history's trimming under lowered limits, and of the saved states it keeps.
#include <gtest/gtest.h>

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

}   // namespace
