// Tests of the cursor movements, the page redraw and the scrolling of the view.
#include <gtest/gtest.h>

#include "session/session.h"
#include "editing/viewport.h"
#include "document/document_fixture.h"

namespace {

// Every line holds its number, starting in a column that depends on it, and some carry
// attributes; line 100 is bold and full to column 44, so its glyphs reach into the right margin.
class ViewportTest : public DocumentViewTest {
protected:
    void SetUp() override
    {
        DocumentViewTest::SetUp();
        for (int16_t l = 1; l <= MaxLines; ++l) {
            PutText(l, std::to_string(l), static_cast<int16_t>(l % 40 + 1));
            SetFlags(l, Flags{uint8_t(l % 5 == 0), uint8_t(l % 7 == 0), uint8_t(l % 11 == 0)});
        }
        PutText(100, std::string(44, '#'));
        SetFlags(100, Flags{0, 0, 1});
        FindLastLine(Session().Document);
    }

    // The view of a page with the cursor at a cell, drawn as the main loop leaves it.
    static void ShowPage(int16_t page, int16_t column, int16_t row)
    {
        Session().Editor.Page = page;
        Session().Editor.CursorColumn = column;
        Session().Editor.CursorRow = row;
        RedrawPage();
    }
};

TEST_F(ViewportTest, RedrawPageMapsRowsToLines)
{
    ClearDocument(Session().Document);
    // Lines 472, 473 and 496 each hold one character, in columns 1, 2 and 3.
    PutText(472, "a", 1);
    PutText(473, "b", 2);
    PutText(496, "c", 3);
    SetFillStyle(SolidFill, Blue);
    Bar(AreaLeft, AreaTop, AreaRight, AreaBottom);
    Session().Editor.Page = 60;
    Session().Editor.CursorColumn = 10;
    Session().Editor.CursorRow = 7;

    RedrawPage();

    EXPECT_EQ(GlyphCorner(1, 1), LightGrey) << "line 472 is above page 60";
    EXPECT_EQ(GlyphCorner(2, 1), Black) << "line 473 in row 1";
    EXPECT_EQ(GlyphCorner(3, 24), Black) << "line 496 in row 24";
    EXPECT_EQ(CountColour(AreaLeft, AreaTop, AreaRight, AreaBottom, Blue), 0);
    EXPECT_EQ(CountColour(AreaLeft, AreaTop, AreaRight, AreaBottom, Black), GlyphPixels('b') + GlyphPixels('c'));
    EXPECT_EQ(CursorBarPixel(10, 7), White);
    EXPECT_EQ(CountColour(AreaLeft, AreaTop, AreaRight, AreaBottom, White), 24);
    EXPECT_EQ(FramePixel(AreaLeft - 1, AreaTop), Blue) << "nothing outside the text area";
}

TEST_F(ViewportTest, CursorLeftAndRightWrapOnTheirRow)
{
    struct Case {
        void (*Move)();
        const char* Name;
        int16_t From, To;
    };
    const Case cases[] = {
        {CursorRight, "right", 1, 2}, {CursorRight, "right", 43, 44}, {CursorRight, "right", 44, 1},
        {CursorLeft, "left", 2, 1},   {CursorLeft, "left", 1, 44},    {CursorLeft, "left", 44, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " from " << c.From);
        // Row 5 of page 3 shows line 21, underlined: the bar must give its pixels back.
        ShowPage(3, c.From, 5);
        EXPECT_TRUE(PairsMouseCalls(c.Move));
        EXPECT_EQ(Session().Editor.CursorColumn, c.To);
        EXPECT_EQ(Session().Editor.CursorRow, 5);
        EXPECT_EQ(Session().Editor.Page, 3);
        EXPECT_EQ(CursorBarPixel(c.To, 5), White);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(ViewportTest, CursorUpAndDownInsideTheView)
{
    struct Case {
        void (*Move)();
        const char* Name;
        int16_t From, To;
    };
    const Case cases[] = {
        {CursorDown, "down", 1, 2},
        {CursorDown, "down", 23, 24},
        {CursorUp, "up", 24, 23},
        {CursorUp, "up", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " from " << c.From);
        ShowPage(10, 17, c.From);
        EXPECT_TRUE(PairsMouseCalls(c.Move));
        EXPECT_EQ(Session().Editor.CursorRow, c.To);
        EXPECT_EQ(Session().Editor.CursorColumn, 17);
        EXPECT_EQ(Session().Editor.Page, 10);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(ViewportTest, CursorUpAndDownAtTheEdgeScrollByAPageStep)
{
    struct Case {
        void (*Move)();
        const char* Name;
        int16_t Page, Row;
        int16_t NewPage, NewLine;   // the page after, and the line now under the cursor
    };
    const Case cases[] = {
        {CursorDown, "down at row 24 of page 3", 3, 24, 4, 48},
        {CursorDown, "down at row 24 of page 59", 59, 24, 60, 496},
        {CursorUp, "up at row 1 of page 2", 2, 1, 1, 1},
        {CursorUp, "up at row 1 of page 60", 60, 1, 59, 465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowPage(c.Page, 30, c.Row);
        Session().Document.LastLine = 1;   // stale: the movement rescans before it scrolls
        EXPECT_TRUE(PairsMouseCalls(c.Move));
        EXPECT_EQ(Session().Editor.Page, c.NewPage);
        EXPECT_EQ(Session().Editor.CursorRow, c.Row);
        EXPECT_EQ(Session().Editor.CursorColumn, 30);
        EXPECT_EQ(CurrentLine(Session().Editor), c.NewLine);
        EXPECT_EQ(Session().Document.LastLine, 496);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(ViewportTest, ScrollingPagesRedrawsWithNoTraceOfTheOldView)
{
    struct Case {
        void (*Scroll)();
        const char* Name;
        int16_t Page, NewPage;
    };
    // Line 100 (bold, full to the margin) is on pages 11 to 13: scrolls that bring it into view
    // and scrolls that take it away, whose old image must go down to its overhang in the margin.
    const Case cases[] = {
        {ScrollDown, "page down from 1", 1, 2},    {ScrollDown, "page down from 10", 10, 11},
        {ScrollDown, "page down from 13", 13, 14}, {ScrollDown, "page down from 59", 59, 60},
        {ScrollUp, "page up from 2", 2, 1},        {ScrollUp, "page up from 11", 11, 10},
        {ScrollUp, "page up from 60", 60, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowPage(c.Page, 44, 12);
        // A stray mark in each margin and in a cell: the redraw starts from a clear area.
        for (int x : {AreaLeft, 300, AreaRight})
            PutPixel(static_cast<int16_t>(x), AreaTop + 200, Blue);
        EXPECT_TRUE(PairsMouseCalls(c.Scroll));
        EXPECT_EQ(Session().Editor.Page, c.NewPage);
        EXPECT_EQ(Session().Editor.CursorColumn, 44);
        EXPECT_EQ(Session().Editor.CursorRow, 12);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(ViewportTest, MovementsThatCannotMoveDoNothingAtAll)
{
    struct Case {
        void (*Move)();
        const char* Name;
        int16_t Page, Row;
    };
    const Case cases[] = {
        {CursorUp, "up at row 1 of page 1", 1, 1},
        {CursorDown, "down at row 24 of page 60", 60, 24},
        {ScrollUp, "page up on page 1", 1, 9},
        {ScrollDown, "page down on page 60", 60, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowPage(c.Page, 8, c.Row);
        const std::vector<uint8_t> before = TextAreaPixels();
        EXPECT_TRUE(NoMouseCallNoDrawing(c.Move));
        EXPECT_EQ(Session().Editor.Page, c.Page);
        EXPECT_EQ(Session().Editor.CursorRow, c.Row);
        EXPECT_EQ(Session().Editor.CursorColumn, 8);
        EXPECT_TRUE(TextAreaPixels() == before);
    }
}

TEST_F(ViewportTest, CursorAtTheEdgeRescansEvenWhenItCannotScroll)
{
    ShowPage(60, 1, 24);
    Session().Document.LastLine = 1;
    CursorDown();
    EXPECT_EQ(Session().Document.LastLine, 496);
}

TEST_F(ViewportTest, GoTopRedrawsThePageOneViewEvenOnPageOne)
{
    for (int16_t page : {int16_t(1), int16_t(7), int16_t(60)}) {
        ShowPage(page, 3, 20);
        // A stray mark that only a redraw of the whole area removes.
        PutPixel(AreaRight, AreaBottom, Blue);
        EXPECT_TRUE(PairsMouseCalls(GoTop)) << "from page " << page;
        EXPECT_EQ(Session().Editor.Page, 1);
        EXPECT_EQ(Session().Editor.CursorColumn, 3);
        EXPECT_EQ(Session().Editor.CursorRow, 20);
        EXPECT_TRUE(MatchesFreshRedraw()) << "from page " << page;
    }
}

TEST_F(ViewportTest, GoEndShowsTheLastLineInTheFirstRowsOfItsPage)
{
    struct Case {
        int16_t LastLine;   // the last non-blank line, 0 for a blank document
        int16_t Page;
    };
    const Case cases[] = {
        {0, 1}, {1, 1}, {8, 1}, {9, 2}, {24, 3}, {25, 4}, {472, 59}, {473, 60}, {480, 60}, {481, 60}, {496, 60},
    };
    for (const Case& c : cases) {
        ClearDocument(Session().Document);
        if (c.LastLine != 0)
            PutText(c.LastLine, "end", 20);
        FindLastLine(Session().Document);
        ShowPage(33, 5, 6);
        EXPECT_TRUE(PairsMouseCalls(GoEnd)) << "last line " << c.LastLine;
        EXPECT_EQ(Session().Editor.Page, c.Page) << "last line " << c.LastLine;
        if (c.LastLine != 0) {
            const int16_t row = static_cast<int16_t>(c.LastLine - (c.Page - 1) * PageStep);
            EXPECT_TRUE(row >= 1 && row <= (c.Page == MaxPage ? 24 : 8)) << "last line " << c.LastLine;
            EXPECT_EQ(GlyphCorner(20, row), Black) << "last line " << c.LastLine;
        }
        EXPECT_EQ(Session().Editor.CursorColumn, 5);
        EXPECT_EQ(Session().Editor.CursorRow, 6);
        EXPECT_TRUE(MatchesFreshRedraw()) << "last line " << c.LastLine;
    }
}

TEST_F(ViewportTest, GoEndTrustsLastLineAsItsCallerLeftIt)
{
    // The text reaches line 496, but the count says 9: the page follows the count.
    Session().Document.LastLine = 9;
    GoEnd();
    EXPECT_EQ(Session().Editor.Page, 2);
    EXPECT_EQ(Session().Document.LastLine, 9);
}

// Both go to the page that shows the line, the current one when it does, else by whole page
// steps only as far as the line needs; GoToPlace keeps the picture on the same page (a stray
// mark stays), RedrawAtPlace, after a change of the document, always paints the page afresh.
TEST_F(ViewportTest, GoingToAPlaceMovesThePageOnlyAsFarAsTheLineNeeds)
{
    struct Case {
        const char* Name;
        int16_t Page, Line;
        int16_t NewPage;
    };
    const Case cases[] = {
        {"first row of the page", 5, 33, 5},
        {"last row of the page", 5, 56, 5},
        {"a row below", 5, 57, 6},
        {"far below", 5, 200, 23},
        {"just above", 5, 32, 4},
        {"far above", 5, 1, 1},
        {"the last line from page 1", 1, 496, 60},
        {"the last line on page 60", 60, 496, 60},
        {"a row below page 59", 59, 489, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto row = static_cast<int16_t>(c.Line - (c.NewPage - 1) * PageStep);
        for (void (*go)(int16_t, int16_t) : {GoToPlace, RedrawAtPlace}) {
            ShowPage(c.Page, 44, 12);
            PutPixel(AreaRight, AreaBottom, Blue);
            EXPECT_TRUE(PairsMouseCalls([&] { go(c.Line, 7); }));
            EXPECT_EQ(Session().Editor.Page, c.NewPage);
            EXPECT_EQ(Session().Editor.CursorColumn, 7);
            EXPECT_EQ(Session().Editor.CursorRow, row);
            EXPECT_EQ(CursorBarPixel(7, row), White);
            const bool redrawn = go == RedrawAtPlace || c.NewPage != c.Page;
            EXPECT_EQ(FramePixel(AreaRight, AreaBottom) == Blue, !redrawn);
            PutPixel(AreaRight, AreaBottom, LightGrey);
            EXPECT_TRUE(MatchesFreshRedraw());
        }
    }
}

TEST_F(ViewportTest, MovementsLeaveTheDocumentAlone)
{
    Session().Editor.FileModified = false;
    const DocumentBuffer before = Session().Document;
    ShowPage(30, 1, 24);
    for (void (*move)() : {CursorRight, CursorLeft, CursorUp, CursorDown, ScrollDown, ScrollUp, GoTop, GoEnd})
        move();
    EXPECT_EQ(std::memcmp(Session().Document.Text, before.Text, sizeof before.Text), 0);
    EXPECT_EQ(std::memcmp(Session().Document.Bold, before.Bold, sizeof before.Bold), 0);
    EXPECT_EQ(std::memcmp(Session().Document.Underline, before.Underline, sizeof before.Underline), 0);
    EXPECT_EQ(std::memcmp(Session().Document.Inverse, before.Inverse, sizeof before.Inverse), 0);
    EXPECT_FALSE(Session().Editor.FileModified);
}

}   // namespace
