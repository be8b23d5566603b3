// Tests of the editing rules on session values alone: the document and cursor an operation
// leaves, and the repaint plan it returns. No screen is involved.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "session/session.h"

namespace {

// No character occurs twice, so a line shifted by one place or missing one character cannot
// compare equal by chance.
const std::string FullLine = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH";   // 44 characters

// One line of a document state: its text from column 1 and its attributes.
struct LineState {
    int16_t Line;       // document line
    // Fill checks no bound, so the text may have at most MaxColumns characters.
    std::string Text;   // columns 1 on; the rest blank
    // Initialisers give these by position: {5, "abcd", false, true} is an inverse line and {5,
    // "abcd", false, false, true} a bold one.
    bool Underline = false, Inverse = false, Bold = false;
};

// A document state: the lines listed, every other line blank and without attributes.
using DocumentState = std::vector<LineState>;

// Where the cursor is: page, column and row.
struct CursorState {
    int16_t Page, Column, Row;
    bool operator==(const CursorState&) const = default;
};

// Builds a document from a state. The starting document and the expected one both come through
// here, so a blank cell is the same code in both and Difference can compare them cell by cell.
void Fill(DocumentBuffer& doc, const DocumentState& state)
{
    ClearDocument(doc);
    for (const LineState& l : state) {
        for (size_t i = 0; i < l.Text.size(); ++i)
            doc.Text[i + 1][l.Line] = static_cast<uint8_t>(l.Text[i]);
        // The flags are stored as exactly 0 or 1. Difference compares their numbers, so an
        // expected 1 would not match some other non-zero value.
        doc.Underline[l.Line] = l.Underline ? 1 : 0;
        doc.Inverse[l.Line] = l.Inverse ? 1 : 0;
        doc.Bold[l.Line] = l.Bold ? 1 : 0;
    }
    // The loop writes cells without touching LastLine, so the count is taken anew. Difference
    // leaves LastLine out of the comparison.
    FindLastLine(doc);
}

// The first line where two documents differ, in words; empty when they are the same.
std::string Difference(const DocumentBuffer& got, const DocumentBuffer& want)
{
    for (int16_t line = 1; line <= MaxLines; ++line) {
        std::string a, b;
        for (int16_t c = 1; c <= MaxColumns; ++c) {
            // Each string takes in the full width, blanks included, so a character left behind
            // after the end of the text counts as a difference.
            a += static_cast<char>(got.Text[c][line]);
            b += static_cast<char>(want.Text[c][line]);
        }
        // The flags as three numbers in the order underline, inverse, bold: "010" is a line that
        // is inverse and nothing else.
        auto flags = [line](const DocumentBuffer& d) {
            return std::to_string(d.Underline[line]) + std::to_string(d.Inverse[line]) + std::to_string(d.Bold[line]);
        };
        if (a != b || flags(got) != flags(want))
            return "line " + std::to_string(line) + ": \"" + a + "\" " + flags(got) + ", expected \"" + b + "\" " +
                   flags(want);
    }
    return "";
}

// Puts a plan into words so that EXPECT_EQ compares kind, row, column and order of the steps in
// one go and a failure can be read. A RowTail step with Row 5 and Column 3 gives "RowTail(5, 3) ".
std::string Describe(const RepaintPlan& plan)
{
    // Indexed by the numeric value of Kind, so the names must stand in the order of its
    // enumerators; a kind with a value above 3 would read past the array.
    static const char* const kinds[] = {"Row", "RowTail", "RowsFrom", "Cursor"};
    std::string text;
    for (const RepaintStep& step : plan)
        text += std::string(kinds[static_cast<int>(step.Kind)]) + "(" + std::to_string(step.Row) + ", " +
                std::to_string(step.Column) + ") ";
    return text.empty() ? "nothing" : text;
}

using Operation = std::function<RepaintPlan(EditorSession&)>;

// Turns typing one character into an Operation, since InsertChar needs the character as a second
// argument; the deleting, splitting and toggling functions fit as they are.
Operation Type(uint8_t ch)
{
    // The character is captured by value because the lambda runs in the test body, after Type has
    // returned and its parameter is gone.
    return [ch](EditorSession& s) { return InsertChar(s, ch); };
}

// One rule: the state before, the operation, and what must hold afterwards. The cases fill the
// fields by position, so swapping two fields changes the meaning of the tables below.
struct RuleCase {
    const char* Name;
    DocumentState Before;
    CursorState Cursor;
    Operation Edit;
    // The complete document, not just the lines touched: a line left out here must be blank and
    // without attributes.
    DocumentState After;
    CursorState CursorAfter;
    // The exact steps in the order the operation must return them; {} stands for an operation that
    // asks for no repaint.
    RepaintPlan Plan;
    // False goes with the operations that do nothing. The test does not reset FileModified
    // beforehand, so these cases count on a new session starting with it false.
    bool Modified;   // the document counts as changed
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The name becomes the last part of the test's name, so a filter can pick it. googletest accepts
// letters, digits and underscores there and wants no duplicates within one group, so Name must
// keep to that.
std::string CaseName(const ::testing::TestParamInfo<RuleCase>& info)
{
    return info.param.Name;
}

class EditingRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Runs the operation once on a session made for this case and checks four results: cells with
// flags, cursor with page, plan, and modified mark. The plan is compared, not painted.
TEST_P(EditingRuleTest, LeavesTheDocumentTheCursorAndThePlan)
{
    const RuleCase& c = GetParam();
    auto session = std::make_unique<EditorSession>();
    Fill(session->Document, c.Before);
    session->Editor.Page = c.Cursor.Page;
    session->Editor.CursorColumn = c.Cursor.Column;
    session->Editor.CursorRow = c.Cursor.Row;
    const RepaintPlan plan = c.Edit(*session);

    auto want = std::make_unique<DocumentBuffer>();
    Fill(*want, c.After);
    EXPECT_EQ(Difference(session->Document, *want), "");
    const EditorStateData& e = session->Editor;
    // The outer parentheses keep the macro from splitting the braces at their commas. The page is
    // part of the check, so an operation that moved to another page would fail.
    EXPECT_EQ((CursorState{e.Page, e.CursorColumn, e.CursorRow}), c.CursorAfter);
    EXPECT_EQ(Describe(plan), Describe(c.Plan));
    EXPECT_EQ(e.FileModified, c.Modified);
}

// On page 1 row and line numbers agree, since 5 + 8 * 1 - 8 = 5, so the cases use 5 for both.
const RepaintStep Row5 = RepaintRow(5);

INSTANTIATE_TEST_SUITE_P(Typing, EditingRuleTest,
                         ::testing::Values(RuleCase{"InTheMiddleRepaintsTheTail",
                                                    {{5, "abcd"}},
                                                    {1, 3, 5},
                                                    Type('X'),
                                                    {{5, "abXcd"}},
                                                    {1, 4, 5},
                                                    {RepaintRowTail(5, 3), RepaintCursor(4, 5)},
                                                    true},
                                           RuleCase{"PastTheTextLeavesBlanksBetween",
                                                    {{5, "ab"}},
                                                    {1, 6, 5},
                                                    Type('c'),
                                                    {{5, "ab   c"}},
                                                    {1, 7, 5},
                                                    {RepaintRowTail(5, 6), RepaintCursor(7, 5)},
                                                    true},
                                           RuleCase{"ColumnOnePushesColumn44Off",
                                                    {{5, FullLine}},
                                                    {1, 1, 5},
                                                    Type('>'),
                                                    {{5, ">" + FullLine.substr(0, 43)}},
                                                    {1, 2, 5},
                                                    {RepaintRowTail(5, 1), RepaintCursor(2, 5)},
                                                    true},
                                           RuleCase{"Column44IsReplacedAndTheCursorStays",
                                                    {{5, FullLine}},
                                                    {1, 44, 5},
                                                    Type('!'),
                                                    {{5, FullLine.substr(0, 43) + "!"}},
                                                    {1, 44, 5},
                                                    {RepaintRowTail(5, 44), RepaintCursor(44, 5)},
                                                    true},
                                           RuleCase{"UnderlinedLineRepaintsTheWholeRow",
                                                    {{5, "abcd", true}},
                                                    {1, 2, 5},
                                                    Type('u'),
                                                    {{5, "aubcd", true}},
                                                    {1, 3, 5},
                                                    {Row5, RepaintCursor(3, 5)},
                                                    true},
                                           RuleCase{"InverseLineRepaintsTheWholeRow",
                                                    {{5, "abcd", false, true}},
                                                    {1, 5, 5},
                                                    Type('e'),
                                                    {{5, "abcde", false, true}},
                                                    {1, 6, 5},
                                                    {Row5, RepaintCursor(6, 5)},
                                                    true},
                                           RuleCase{"BoldLineRepaintsOnlyTheTail",
                                                    {{5, "abcd", false, false, true}},
                                                    {1, 2, 5},
                                                    Type('b'),
                                                    {{5, "abbcd", false, false, true}},
                                                    {1, 3, 5},
                                                    {RepaintRowTail(5, 2), RepaintCursor(3, 5)},
                                                    true},
                                           RuleCase{"OnALaterPageTheRowIsThePagesRow",
                                                    {{30, "abcd"}},
                                                    {3, 1, 14},
                                                    Type('z'),
                                                    {{30, "zabcd"}},
                                                    {3, 2, 14},
                                                    {RepaintRowTail(14, 1), RepaintCursor(2, 14)},
                                                    true}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Deleting, EditingRuleTest,
                         ::testing::Values(RuleCase{"DelPullsTheRestLeft",
                                                    {{5, "abcd"}},
                                                    {1, 2, 5},
                                                    DeleteChar,
                                                    {{5, "acd"}},
                                                    {1, 2, 5},
                                                    {RepaintRowTail(5, 2), RepaintCursor(2, 5)},
                                                    true},
                                           RuleCase{"DelOnABoldLineRepaintsTheRow",
                                                    {{5, "abcd", false, false, true}},
                                                    {1, 2, 5},
                                                    DeleteChar,
                                                    {{5, "acd", false, false, true}},
                                                    {1, 2, 5},
                                                    {Row5, RepaintCursor(2, 5)},
                                                    true},
                                           RuleCase{"DelOfTheLastCharacterClearsTheFlags",
                                                    {{5, "x", true, true, true}, {6, "after"}},
                                                    {1, 1, 5},
                                                    DeleteChar,
                                                    {{6, "after"}},
                                                    {1, 1, 5},
                                                    {RepaintRowTail(5, 1), RepaintCursor(1, 5)},
                                                    true},
                                           RuleCase{"DelOnABlankLineWithinTheTextRemovesIt",
                                                    {{4, "above"}, {6, "bold", false, false, true}, {7, "last"}},
                                                    {1, 17, 5},
                                                    DeleteChar,
                                                    {{4, "above"}, {5, "bold", false, false, true}, {6, "last"}},
                                                    {1, 1, 5},
                                                    {RepaintRowsFrom(5), RepaintCursor(1, 5)},
                                                    true},
                                           RuleCase{"DelAfterTheTextDoesNothing",
                                                    {{4, "above"}},
                                                    {1, 17, 5},
                                                    DeleteChar,
                                                    {{4, "above"}},
                                                    {1, 17, 5},
                                                    {},
                                                    false},
                                           RuleCase{"BackspaceRemovesTheCharacterLeft",
                                                    {{5, "abcd"}},
                                                    {1, 3, 5},
                                                    Backspace,
                                                    {{5, "acd"}},
                                                    {1, 2, 5},
                                                    {RepaintRowTail(5, 2), RepaintCursor(2, 5)},
                                                    true},
                                           RuleCase{"BackspaceOnAnUnderlinedLineRepaintsTheRow",
                                                    {{5, "abcd", true}},
                                                    {1, 3, 5},
                                                    Backspace,
                                                    {{5, "acd", true}},
                                                    {1, 2, 5},
                                                    {Row5, RepaintCursor(2, 5)},
                                                    true},
                                           RuleCase{"BackspaceOnABlankLineWithinTheTextRemovesIt",
                                                    {{4, "above"}, {6, "last"}},
                                                    {1, 9, 5},
                                                    Backspace,
                                                    {{4, "above"}, {5, "last"}},
                                                    {1, 1, 5},
                                                    {RepaintRowsFrom(5), RepaintCursor(1, 5)},
                                                    true},
                                           RuleCase{"BackspaceAfterTheTextDoesNothing",
                                                    {{4, "above"}},
                                                    {1, 9, 5},
                                                    Backspace,
                                                    {{4, "above"}},
                                                    {1, 9, 5},
                                                    {},
                                                    false}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(
    Joining, EditingRuleTest,
    ::testing::Values(
        RuleCase{"AsMuchAsFitsJoinsTheRestStays",
                 {{5, std::string(40, 'A'), false, true}, {6, "0123456789", false, false, true}, {7, "next"}},
                 {1, 1, 6},
                 Backspace,
                 {{5, std::string(40, 'A') + "0123", false, true}, {6, "456789", false, false, true}, {7, "next"}},
                 {1, 41, 5},
                 {RepaintRow(5), RepaintRow(6), RepaintCursor(41, 5)},
                 true},
        RuleCase{"AllOfItJoinsAndTheLineGoes",
                 {{5, "ab"}, {6, "   xyz", true}, {7, "next"}},
                 {1, 1, 6},
                 Backspace,
                 {{5, "ab   xyz"}, {6, "next"}},
                 {1, 3, 5},
                 {RepaintRow(5), RepaintCursor(3, 5), RepaintRowsFrom(6)},
                 true},
        RuleCase{"NoRoomAfterColumn44DoesNothing",
                 {{5, FullLine}, {6, "text"}},
                 {1, 1, 6},
                 Backspace,
                 {{5, FullLine}, {6, "text"}},
                 {1, 1, 6},
                 {},
                 false},
        RuleCase{"TheTopRowDoesNotJoin",
                 {{32, "short"}, {33, "text"}},
                 {5, 1, 1},
                 Backspace,
                 {{32, "short"}, {33, "text"}},
                 {5, 1, 1},
                 {},
                 false}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(SplittingAndAttributes, EditingRuleTest,
                         ::testing::Values(RuleCase{"EnterMovesTheTailToANewLine",
                                                    {{10, "hello world", true}, {11, "after"}},
                                                    {1, 7, 10},
                                                    SplitLine,
                                                    {{10, "hello", true}, {11, "world", true}, {12, "after"}},
                                                    {1, 1, 11},
                                                    {RepaintRowsFrom(10), RepaintCursor(1, 11)},
                                                    true},
                                           RuleCase{"EnterAfterTheTextLeavesTwoLinesWithoutFlags",
                                                    {{10, "hello", true}},
                                                    {1, 12, 10},
                                                    SplitLine,
                                                    {{10, "hello", true}},
                                                    {1, 1, 11},
                                                    {RepaintRowsFrom(10), RepaintCursor(1, 11)},
                                                    true},
                                           RuleCase{"EnterOnTheBottomRowDoesNothing",
                                                    {{24, "bottom"}},
                                                    {1, 3, 24},
                                                    SplitLine,
                                                    {{24, "bottom"}},
                                                    {1, 3, 24},
                                                    {},
                                                    false},
                                           RuleCase{"BoldTurnsOn",
                                                    {{15, "text"}},
                                                    {2, 9, 7},
                                                    ToggleBold,
                                                    {{15, "text", false, false, true}},
                                                    {2, 9, 7},
                                                    {RepaintRow(7), RepaintCursor(9, 7)},
                                                    true},
                                           RuleCase{"UnderlineTurnsOff",
                                                    {{15, "text", true}},
                                                    {2, 9, 7},
                                                    ToggleUnderline,
                                                    {{15, "text"}},
                                                    {2, 9, 7},
                                                    {RepaintRow(7), RepaintCursor(9, 7)},
                                                    true},
                                           RuleCase{"InverseTurnsOnOverABlankLine",
                                                    {},
                                                    {2, 9, 7},
                                                    ToggleInverse,
                                                    {{15, "", false, true}},
                                                    {2, 9, 7},
                                                    {RepaintRow(7), RepaintCursor(9, 7)},
                                                    true}),
                         CaseName);

}   // namespace
