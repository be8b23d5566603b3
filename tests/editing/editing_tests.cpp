// Tests of the editing operations: typing, deleting, joining, splitting and the line attributes.
#include <gtest/gtest.h>

#include "session/session.h"
#include "editing/editing.h"
#include "document/document_fixture.h"

namespace {

using EditOperation = RepaintPlan (*)(EditorSession&);

// Runs an operation on the session and paints its plan, as the main loop does.
void EditAndPaint(EditOperation operation)
{
    // The operation changes the session and leaves the screen alone, so its plan has to be painted
    // before a test looks at pixels.
    PaintRepaint(operation(Session()));
}

// Wraps an operation for helpers such as PairsMouseCalls and DrawsNothing, which take something to
// call; nothing runs until they call it.
std::function<void()> Painted(EditOperation operation)
{
    return [operation] { EditAndPaint(operation); };
}

const std::string FullLine = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH";   // 44 characters

// The tests share the session that Session() returns and its screen. Loops that set up new text
// therefore clear the document first, write their lines, and call Place after them.
class EditingTest : public DocumentViewTest {
protected:
    // The view of a page with the cursor at a cell, as the main loop leaves it, nothing modified.
    static void Place(int16_t page, int16_t column, int16_t row)
    {
        Session().Editor.Page = page;
        Session().Editor.CursorColumn = column;
        Session().Editor.CursorRow = row;
        // Reset here so that a true value after the operation comes from the operation itself.
        Session().Editor.FileModified = false;
        // Comes last to draw the page and cursor just set. Text changed after Place would not be
        // on the screen, and a partial repaint would leave old cells beside new ones.
        RedrawPage();
    }

