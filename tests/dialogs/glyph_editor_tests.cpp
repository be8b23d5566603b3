// The glyph editor driven by scripted mouse input on the headless host.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "dialogs/glyph_editor.h"
#include "document/document.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"
#include "session/session.h"
#include "support/click_points.h"
#include "machine/machine.h"

namespace {

constexpr uint8_t Code = 65;   // the glyph edited; the document shows it twice
using Rows = std::array<uint8_t, 8>;

// Points inside the two buttons.

// Where the editor ended: still polling when the script ran out, or back in the caller.
bool RunEditor()
{
    try {
        EditGlyph(Code);
    } catch (const ScriptExhausted&) {
        return false;
    }
    return true;
}

Rows GlyphRowsOf(uint8_t code)
{
    Rows rows{};
    for (int r = 1; r <= 8; ++r)
        rows[static_cast<size_t>(r - 1)] = Session().Font.Rows[code][r];
    return rows;
}

void SetGlyph(uint8_t code, const Rows& rows)
{
    for (int r = 1; r <= 8; ++r)
        Session().Font.Rows[code][r] = rows[static_cast<size_t>(r - 1)];
}

// Colour of the middle of grid cell (c, r).
uint8_t GridCell(int c, int r)
{
    return FramePixel(85 + 10 * (c - 1), 85 + 10 * (r - 1));
}

// Top-left screen pixel of glyph pixel (k, i) in text cell (column, row), drawn at double size.
uint8_t TextPixel(int column, int row, int k, int i)
{
    return FramePixel(12 * column + 1 + 2 * (k - 1), 16 * row - 3 + 2 * (i - 1));
}

// Glyph pixel (k, i) of a code in the font table.
int TableX(uint8_t code, int k)
{
    return 8 * (code % 64) + 21 + (k - 1);
}
int TableY(uint8_t code, int i)
{
    return 10 * (code / 64) + 406 + i;
}

void PressButton(int x, int y)
{
    ScriptMouseMove(x, y);
    ScriptMouseButton(0, true);
}

class GlyphEditorTest : public testing::Test {
protected:
    void SetUp() override { Prepare(Rows{}); }

    // The main screen with the glyph at text cells (1, 1) and (5, 3), the cursor far from both.
    static void Prepare(const Rows& glyph)
    {
        HeadlessStart();
        ResetSession();
        int16_t driver = VgaDriver, mode = VgaHi;
        InitGraph(driver, mode, "");
        SetGlyph(Code, glyph);
        Session().Document.Text[1][1] = Code;
        Session().Document.Text[5][3] = Code;
        Session().Editor.CursorColumn = 44;
        Session().Editor.CursorRow = 24;
        DrawMainScreen();
        RedrawPage();
        MouseReset();
        MouseShow();
    }
};

TEST_F(GlyphEditorTest, OpeningShowsTheGridWithEveryBitIncludingSixAndSeven)
{
    const Rows glyph = {0x01, 0x20, 0x40, 0x80, 0xC0, 0x3F, 0x00, 0xFF};
    Prepare(glyph);
    EXPECT_FALSE(RunEditor());
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << ", " << r);
            EXPECT_EQ(GridCell(c, r), (glyph[static_cast<size_t>(r - 1)] >> (c - 1) & 1) != 0 ? 0 : 7);
        }
    // Outer corners and inner lines of the grid, and the grey between columns 7 and 8.
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{80, 80}, {140, 160}, {80, 160}, {140, 80}, {90, 125}, {115, 90}})
        EXPECT_EQ(FramePixel(x, y), 0) << x << ", " << y;
    EXPECT_EQ(FramePixel(150, 85), 7);         // no line between columns 7 and 8
    EXPECT_EQ(FramePixel(150, 125), 7);        // nor between two set cells of row 5
    EXPECT_EQ(Machine().Mouse.ShowLevel, 0);   // the pointer is shown while editing
}

struct ClickCase {
    int X, Y;       // pointer position of a left click, screen pixels
    int Row;        // glyph row that changes, 0 for none
    uint8_t Byte;   // its new row byte
};

TEST_F(GlyphEditorTest, ClicksCountForTheCellToTheRightOrBelowAndNeverOnTheOuterLines)
{
    const std::vector<ClickCase> cases = {
        {80, 85, 0, 0},    {140, 85, 0, 0},   {85, 80, 0, 0},      {85, 160, 0, 0},     {79, 85, 0, 0},
        {145, 85, 0, 0},   {155, 85, 0, 0},   {85, 165, 0, 0},     {81, 81, 1, 0x01},   {89, 89, 1, 0x01},
        {90, 85, 1, 0x02}, {85, 90, 2, 0x01}, {139, 159, 8, 0x20}, {130, 150, 8, 0x20}, {100, 120, 5, 0x04},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.X << ", " << c.Y);
        Prepare(Rows{});
        ScriptClick(c.X, c.Y);
        PressButton(OkX, OkY);
        ASSERT_TRUE(RunEditor());
        Rows expected{};
        if (c.Row != 0)
            expected[static_cast<size_t>(c.Row - 1)] = c.Byte;
        EXPECT_EQ(GlyphRowsOf(Code), expected);
    }
}

