// Test support for the document operations: a drawn text view, a synthetic font and screen checks.
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/document.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "formats/glyph_font.h"
#include "graphics/graph.h"
#include "hosts/host_headless.h"
#include "machine/mouse.h"
#include "machine/vga.h"
#include "formats/text_picture.h"
#include "screen/places.h"
#include "screen/text_view.h"
#include "session/session.h"
#include "support/frame_support.h"
#include "machine/machine.h"

// The inside of the text area, margins included.
constexpr int AreaLeft = TextAreaInside.X1, AreaTop = TextAreaInside.Y1, AreaRight = TextAreaInside.X2,
              AreaBottom = TextAreaInside.Y2;

// Sets the characters of a line from a column on; the rest of the line is left as it is.
inline void PutText(int16_t line, const std::string& text, int16_t first = 1)
{
    for (size_t i = 0; i < text.size(); ++i)
        Session().Document.Text[static_cast<size_t>(first) + i][line] = static_cast<uint8_t>(text[i]);
}

// The 44 characters of a line, trailing blanks removed.
inline std::string LineText(int16_t line)
{
    std::string text;
    for (int16_t c = 1; c <= MaxColumns; ++c)
        text += static_cast<char>(Session().Document.Text[c][line]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Flags {
    uint8_t Underline, Inverse, Bold;   // the three attributes of one line
    bool operator==(const Flags&) const = default;
};

inline Flags FlagsOf(int16_t line)
{
    return Flags{Session().Document.Underline[line], Session().Document.Inverse[line], Session().Document.Bold[line]};
}

inline void SetFlags(int16_t line, Flags flags)
{
    Session().Document.Underline[line] = flags.Underline;
    Session().Document.Inverse[line] = flags.Inverse;
    Session().Document.Bold[line] = flags.Bold;
}

inline std::vector<uint8_t> TextAreaPixels()
{
    std::vector<uint8_t> pixels;
    for (int y = AreaTop; y <= AreaBottom; ++y)
        for (int x = AreaLeft; x <= AreaRight; ++x)
            pixels.push_back(FramePixel(x, y));
    return pixels;
}

// The text area shows exactly what a redraw of the whole page from the current state shows:
// every line in its row, the cursor in its cell, and nothing left of an earlier picture.
inline ::testing::AssertionResult MatchesFreshRedraw()
{
    const std::vector<uint8_t> shown = TextAreaPixels();
    RedrawPage();
    const std::vector<uint8_t> fresh = TextAreaPixels();
    const int width = AreaRight - AreaLeft + 1;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != fresh[i])
            return ::testing::AssertionFailure()
                   << "pixel (" << AreaLeft + int(i) % width << ", " << AreaTop + int(i) / width << ") is "
                   << int(shown[i]) << ", a fresh redraw gives " << int(fresh[i]);
    return ::testing::AssertionSuccess();
}

// The pixel where the top row of the glyph in cell (column, row) starts; the synthetic font
// sets the whole top row of every glyph, so it is black exactly when a normal glyph stands there.
inline uint8_t GlyphCorner(int16_t column, int16_t row)
{
    return FramePixel(CellLeft(column), CellTop(row));
}

// The leftmost pixel of the cursor bar under a cell.
inline uint8_t CursorBarPixel(int16_t column, int16_t row)
{
    return FramePixel(CellLeft(column), BarRow(row));
}

// Screen pixels of a glyph drawn at double size in the normal style.
inline int GlyphPixels(uint8_t code)
{
    int bits = 0;
    for (int i = 1; i <= GlyphRows; ++i)
        bits += std::popcount(static_cast<unsigned>(Session().Font.Rows[code][i] & 0x3F));
    return 4 * bits;
}

// Runs an operation with the pointer hidden once (as around a drawing step): a hide without its
// show, or a show without its hide, leaves another level behind.
inline ::testing::AssertionResult PairsMouseCalls(const std::function<void()>& operation)
{
    Machine().Mouse.ShowLevel = -1;
    operation();
    if (Machine().Mouse.ShowLevel != -1)
        return ::testing::AssertionFailure()
               << "pointer show level " << Machine().Mouse.ShowLevel << " after, -1 before";
    return ::testing::AssertionSuccess();
}

// Runs an operation that must neither draw nor make any mouse call; it runs twice (visible
// pointer, then hidden pointer), as a call of either kind shows in one of the two.
inline ::testing::AssertionResult NoMouseCallNoDrawing(const std::function<void()>& operation)
{
    Machine().Mouse.ShowLevel = 0;
    Machine().Vga.Changed = false;
    operation();
    if (Machine().Mouse.ShowLevel != 0 || Machine().Vga.Changed)
        return ::testing::AssertionFailure()
               << "pointer hidden or screen drawn (level " << Machine().Mouse.ShowLevel << ")";
    Machine().Mouse.ShowLevel = -1;
    operation();
    if (Machine().Mouse.ShowLevel != -1 || Machine().Vga.Changed)
        return ::testing::AssertionFailure()
               << "pointer shown or screen drawn (level " << Machine().Mouse.ShowLevel << ")";
    return ::testing::AssertionSuccess();
}

// Runs an operation that may hide and show the pointer but must not draw anything.
inline ::testing::AssertionResult DrawsNothing(const std::function<void()>& operation)
{
    Machine().Mouse.ShowLevel = -1;   // hidden: hiding and showing again leaves the picture alone
    Machine().Vga.Changed = false;
    operation();
    if (Machine().Vga.Changed)
        return ::testing::AssertionFailure() << "the screen was drawn";
    return ::testing::AssertionSuccess();
}

// A fresh 640 x 480 screen with the empty text area, an empty document, the cursor at (1, 1) on
// page 1, and a synthetic font: every glyph has its whole top row, a pattern of its code in rows 2
// and 3, and its two outer pixels in row 8 (where the cursor and the underline lie).
class DocumentViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartHeadlessGraphics();
        ResetSession();
        for (int code = 0; code < GlyphCount; ++code) {
            Session().Font.Rows[code][1] = 0x3F;
            Session().Font.Rows[code][2] = static_cast<uint8_t>(code & 0x3F);
            Session().Font.Rows[code][3] = static_cast<uint8_t>(code >> 6);
            Session().Font.Rows[code][8] = 0x21;
        }
        // The surroundings of the text area, so that a drawing outside it would show.
        SetFillStyle(SolidFill, Blue);
        Bar(0, 0, 639, 479);
        Machine().Mouse.ShowLevel = 0;
    }
};