    // Checks the cursor both in the session and on the screen: the white pixel shows that the bar
    // was drawn at the new cell, which the fields alone cannot tell.
    static void ExpectCursor(int16_t column, int16_t row, const std::string& name)
    {
        EXPECT_EQ(Session().Editor.CursorColumn, column) << name;
        EXPECT_EQ(Session().Editor.CursorRow, row) << name;
        EXPECT_EQ(CursorBarPixel(column, row), White) << name;
    }
};

// A stray mark on the background of cell 1 of a row, where no glyph of the synthetic font
// reaches: it survives exactly when the row is not repainted from column 1.
void MarkCellOne(int16_t row)
{
    // For row 5 this is pixel (13, 83). Place must come before the mark, since a redraw of the
    // page would wipe it out.
    PutPixel(13, static_cast<int16_t>(16 * row + 3), Blue);
}

bool CellOneMarked(int16_t row)
{
    return FramePixel(13, 16 * row + 3) == Blue;
}

TEST_F(EditingTest, InsertCharShiftsTheRestOfTheLineRight)
{
    struct Case {
        const char* Name;
        std::string Text;
        Flags LineFlags;
        int16_t Column;
        uint8_t Ch;
        std::string Expected;
        int16_t NewColumn;
    };
    // The string with code 0 is given its length, 3, because the literal alone would end at the
    // zero.
    const Case cases[] = {
        {"into a blank line", "", {}, 1, 'a', "a", 2},
        {"in the middle", "abcd", {}, 3, 'X', "abXcd", 4},
        {"past the end of the text", "ab", {}, 6, 'c', "ab   c", 7},
        {"at column 1 of a full line", FullLine, {}, 1, '>', ">" + FullLine.substr(0, 43), 2},
        {"at column 44 of a full line", FullLine, {}, 44, '!', FullLine.substr(0, 43) + "!", 44},
        {"code 0 is a character", "ab", {}, 2, 0, std::string("a\0b", 3), 3},
        {"on an underlined line", "abcd", {1, 0, 0}, 2, 'u', "aubcd", 3},
        {"on an inverse line", "abcd", {0, 1, 0}, 5, 'e', "abcde", 6},
        {"a blank on a blank line with flags", "", {1, 1, 1}, 5, ' ', "", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(30, c.Text);
        SetFlags(30, c.LineFlags);
        PutText(31, "below");
        Place(3, c.Column, 14);            // row 14 of page 3 shows line 30
        Session().Document.LastLine = 1;   // not rescanned here: the insertion leaves it alone
        EXPECT_TRUE(PairsMouseCalls([&] { PaintRepaint(InsertChar(Session(), c.Ch)); }));
        EXPECT_EQ(LineText(30), c.Expected);
        EXPECT_EQ(FlagsOf(30), c.LineFlags);
        EXPECT_EQ(LineText(31), "below");
        EXPECT_EQ(Session().Document.LastLine, 1);
        EXPECT_EQ(Session().Editor.Page, 3);
        EXPECT_TRUE(Session().Editor.FileModified);
        ExpectCursor(c.NewColumn, 14, c.Name);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

// Column 44 has no column to its right, so x, y and z each replace what is there and the line ends
// in z.
TEST_F(EditingTest, TypingAtColumn44KeepsReplacingIt)
{
    PutText(1, FullLine);
    Place(1, 44, 1);
    for (uint8_t ch : {uint8_t{'x'}, uint8_t{'y'}, uint8_t{'z'}})
        PaintRepaint(InsertChar(Session(), ch));
    EXPECT_EQ(LineText(1), FullLine.substr(0, 43) + "z");
    ExpectCursor(44, 1, "after three keys");
    EXPECT_TRUE(MatchesFreshRedraw());
}

// Bold counts in the choice of a whole-row repaint for Del and Backspace, not for typing:
// a bold glyph never reaches left, a removed one can leave its overhang behind.
TEST_F(EditingTest, RowIsRepaintedWholeOnlyWhenAnAttributeNeedsIt)
{
    enum Op { Insert, Delete, Back };
    struct Case {
        Op Operation;
        const char* Name;
        Flags LineFlags;
        bool CellOneKept;
    };
    const Case cases[] = {
        {Insert, "insert, plain", {0, 0, 0}, true},       {Insert, "insert, bold", {0, 0, 1}, true},
        {Insert, "insert, underline", {1, 0, 0}, false},  {Insert, "insert, inverse", {0, 1, 0}, false},
        {Delete, "delete, plain", {0, 0, 0}, true},       {Delete, "delete, bold", {0, 0, 1}, false},
        {Delete, "delete, underline", {1, 0, 0}, false},  {Delete, "delete, inverse", {0, 1, 0}, false},
        {Back, "backspace, plain", {0, 0, 0}, true},      {Back, "backspace, bold", {0, 0, 1}, false},
        {Back, "backspace, underline", {1, 0, 0}, false}, {Back, "backspace, inverse", {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(5, "abcdef");
        SetFlags(5, c.LineFlags);
        Place(1, 4, 5);
        MarkCellOne(5);
        if (c.Operation == Insert)
            PaintRepaint(InsertChar(Session(), 'z'));
        else if (c.Operation == Delete)
            EditAndPaint(DeleteChar);
        else
            EditAndPaint(Backspace);
        EXPECT_EQ(CellOneMarked(5), c.CellOneKept);
        // Either way the changed part shows the new text: the glyph now in column 4.
        const bool inverse = c.LineFlags.Inverse != 0;
        // Del at column 4 of "abcdef" takes out d and Backspace c, so e lands in column 4 either
        // way; typing puts z there. The corner shows the text colour, light grey on an inverse
        // line and black otherwise.
        EXPECT_EQ(GlyphCorner(4, 5), inverse ? LightGrey : Black);
        EXPECT_TRUE(Session().Editor.FileModified);
    }
}

TEST_F(EditingTest, DeleteCharPullsTheRestOfTheLineLeft)
{
    struct Case {
        const char* Name;
        std::string Text;
        int16_t Column;
        std::string Expected;
    };
    // The full line becomes 43 characters with column 44 blank. In the last case the blank at
    // column 10 is removed: the text looks the same, yet it counts as a change, since a line that
    // holds text is not treated as a blank line.
    const Case cases[] = {
        {"in the middle", "abcd", 2, "acd"},
        {"at column 1 of a full line", FullLine, 1, FullLine.substr(1)},
        {"at column 44 of a full line", FullLine, 44, FullLine.substr(0, 43)},
        {"a blank after the text", "abc", 10, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(12, c.Text);
        SetFlags(12, Flags{1, 0, 0});
        PutText(13, "next");
        Place(2, c.Column, 4);   // row 4 of page 2 shows line 12
        EXPECT_TRUE(PairsMouseCalls(Painted(DeleteChar)));
        EXPECT_EQ(LineText(12), c.Expected);
        EXPECT_EQ(FlagsOf(12), (Flags{1, 0, 0}));
        EXPECT_EQ(LineText(13), "next");
        EXPECT_TRUE(Session().Editor.FileModified);
        ExpectCursor(c.Column, 4, c.Name);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(EditingTest, BackspaceRemovesTheCharacterLeftOfTheCursor)
{
    struct Case {
        const char* Name;
        std::string Text;
        int16_t Column;
        std::string Expected;
    };
    // At column 44 Backspace takes out the G in column 43 and pulls H into its place, so the 42
    // characters before and the H remain. From column 10, the blank in column 9 goes and the
    // cursor ends in 9.
    const Case cases[] = {
        {"in the middle", "abcd", 3, "acd"},
        {"column 1 from column 2", "abcd", 2, "bcd"},
        {"column 44 of a full line", FullLine, 44, FullLine.substr(0, 42) + FullLine.substr(43)},
        {"a blank after the text", "abc", 10, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(7, c.Text);
        Place(1, c.Column, 7);
        EXPECT_TRUE(PairsMouseCalls(Painted(Backspace)));
        EXPECT_EQ(LineText(7), c.Expected);
        EXPECT_TRUE(Session().Editor.FileModified);
        ExpectCursor(static_cast<int16_t>(c.Column - 1), 7, c.Name);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(EditingTest, RemovingTheLastCharacterClearsTheFlags)
{
    for (EditOperation remove : {DeleteChar, Backspace}) {
        ClearDocument(Session().Document);
        PutText(3, "x");
        SetFlags(3, Flags{1, 1, 1});
        PutText(4, "after");
        // Del works on the cursor column and Backspace on the one before it, so 1 and 2 both aim
        // at the x in column 1, and the cursor ends in column 1 either way.
        const int16_t column = remove == DeleteChar ? 1 : 2;
        Place(1, column, 3);
        EditAndPaint(remove);
        EXPECT_EQ(LineText(3), "");
        EXPECT_EQ(FlagsOf(3), (Flags{0, 0, 0}));
        EXPECT_EQ(LineText(4), "after");
        ExpectCursor(1, 3, "the line stays, blank");
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

// Del and Backspace on a blank line: within the text it goes and the lines below move up a row;
// after the text there is nothing to pull up and nothing happens, whatever LastLine said before.
TEST_F(EditingTest, DeleteAndBackspaceOnABlankLine)
{
    struct Case {
        EditOperation Remove;
        const char* Name;
        bool TextFollows;
    };
    const Case cases[] = {
        {DeleteChar, "Del within the text", true},
        {Backspace, "Backspace within the text", true},
        {DeleteChar, "Del after the text", false},
        {Backspace, "Backspace after the text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(9, "above");
        SetFlags(10, Flags{1, 1, 1});   // flags left on the blank line
        if (c.TextFollows) {
            PutText(11, "bold one");
            SetFlags(11, Flags{0, 0, 1});
            PutText(12, "last");
        }
        Place(1, 17, 10);
        Session().Document.LastLine = MaxLines;   // stale: the operation rescans first
        const DocumentBuffer before = Session().Document;
        if (c.TextFollows) {
            EXPECT_TRUE(PairsMouseCalls(Painted(c.Remove)));
            EXPECT_EQ(LineText(9), "above");
            EXPECT_EQ(LineText(10), "bold one");
            EXPECT_EQ(FlagsOf(10), (Flags{0, 0, 1}));
            EXPECT_EQ(LineText(11), "last");
            EXPECT_EQ(LineText(12), "");
            EXPECT_EQ(FlagsOf(12), (Flags{0, 0, 0}));
            // Two lines of text moved up from 11 and 12, so the last one in use is 11, not the
            // stale MaxLines.
            EXPECT_EQ(Session().Document.LastLine, 11);
            EXPECT_TRUE(Session().Editor.FileModified);
            ExpectCursor(1, 10, c.Name);
            EXPECT_TRUE(MatchesFreshRedraw());
        } else {
            EXPECT_TRUE(PairsMouseCalls([&] { EXPECT_TRUE(DrawsNothing(Painted(c.Remove))); }));
            EXPECT_EQ(std::memcmp(Session().Document.Text, before.Text, sizeof before.Text), 0);
            EXPECT_EQ(FlagsOf(10), (Flags{1, 1, 1}));
            // 9 and not MaxLines: the rescan takes place even when the operation then does
            // nothing, so LastLine may change without FileModified being set.
            EXPECT_EQ(Session().Document.LastLine, 9);
            EXPECT_FALSE(Session().Editor.FileModified);
            EXPECT_EQ(Session().Editor.CursorColumn, 17);
        }
    }
}

// What fits in 44 columns decides between two outcomes: a rest stays on the cursor line, or the
// line is removed and those below move up.
TEST_F(EditingTest, BackspaceAtColumn1JoinsTheLineAbove)
{
    struct Case {
        const char* Name;
        std::string Above;
        std::string Line;
        std::string JoinedAbove;
        std::string LineAfter;   // what stays of the cursor line, "" when it was removed
        // First column after the text above, where the joined part begins: the length of Above
        // plus 1.
        int16_t NewColumn;
    };
    // With 40 letters above, 44 - 40 = 4 characters join: "0123" in the first two cases, leaving 6
    // and 40 characters, and "wxyz" whole in the fourth. Leading blanks count as text, so "   xyz"
    // takes 6 columns after "ab". A blank line above is joined at column 1.
    const Case cases[] = {
        {"above ends at 40, text in 1 to 10", std::string(40, 'A'), "0123456789", std::string(40, 'A') + "0123",
         "456789", 41},
        {"above ends at 40, line full", std::string(40, 'A'), FullLine, std::string(40, 'A') + "0123",
         FullLine.substr(4), 41},
        {"leading blanks stay", "ab", "   xyz", "ab   xyz", "", 3},
        {"the whole text fits", std::string(40, 'A'), "wxyz", std::string(40, 'A') + "wxyz", "", 41},
        {"onto a blank line", "", "hello", "hello", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(5, c.Above);
        SetFlags(5, Flags{0, 1, 0});
        PutText(6, c.Line);
        SetFlags(6, Flags{0, 0, 1});
        PutText(7, "next");
        PutText(8, "last");
        Place(1, 1, 6);
        EXPECT_TRUE(PairsMouseCalls(Painted(Backspace)));
        EXPECT_EQ(LineText(5), c.JoinedAbove);
        // The line above keeps its own flags; the cursor line's go with it.
        EXPECT_EQ(FlagsOf(5), (Flags{0, 1, 0}));
        const bool removed = c.LineAfter.empty();
        EXPECT_EQ(LineText(6), removed ? "next" : c.LineAfter);
        EXPECT_EQ(FlagsOf(6), (removed ? Flags{0, 0, 0} : Flags{0, 0, 1}));
        EXPECT_EQ(LineText(7), removed ? "last" : "next");
        EXPECT_EQ(Session().Document.LastLine, removed ? 7 : 8);
        EXPECT_TRUE(Session().Editor.FileModified);
        ExpectCursor(c.NewColumn, 5, c.Name);
        EXPECT_EQ(Session().Editor.Page, 1);
    }
}

TEST_F(EditingTest, JoinRepaintsBothRowsAndTheRowsBelow)
{
    // The first text leaves a rest, "456789", and the rows below stay; the second fits and the
    // rows below move up. Both ways of repainting are thus compared with a fresh redraw.
    for (const char* line : {"0123456789", "wxyz"}) {
        ClearDocument(Session().Document);
        PutText(20, std::string(40, 'A'));
        PutText(21, line);
        PutText(22, "next");
        SetFlags(22, Flags{1, 0, 0});
        PutText(23, "last");
        Place(2, 1, 13);   // row 13 of page 2 shows line 21
        EditAndPaint(Backspace);
        EXPECT_TRUE(MatchesFreshRedraw()) << line;
    }
}

TEST_F(EditingTest, BackspaceAtColumn1DoesNothingWithoutRoomOrOnTheTopRow)
{
    struct Case {
        const char* Name;
        int16_t Page, Row;
    };
    const Case cases[] = {
        {"the line above uses column 44", 1, 6},
        {"row 1 of page 5", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        // The line above the cursor ends in column 44 only in the first case.
        const int16_t line = static_cast<int16_t>(c.Row + c.Page * 8 - 8);
        // One z in column 44 is enough to leave no room, whatever is before it. In the other case
        // "short" leaves 39 free columns, so the top row is the sole reason for doing nothing.
        PutText(static_cast<int16_t>(line - 1), c.Page == 1 ? "z" : "short", c.Page == 1 ? 44 : 1);
        PutText(line, "text");
        Place(c.Page, 1, c.Row);
        const DocumentBuffer before = Session().Document;
        EXPECT_TRUE(PairsMouseCalls([&] { EXPECT_TRUE(DrawsNothing(Painted(Backspace))); }));
        EXPECT_EQ(std::memcmp(Session().Document.Text, before.Text, sizeof before.Text), 0);
        EXPECT_FALSE(Session().Editor.FileModified);
        EXPECT_EQ(Session().Editor.CursorColumn, 1);
        EXPECT_EQ(Session().Editor.CursorRow, c.Row);
    }
}

TEST_F(EditingTest, DeleteLineMovesTheLinesInUseUp)
{
    PutText(1, "one");
    PutText(2, "two");
    SetFlags(2, Flags{1, 0, 0});
    PutText(3, "three");
    SetFlags(3, Flags{0, 1, 1});
    PutText(5, "beyond");   // after LastLine as the count stands: it stays where it is
    SetFlags(5, Flags{1, 1, 1});
    Session().Document.LastLine = 3;

    DeleteLine(Session().Document, 2);

    EXPECT_EQ(LineText(1), "one");
    EXPECT_EQ(LineText(2), "three");
    EXPECT_EQ(FlagsOf(2), (Flags{0, 1, 1}));
    EXPECT_EQ(LineText(3), "");
    EXPECT_EQ(FlagsOf(3), (Flags{0, 0, 0}));
    EXPECT_EQ(LineText(5), "beyond");
    EXPECT_EQ(FlagsOf(5), (Flags{1, 1, 1}));
    EXPECT_EQ(Session().Document.LastLine, 2);
}

// LastLine has a lower limit of 1, so an empty document still counts one line in use.
TEST_F(EditingTest, DeleteLineOfTheOnlyLineKeepsLastLineAtOne)
{
    PutText(1, "only");
    SetFlags(1, Flags{1, 1, 1});
    Session().Document.LastLine = 1;
    DeleteLine(Session().Document, 1);
    EXPECT_EQ(LineText(1), "");
    EXPECT_EQ(FlagsOf(1), (Flags{0, 0, 0}));
    EXPECT_EQ(Session().Document.LastLine, 1);
}

TEST_F(EditingTest, DeleteLineRefusesALineOutsideTheLinesInUse)
{
    // Removing line 4 of 3 would otherwise blank line 3, which holds text.
    PutText(3, "keep");
    Session().Document.LastLine = 3;
    for (int16_t line : {int16_t(0), int16_t(4), int16_t(496)}) {
        DeleteLine(Session().Document, line);
        EXPECT_EQ(LineText(3), "keep") << "line " << line;
        EXPECT_EQ(Session().Document.LastLine, 3) << "line " << line;
    }
}

// The tail from the cursor column on goes to column 1 of a new line, and the lines below move down
// with their flags. Both halves take the flags of the line, but a blank half gets none.
TEST_F(EditingTest, SplitLineMovesTheTailToANewLineBelow)
{
    struct Case {
        const char* Name;
        int16_t Column;
        std::string Head, Tail;
        Flags HeadFlags, TailFlags;
    };
    const Flags u{1, 0, 0}, none{0, 0, 0};
    // At column 1 the head is blank, at 12 and 44 the tail, so u changes to none on that side.
    const Case cases[] = {
        {"at column 1", 1, "", "hello world", none, u},
        {"in the middle", 7, "hello", "world", u, u},
        {"after the last character", 12, "hello world", "", u, none},
        {"at column 44", 44, "hello world", "", u, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(10, "hello world");
        SetFlags(10, u);
        PutText(11, "after");
        SetFlags(11, Flags{0, 0, 1});
        PutText(12, "end");
        Place(1, c.Column, 10);
        Session().Document.LastLine = 1;   // stale: the split rescans first
        EXPECT_TRUE(PairsMouseCalls(Painted(SplitLine)));
        EXPECT_EQ(LineText(10), c.Head);
        EXPECT_EQ(FlagsOf(10), c.HeadFlags);
        EXPECT_EQ(LineText(11), c.Tail);
        EXPECT_EQ(FlagsOf(11), c.TailFlags);
        EXPECT_EQ(LineText(12), "after");
        EXPECT_EQ(FlagsOf(12), (Flags{0, 0, 1}));
        EXPECT_EQ(LineText(13), "end");
        EXPECT_EQ(Session().Document.LastLine, 13);
        EXPECT_TRUE(Session().Editor.FileModified);
        ExpectCursor(1, 11, c.Name);
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

TEST_F(EditingTest, SplitLineOnTheBottomRowDoesNothingAtAll)
{
    PutText(24, "bottom");
    PutText(25, "below");
    Place(1, 3, 24);
    const DocumentBuffer before = Session().Document;
    EXPECT_TRUE(NoMouseCallNoDrawing(Painted(SplitLine)));
    EXPECT_EQ(std::memcmp(Session().Document.Text, before.Text, sizeof before.Text), 0);
    EXPECT_EQ(Session().Document.LastLine, 25);   // only the rescan ran
    EXPECT_FALSE(Session().Editor.FileModified);
    EXPECT_EQ(Session().Editor.CursorColumn, 3);
    EXPECT_EQ(Session().Editor.CursorRow, 24);
}

// The document cannot grow past 496 lines. The lines from 473 on move one down: 495 becomes 496,
// and the old 496, text and flags, falls out. LastLine stays 496.
TEST_F(EditingTest, SplitLineWithLine496InUseLosesIt)
{
    PutText(473, "first");
    PutText(495, "second");
    PutText(496, "lost");
    SetFlags(496, Flags{1, 1, 1});
    Place(60, 1, 1);   // row 1 of page 60 shows line 473
    EditAndPaint(SplitLine);
    EXPECT_EQ(LineText(473), "");
    EXPECT_EQ(LineText(474), "first");
    EXPECT_EQ(LineText(496), "second");
    EXPECT_EQ(FlagsOf(496), (Flags{0, 0, 0}));
    EXPECT_EQ(Session().Document.LastLine, 496);
    ExpectCursor(1, 2, "line 474");
    EXPECT_TRUE(MatchesFreshRedraw());
}

TEST_F(EditingTest, SplitLineAfterTheTextClearsTheFlagsOfBothBlankLines)
{
    PutText(1, "text");
    SetFlags(3, Flags{1, 1, 1});
    SetFlags(4, Flags{0, 1, 0});
    Place(1, 5, 3);
    EditAndPaint(SplitLine);
    EXPECT_EQ(FlagsOf(3), (Flags{0, 0, 0}));
    EXPECT_EQ(FlagsOf(4), (Flags{0, 0, 0}));
    EXPECT_EQ(LineText(1), "text");
    EXPECT_EQ(Session().Document.LastLine, 2);
    EXPECT_TRUE(Session().Editor.FileModified);
    ExpectCursor(1, 4, "row below");
}

TEST_F(EditingTest, TogglesFlipTheirFlagAndRepaintTheRow)
{
    struct Case {
        EditOperation Toggle;
        const char* Name;
        // Points at the first element of a flag array in the session's document and is indexed by
        // line; ClearDocument changes the array in place, so the pointer stays good across the
        // rounds.
        uint8_t* Flag;
    };
    const Case cases[] = {
        {ToggleBold, "bold", Session().Document.Bold},
        {ToggleUnderline, "underline", Session().Document.Underline},
        {ToggleInverse, "inverse", Session().Document.Inverse},
    };
    for (const Case& c : cases) {
        for (const char* text : {"", "some text"}) {
            const std::string name = std::string(c.Name) + (*text ? " on text" : " on a blank line");
            ClearDocument(Session().Document);
            PutText(15, text);
            Place(2, 9, 7);   // row 7 of page 2 shows line 15
            for (uint8_t expected : {uint8_t{1}, uint8_t{0}}) {
                // Reset for each flip, or the second would pass on the mark set by the first.
                Session().Editor.FileModified = false;
                EXPECT_TRUE(PairsMouseCalls(Painted(c.Toggle))) << name;
                EXPECT_EQ(c.Flag[15], expected) << name;
                EXPECT_TRUE(Session().Editor.FileModified) << name;
                ExpectCursor(9, 7, name);
                EXPECT_EQ(LineText(15), text) << name;
                EXPECT_TRUE(MatchesFreshRedraw()) << name;
            }
            c.Flag[15] = 9;   // any non-zero value is on, and turns off
            EditAndPaint(c.Toggle);
            EXPECT_EQ(c.Flag[15], 0) << name;
        }
    }
}

TEST_F(EditingTest, ToggleOnABlankLineShowsOnceTextIsTyped)
{
    Place(1, 1, 4);
    EditAndPaint(ToggleInverse);
    PaintRepaint(InsertChar(Session(), 'a'));
    EXPECT_EQ(Session().Document.Inverse[4], 1);
    // Light-grey glyph on the black bar of the inverse line.
    EXPECT_EQ(GlyphCorner(1, 4), LightGrey);
    // Pixel (13, 67), the background spot of cell 1 that MarkCellOne uses: it is outside the
    // glyph, so black here comes from the inverse bar.
    EXPECT_EQ(FramePixel(13, 16 * 4 + 3), Black);
    EXPECT_TRUE(MatchesFreshRedraw());
}

}   // namespace

namespace {

// A bold glyph reaches two pixel columns into the cell on its right (past column 44: x 541 and
// 542). Repainting part of a row must neither cut that overhang nor leave an old one behind.
TEST_F(EditingTest, BoldOverhangIsKeptAndClearedWithTheGlyphs)
{
    struct Case {
        const char* Name;
        int16_t Column;   // cursor column before the operation
        std::function<void()> Operation;
    };
    // Typing at column 4 starts the repaint just right of the bold 2 in column 3, whose overhang
    // lies in the repainted cell. The other cases change the glyph in column 44, whose overhang
    // lies past the last cell: H gives way to G, z or a blank, and what H left there must go.
    const Case cases[] = {
        {"typing after a bold glyph", 4, [] { PaintRepaint(InsertChar(Session(), 'z')); }},
        {"typing at column 1 pushes column 44 off", 1, [] { PaintRepaint(InsertChar(Session(), 'z')); }},
        {"typing over column 44", 44, [] { PaintRepaint(InsertChar(Session(), 'z')); }},
        {"deleting column 44", 44, [] { EditAndPaint(DeleteChar); }},
        {"backspace over column 44", 44, [] { EditAndPaint(Backspace); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearDocument(Session().Document);
        PutText(5, FullLine);
        Session().Document.Bold[5] = 1;
        Place(1, c.Column, 5);
        c.Operation();
        EXPECT_TRUE(MatchesFreshRedraw());
    }
}

// Three letters above leave 41 free columns, so 41 characters of the full line join and FGH stays.
// Row 4 is not bold and shows them without overhang; on row 5 the old glyphs and the overhang past
// column 44 have to disappear.
TEST_F(EditingTest, JoinClearsTheOverhangOfBothRows)
{
    PutText(4, "abc");
    PutText(5, FullLine);
    Session().Document.Bold[5] = 1;
    Place(1, 1, 5);
    EditAndPaint(Backspace);
    EXPECT_TRUE(MatchesFreshRedraw());
}

}   // namespace
