// Tests of the repaint painter: each kind of order, on the page's lines, in the plan's order.
#include <gtest/gtest.h>

#include "document/document_fixture.h"
#include "screen/repaint.h"

namespace {

class RepaintTest : public DocumentViewTest {
protected:
    // Page 3 drawn with the cursor at (3, 14), which shows line 30, then the document changed
    // behind the screen's back: every row now shows something stale.
    static void StaleScreen()
    {
        for (int16_t line = 17; line <= 40; ++line)
            PutText(line, "old text " + std::to_string(line));
        Session().Editor.Page = 3;
        Session().Editor.CursorColumn = 3;
        Session().Editor.CursorRow = 14;
        RedrawPage();
        for (int16_t line = 17; line <= 40; ++line)
            PutText(line, "NEW TEXT " + std::to_string(line) + "!");
    }

    // A mark on the background of cell 1 of a row: it survives exactly when that cell is not repainted.
    static void Mark(int16_t row) { PutPixel(13, static_cast<int16_t>(16 * row + 3), Blue); }
    static bool Marked(int16_t row) { return FramePixel(13, 16 * row + 3) == Blue; }
};

TEST_F(RepaintTest, RowsAndRowsFromShowTheLinesOfThePage)
{
    StaleScreen();
    RepaintPlan plan{RepaintRowsFrom(2)};
    plan.insert(plan.begin(), RepaintRow(1));
    plan.push_back(RepaintCursor(3, 14));
    EXPECT_TRUE(PairsMouseCalls([&] { PaintRepaint(plan); }));
    EXPECT_TRUE(MatchesFreshRedraw());
}

TEST_F(RepaintTest, RowsFromLeavesTheRowsAboveAlone)
{
    StaleScreen();
    Mark(19);
    Mark(20);
    PaintRepaint({RepaintRowsFrom(20)});
    EXPECT_TRUE(Marked(19));
    EXPECT_FALSE(Marked(20));
}

TEST_F(RepaintTest, RowTailRepaintsFromItsColumnAndMendsABoldOverhang)
{
    PutText(30, "abcdef");
    Session().Document.Bold[30] = 1;
    Session().Editor.Page = 3;
    Session().Editor.CursorColumn = 4;
    Session().Editor.CursorRow = 14;
    RedrawPage();
    Mark(14);
    PutText(30, "xyz", 4);   // columns 4 on changed
    PaintRepaint({RepaintRowTail(14, 4), RepaintCursor(4, 14)});
    EXPECT_TRUE(Marked(14));   // cell 1 was not repainted
    PutPixel(13, 16 * 14 + 3, LightGrey);
    // Line 30 shows its new tail, and the overhang of column 3 into column 4 is back.
    EXPECT_TRUE(MatchesFreshRedraw());
}

// The plan is painted in its order: a cursor drawn before its row is repainted is wiped by it.
TEST_F(RepaintTest, OrdersArePaintedInTheirOrder)
{
    StaleScreen();
    PaintRepaint({RepaintRow(14), RepaintCursor(3, 14)});
    EXPECT_EQ(CursorBarPixel(3, 14), White);
    PaintRepaint({RepaintCursor(3, 14), RepaintRow(14)});
    EXPECT_NE(CursorBarPixel(3, 14), White);
}

TEST_F(RepaintTest, AnEmptyPlanNeitherDrawsNorTouchesThePointer)
{
    StaleScreen();
    EXPECT_TRUE(NoMouseCallNoDrawing([] { PaintRepaint({}); }));
}

}   // namespace
