// Where everything is on the screen: named rectangles in cells and in pixels, one truth for the
// drawing, the hit tests, the fuzz target and the tests. The text and font-table cells are the
// painting rules' (formats/text_picture.h), which the picture renderer shares.
#pragma once
#include <cstdint>

// A box of 8 x 8-pixel cells, cell (1, 1) at the top left: drawn as a raised box through the
// middles of its corner cells, hit by a pointer strictly inside (X1 - 1) * 8 .. X2 * 8 and
// (Y1 - 1) * 8 .. Y2 * 8.
struct CellBox {
    int16_t X1, Y1;   // top-left cell
    int16_t X2, Y2;   // bottom-right cell
};

// A rectangle of pixels, both corners included.
struct PixelBox {
    int16_t X1, Y1;   // top-left pixel
    int16_t X2, Y2;   // bottom-right pixel
};

// A mark written in cells: its first cell and how many cells it clears.
struct CellMark {
    int16_t X, Y;    // first cell
    int16_t Width;   // cells cleared when it goes
};

constexpr bool Contains(const PixelBox& box, int16_t x, int16_t y)
{
    return x >= box.X1 && x <= box.X2 && y >= box.Y1 && y <= box.Y2;
}

// The main screen.
constexpr CellBox MainFrame{1, 1, 80, 60};              // the raised box of the whole screen
constexpr PixelBox TextAreaPanel{10, 10, 543, 399};     // the sunken panel of the text view
constexpr PixelBox TextAreaInside{11, 11, 542, 398};    // inside its edges: what the view paints
constexpr PixelBox TextAreaHit{13, 13, 540, 396};       // a click there moves the cursor
constexpr PixelBox FontTablePanel{17, 404, 533, 447};   // the sunken panel of the font table
constexpr PixelBox FontTableHit{20, 405, 531, 444};     // a click there picks a glyph

// The six menu buttons, the two information fields and the two modified marks, on the right.
constexpr CellBox SaveDocumentButton{69, 3, 79, 6};
constexpr CellBox SaveFontButton{69, 8, 79, 11};
constexpr CellBox QuitButton{69, 13, 79, 15};
constexpr CellBox BoldButton{69, 20, 79, 22};
constexpr CellBox InverseButton{69, 24, 79, 26};
constexpr CellBox UnderlineButton{69, 28, 79, 30};
constexpr CellBox FileLengthField{69, 43, 79, 48};
constexpr CellBox CharCodeField{69, 51, 79, 56};
constexpr CellMark FileMark{69, 32, 10};   // ">Fichier<"
constexpr CellMark FontMark{69, 34, 10};   // "> Fonte <"

// The message dialogs and their buttons.
constexpr CellBox MessageBox{5, 5, 25, 11};
constexpr CellBox SuiteButton{11, 8, 19, 10};   // " Suite" of the save dialogs
constexpr CellBox YesButton{7, 8, 13, 10};      // " Oui" of the quit dialog
constexpr CellBox NoButton{17, 8, 23, 10};      // " Non" of the quit dialog

// The glyph editor and its buttons.
constexpr CellBox GlyphEditorBox{10, 10, 32, 21};
constexpr CellBox GlyphOkButton{22, 11, 30, 13};
constexpr CellBox GlyphCancelButton{22, 18, 30, 20};
