// Tests of the pointer mappings and of the file-length and character-number fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session.h"
#include "machine/mouse.h"
#include "session/mouse_wrapper.h"
#include "screen/pointer_fields.h"
#include "screen_fixture.h"
#include "machine/machine.h"

namespace {

using PointerFieldsTest = ScreenTest;

// Checks how pointer coordinates become a text column, a text row or a glyph code, and how
// ShowFileLength and ShowCharCode draw their numbers. The mapping tests are plain calls that need
// no screen. The field tests draw on blue, take a snapshot, and compare it with a bar and digits
// drawn directly by ExpectedField. The last two follow the mouse ShowLevel, since a field hides
// the pointer only when the given position lies over its own box.
struct MappingCase {
    int16_t In;    // pointer coordinate
    int16_t Out;   // expected column or row
};

TEST(PointerMapping, ColumnFromX)
{
    // Column c starts at x = 12 * c - 1: 23 opens column 2 and 527 column 44. The last column also
    // takes 539 and 540, which the 12-pixel step alone would put in a 45th. Anything outside, up
    // to the int16_t extremes, gives column 1.
    const MappingCase cases[] = {{12, 1},   {13, 1},   {22, 1},  {23, 2}, {34, 2}, {35, 3},     {526, 43}, {527, 44},
                                 {539, 44}, {540, 44}, {541, 1}, {0, 1},  {-1, 1}, {-32768, 1}, {32767, 1}};
    for (const MappingCase& c : cases)
        EXPECT_EQ(ColumnFromX(c.In), c.Out) << "x " << c.In;
}

TEST(PointerMapping, RowFromY)
{
    // Row r starts at y = 16 * r - 3, so 29 opens row 2 and 381 row 24. Past 396 the result falls
    // back to 1 and is not held at 24.
    const MappingCase cases[] = {{12, 1},   {13, 1},   {28, 1},   {29, 2},  {44, 2},  {45, 3},
                                 {380, 23}, {381, 24}, {396, 24}, {397, 1}, {-20, 1}, {32767, 1}};
    for (const MappingCase& c : cases)
        EXPECT_EQ(RowFromY(c.In), c.Out) << "y " << c.In;
}

TEST(PointerMapping, CodeAtPointer)
{
    struct Case {
        int16_t X, Y;
        int16_t Code;
    };
    // The code is 64 * ((y - 405) / 10) + (x - 20) / 8: for (30, 418) that is 64 * 1 + 1 = 65. The
    // axes are limited separately, so (532, 440) loses its column but keeps row 3 and gives 192.
    const Case cases[] = {
        {20, 405, 0},
        {27, 414, 0},
        {28, 405, 1},
        {35, 405, 1},
        {524, 405, 63},
        {531, 414, 63},
        {20, 415, 64},
        {20, 424, 64},
        {20, 425, 128},
        {20, 435, 192},
        {531, 444, 255},
        {30, 418, 65},
        // a coordinate outside the table counts as the first column or row
        {19, 440, 192},
        {532, 440, 192},
        {300, 404, 35},
        {300, 445, 35},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeAtPointer(c.X, c.Y), c.Code) << c.X << ", " << c.Y;
}

TEST(PointerMapping, TableZonesTileWithoutGaps)
{
    // Every glyph's zone holds exactly 8 x 10 pointer positions.
    std::vector<int> hits(256, 0);
    // The loops cover 512 by 40 positions, which is 256 * 80, so a gap or an overlap between zones
    // shows up as a count other than 80.
    for (int16_t y = 405; y <= 444; ++y)
        for (int16_t x = 20; x <= 531; ++x)
            ++hits[static_cast<size_t>(CodeAtPointer(x, y))];
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(hits[static_cast<size_t>(code)], 80) << "code " << code;
}

// What a field looks like: its grey bar (553, barY)-(625, barY + 8) with digits drawn at digitsX.
std::vector<uint8_t> ExpectedField(int barY, int digitsX, const std::string& digits)
{
    // This wipes the whole screen, so a caller has to take its own snapshot before calling here.
    Paint(0, 0, 639, 479, Blue);
    Paint(553, int16_t(barY), 625, int16_t(barY + 8), LightGrey);
    SetColor(Black);
    OutTextXY(int16_t(digitsX), int16_t(barY), digits);
    // The margin around the bar also catches stray drawing. Callers have to capture the same
    // rectangle: barY 369 gives rows 359 to 387, and 433 gives 423 to 451.
    return Snapshot(540, barY - 10, 639, barY + 18);
}

TEST_F(PointerFieldsTest, FileLengthOfDocuments)
{
    struct Case {
        const char* Name;
        void (*Fill)();
        const char* Digits;
    };
    const Case cases[] = {
        {"blank", [] {}, "29"},
        {"one character", [] { Session().Document.Text[1][1] = 'a'; }, "31"},
        {"line 3 bold",
         [] {
             Session().Document.Text[2][3] = 'a';
             Session().Document.Bold[3] = 1;
         },
         "36"},
        {"everything full",
         [] {
             for (int16_t line = 1; line <= MaxLines; ++line) {
                 for (int16_t c = 1; c <= MaxColumns; ++c)
                     Session().Document.Text[c][line] = 'x';
                 Session().Document.Bold[line] = Session().Document.Inverse[line] = Session().Document.Underline[line] =
                     1;
             }
         },
         "27309"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture, so without this the text and line attributes of one case
        // would count in the next.
        ClearDocument(Session().Document);
        c.Fill();
        Paint(0, 0, 639, 479, Blue);
        ShowFileLength(0, 0);
        const auto drawn = Snapshot(540, 359, 639, 387);
        // Makes sure that digits were drawn at all before the pictures are compared.
        EXPECT_GT(CountColour(573, 369, 639, 376, Black), 0);
        EXPECT_TRUE(drawn == ExpectedField(369, 573, c.Digits));
    }
}

TEST_F(PointerFieldsTest, CharCodeUnderThePointer)
{
    struct Case {
        int16_t X, Y;
        const char* Digits;
    };
    // The digits begin at x = 577 here, four pixels to the right of those of the file length at
    // 573.
    for (const Case c : {Case{30, 418, "65"}, Case{20, 405, "0"}, Case{531, 444, "255"}}) {
        Paint(0, 0, 639, 479, Blue);
        ShowCharCode(c.X, c.Y);
        const auto drawn = Snapshot(540, 423, 639, 451);
        EXPECT_GT(CountColour(577, 433, 639, 440, Black), 0) << c.Digits;
        EXPECT_TRUE(drawn == ExpectedField(433, 577, c.Digits)) << c.Digits;
    }
}

// The length is that of the text as it stands, and the document's LastLine is refreshed with it.
TEST_F(PointerFieldsTest, FileLengthRefreshesTheLastLine)
{
    Session().Document.Text[3][40] = 'x';
    // A stale value is planted, so the 40 expected below can come only from a new look at the
    // text.
    Session().Document.LastLine = 7;
    ShowFileLength(0, 0);
    EXPECT_EQ(Session().Document.LastLine, 40);
}

TEST_F(PointerFieldsTest, LongerPreviousValueLeavesNothingBehind)
{
    Paint(0, 0, 639, 479, Blue);
    for (int16_t c = 1; c <= MaxColumns; ++c)
        for (int16_t line = 1; line <= 300; ++line)
            Session().Document.Text[c][line] = 'x';
    ShowFileLength(0, 0);
    ShowCharCode(531, 444);
    ClearDocument(Session().Document);
    ShowFileLength(0, 0);
    ShowCharCode(20, 405);
    const auto drawn = Snapshot(540, 359, 639, 451);
    // The same short values are drawn again on plain blue as the reference. Any digit left over
    // from the longer values would make the first picture differ.
    Paint(0, 0, 639, 479, Blue);
    ShowFileLength(0, 0);
    ShowCharCode(20, 405);
    EXPECT_TRUE(drawn == Snapshot(540, 359, 639, 451));
}

TEST_F(PointerFieldsTest, FieldsRestoreThePointerLevel)
{
    struct Case {
        int16_t X, Y;
    };
    // The pointer is made visible first, so a field that hides it has to show it again to get back
    // to the same level.
    MouseShow();
    for (const Case c : {Case{600, 360}, Case{600, 430}, Case{30, 418}, Case{545, 341}, Case{631, 383}}) {
        const int16_t level = Machine().Mouse.ShowLevel;
        ShowFileLength(c.X, c.Y);
        EXPECT_EQ(Machine().Mouse.ShowLevel, level) << c.X << ", " << c.Y;
        ShowCharCode(c.X, c.Y);
        EXPECT_EQ(Machine().Mouse.ShowLevel, level) << c.X << ", " << c.Y;
    }
}

// The driver ignores a show while the pointer is visible. Set one show ahead (level 1), a field
// that hides and shows the pointer leaves the level at 0; one that leaves it alone keeps 1.
TEST_F(PointerFieldsTest, FieldsHideThePointerOnlyOverTheirOwnBox)
{
    struct Case {
        void (*Show)(int16_t, int16_t);
        int16_t X, Y;
        bool Hides;
    };
    // The zones follow the strict rule of InCellBox: 544 < x < 632 for both fields, with 336 < y <
    // 384 for the length and 400 < y < 448 for the code. So (545, 337) hides the pointer and (600,
    // 384) does not.
    const Case cases[] = {
        {ShowFileLength, 600, 360, true},  {ShowFileLength, 545, 337, true},  {ShowFileLength, 631, 383, true},
        {ShowFileLength, 544, 360, false}, {ShowFileLength, 600, 384, false}, {ShowFileLength, 30, 418, false},
        {ShowFileLength, 600, 430, false}, {ShowCharCode, 600, 430, true},    {ShowCharCode, 545, 401, true},
        {ShowCharCode, 631, 447, true},    {ShowCharCode, 632, 430, false},   {ShowCharCode, 600, 400, false},
        {ShowCharCode, 30, 418, false},    {ShowCharCode, 600, 360, false},
    };
    for (const Case& c : cases) {
        // The level is set again for each case, because a case that hides the pointer leaves it at
        // 0.
        Machine().Mouse.ShowLevel = 1;
        c.Show(c.X, c.Y);
        EXPECT_EQ(Machine().Mouse.ShowLevel, c.Hides ? 0 : 1) << c.X << ", " << c.Y;
    }
}

}   // namespace