TEST_F(GlyphEditorTest, LeftDragSetsEveryCellPassedOverPausingTenMillisecondsAPoll)
{
    const uint64_t start = HeadlessClockMs();
    ScriptMouseMove(85, 95);
    ScriptMouseButton(0, true);           // poll 1 with the button held: cell (1, 2)
    for (int x = 95; x <= 135; x += 10)   // polls 2 to 6: cells (2, 2) to (6, 2)
        ScriptMouseMove(x, 95);
    for (int y = 105; y <= 155; y += 10)   // polls 7 to 12: cells (6, 3) to (6, 8)
        ScriptMouseMove(135, y);
    EXPECT_FALSE(RunEditor());
    EXPECT_EQ(HeadlessClockMs() - start, 12u * 10u);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(GridCell(c, 2), 0) << "column " << c;
    for (int r = 3; r <= 8; ++r)
        EXPECT_EQ(GridCell(6, r), 0) << "row " << r;
    EXPECT_EQ(GridCell(5, 3), 7);
    EXPECT_EQ(GridCell(1, 1), 7);

    Prepare(Rows{});
    ScriptMouseMove(85, 95);
    ScriptMouseButton(0, true);
    for (int x = 95; x <= 135; x += 10)
        ScriptMouseMove(x, 95);
    ScriptMouseButton(0, false);
    PressButton(OkX, OkY);
    ASSERT_TRUE(RunEditor());
    EXPECT_EQ(GlyphRowsOf(Code), (Rows{0, 0x3F, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GlyphEditorTest, RightDragClearsAndTheRightButtonNeverClosesTheEditor)
{
    Prepare(Rows{0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F});
    ScriptMouseMove(85, 85);
    ScriptMouseButton(1, true);
    for (int x = 95; x <= 135; x += 10)
        ScriptMouseMove(x, 85);
    ScriptMouseMove(135, 95);
    ScriptMouseMove(OkX, OkY);           // right button on Ok
    ScriptMouseMove(CancelX, CancelY);   // and on Annuler
    ScriptMouseButton(1, false);
    PressButton(OkX, OkY);
    ASSERT_TRUE(RunEditor());
    EXPECT_EQ(GlyphRowsOf(Code), (Rows{0x00, 0x1F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}));
    EXPECT_TRUE(Session().Editor.FontModified);
}

TEST_F(GlyphEditorTest, BothButtonsNeitherPaintNorPause)
{
    ScriptMouseMove(85, 85);
    ScriptMouseButton(1, true);   // right alone: clears a clear pixel and pauses once
    ScriptMouseButton(0, true);   // both
    ScriptMouseMove(95, 85);
    ScriptMouseMove(OkX, OkY);
    const uint64_t start = HeadlessClockMs();
    EXPECT_FALSE(RunEditor());
    EXPECT_EQ(HeadlessClockMs() - start, 10u);
    EXPECT_EQ(GridCell(1, 1), 7);
    EXPECT_EQ(GridCell(2, 1), 7);
}

TEST_F(GlyphEditorTest, OkKeepsBitsSixAndSevenWhichClicksCannotReach)
{
    Prepare(Rows{0xC1, 0x40, 0x80, 0xFF, 0, 0, 0, 0});
    ScriptClick(145, 85, 0);   // column 7, row 1: outside the editing area
    ScriptClick(155, 95, 1);   // column 8, row 2
    ScriptClick(85, 85, 1);    // clears bit 0 of row 1
    ScriptClick(85, 95, 0);    // sets bit 0 of row 2
    PressButton(OkX, OkY);
    ASSERT_TRUE(RunEditor());
    EXPECT_EQ(GlyphRowsOf(Code), (Rows{0xC0, 0x41, 0x80, 0xFF, 0, 0, 0, 0}));
}

struct ButtonCase {
    int X, Y;      // pointer position of a left press
    bool Closes;   // the editor ends
    bool Keeps;    // it ends through Ok
};

TEST_F(GlyphEditorTest, ButtonsReactInsideExactlyTheirZones)
{
    const std::vector<ButtonCase> cases = {
        {169, 81, true, true},   {168, 81, false, false},  {239, 103, true, true},   {240, 103, false, false},
        {200, 80, false, false}, {200, 104, false, false}, {169, 137, true, false},  {169, 136, false, false},
        {239, 159, true, false}, {239, 160, false, false}, {200, 120, false, false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.X << ", " << c.Y);
        Prepare(Rows{});
        PressButton(c.X, c.Y);
        EXPECT_EQ(RunEditor(), c.Closes);
        EXPECT_EQ(Session().Editor.FontModified, c.Keeps);
    }
}

TEST_F(GlyphEditorTest, AnnulerDropsTheEditsButRedrawsTheTextArea)
{
    const Rows glyph = {0x21, 0x12, 0x0C, 0x0C, 0x12, 0x21, 0x00, 0x80};
    Prepare(glyph);
    PutPixel(static_cast<int16_t>(TableX(Code, 6)), static_cast<int16_t>(TableY(Code, 8)), 0);   // a stray dot
    ScriptKey('k');
    ScriptClick(85, 85, 1);
    ScriptClick(95, 85, 0);
    PressButton(CancelX, CancelY);
    ScriptIdle(2);
    ASSERT_TRUE(RunEditor());
    EXPECT_EQ(GlyphRowsOf(Code), glyph);
    EXPECT_FALSE(Session().Editor.FontModified);
    EXPECT_EQ(Machine().Mouse.ShowLevel, 0);
    // The table glyph is not redrawn: the stray dot stays.
    EXPECT_EQ(FramePixel(TableX(Code, 6), TableY(Code, 8)), 0);
    // The dialog is gone; the text shows the glyph as it was.
    EXPECT_EQ(FramePixel(100, 76), 7);
    EXPECT_EQ(FramePixel(110, 120), 7);
    EXPECT_EQ(TextPixel(1, 1, 1, 1), 0);
    EXPECT_EQ(TextPixel(1, 1, 2, 1), 7);
    // The key typed while the editor was open was dropped, not left for the document.
    EXPECT_FALSE(KeyWaiting());
}

struct EditorKeyCase {
    const char* Name;
    std::vector<uint8_t> Keys;   // typed after a pixel was set; 0 is an extended key (Del)
    bool Closed;                 // the editor returned
    bool Stored;                 // the set pixel is in the font, which counts as modified
};

TEST_F(GlyphEditorTest, EnterIsOkEscIsAnnulerOtherKeysAreDropped)
{
    const std::vector<EditorKeyCase> cases = {
        {"Enter", {13}, true, true},
        {"Esc", {27}, true, false},
        {"other keys", {'a', ' ', 8, 0, 'o'}, false, false},
        {"other keys, then Enter", {'a', 0, 13}, true, true},
    };
    for (const EditorKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare(Rows{});
        ScriptClick(85, 85, 0);   // sets pixel (1, 1)
        for (uint8_t key : c.Keys) {
            if (key == 0)
                ScriptExtendedKey(ScanDelete);
            else
                ScriptKey(key);
        }
        ScriptIdle(2);
        EXPECT_EQ(RunEditor(), c.Closed);
        EXPECT_FALSE(KeyBuffered());
        EXPECT_EQ(Session().Font.Rows[Code][1], c.Stored ? 1 : 0);
        EXPECT_EQ(Session().Editor.FontModified, c.Stored);
        if (c.Closed) {
            EXPECT_EQ(FramePixel(110, 120), 7);   // the dialog is gone
        }
    }
}

TEST_F(GlyphEditorTest, OkWithoutAChangeStillMarksTheFontModified)
{
    const Rows glyph = {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00, 0x40};
    Prepare(glyph);
    PressButton(OkX, OkY);
    ASSERT_TRUE(RunEditor());
    EXPECT_EQ(GlyphRowsOf(Code), glyph);
    EXPECT_TRUE(Session().Editor.FontModified);
    EXPECT_EQ(Machine().Mouse.ShowLevel, 0);
}

TEST_F(GlyphEditorTest, AfterOkTheTextAndTheTableShowTheNewShape)
{
    Prepare(Rows{});
    PutPixel(static_cast<int16_t>(TableX(Code, 6)), static_cast<int16_t>(TableY(Code, 8)), 0);   // a stray dot
    ScriptClick(105, 95);                                                                        // pixel 3 of row 2
    PressButton(OkX, OkY);
    ASSERT_TRUE(RunEditor());
    EXPECT_EQ(TextPixel(1, 1, 3, 2), 0);
    EXPECT_EQ(TextPixel(5, 3, 3, 2), 0);
    EXPECT_EQ(TextPixel(5, 3, 2, 2), 7);
    EXPECT_EQ(FramePixel(TableX(Code, 3), TableY(Code, 2)), 0);
    EXPECT_EQ(FramePixel(TableX(Code, 6), TableY(Code, 8)), 7);   // redrawn from the font
    EXPECT_EQ(FramePixel(100, 76), 7);                            // the dialog is gone
}

}   // namespace
