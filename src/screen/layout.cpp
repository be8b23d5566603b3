// Screen layout: raised boxes, sunken panels, texts in cell units, hit tests, the main screen.
#include "screen/layout.h"

#include "graphics/graph.h"
#include "screen/font_table.h"
#include "session/credits.h"

namespace {

// Cell unit to the pixel line that runs through the middle of the cell.
int16_t BoxEdge(int16_t cell)
{
    return static_cast<int16_t>((cell - 1) * 8 + 4);
}

// A light-grey box whose first two edges are drawn in one colour and the last two in the other.
void EdgedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t leftTop, uint8_t bottomRight)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(x1, y1, x2, y2);
    SetColor(leftTop);
    Line(x1, y2, x1, y1);
    Line(x1, y1, x2, y1);
    SetColor(bottomRight);
    Line(x1, y2, x2, y2);
    Line(x2, y2, x2, y1);
}

// The short black lines in the margins that mark rows 8/9 and 16/17 and columns 22/23.
void DrawGridMarks()
{
    SetColor(Black);
    Line(0, 140, 10, 140);
    Line(0, 268, 10, 268);
    Line(276, 0, 276, 10);
    Line(0, 141, 10, 141);
    Line(0, 269, 10, 269);
    Line(277, 0, 277, 10);
    Line(276, 399, 276, 404);
    Line(277, 399, 277, 404);
}

}   // namespace

void RaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    EdgedBox(BoxEdge(x1), BoxEdge(y1), BoxEdge(x2), BoxEdge(y2), White, Black);
}

void RaisedBox(const CellBox& box)
{
    RaisedBox(box.X1, box.Y1, box.X2, box.Y2);
}

void SunkenPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    EdgedBox(x1, y1, x2, y2, Black, White);
}

void SunkenPanel(const PixelBox& box)
{
    SunkenPanel(box.X1, box.Y1, box.X2, box.Y2);
}

void CellText(double x, double y, const std::string& s)
{
    SetColor(Black);
    OutTextXY(static_cast<int16_t>(8.0 * (x - 1.0) + 9.0), static_cast<int16_t>(8.0 * (y - 2.0) + 17.0), s);
}

void ClearCellText(double x, double y, int16_t n)
{
    // The position is cut to a whole cell first, so a half-cell text clears the same bar.
    int16_t px = static_cast<int16_t>(static_cast<int16_t>(x - 1.0) * 8 + 9);
    int16_t py = static_cast<int16_t>(static_cast<int16_t>(y - 2.0) * 8 + 17);
    SetFillStyle(SolidFill, LightGrey);
    Bar(px, py, static_cast<int16_t>(px + 8 * n), static_cast<int16_t>(py + 8));
}

bool InCellBox(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    return (x1 - 1) * 8 < px && px < x2 * 8 && (y1 - 1) * 8 < py && py < y2 * 8;
}

bool InCellBox(int16_t px, int16_t py, const CellBox& box)
{
    return InCellBox(px, py, box.X1, box.Y1, box.X2, box.Y2);
}

void ShowMark(const CellMark& mark, const std::string& text)
{
    CellText(mark.X, mark.Y, text);
}

void ClearMark(const CellMark& mark)
{
    ClearCellText(mark.X, mark.Y, mark.Width);
}

void DrawMainScreen()
{
    RaisedBox(MainFrame);
    SunkenPanel(TextAreaPanel);
    SunkenPanel(FontTablePanel);
    DrawGridMarks();

    RaisedBox(SaveDocumentButton);
    CellText(69, 3, "  Sauve  ");
    CellText(69, 4, " Fichier ");
    RaisedBox(SaveFontButton);
    CellText(69, 8, "  Sauve  ");
    CellText(69, 9, "  Fonte  ");
    RaisedBox(QuitButton);
    CellText(69, 13, " Quitter ");
    RaisedBox(BoldButton);
    CellText(69.5, 20, "  Gras");
    RaisedBox(InverseButton);
    CellText(69, 24, " Invers\x82");
    RaisedBox(UnderlineButton);
    CellText(69.5, 28, "Soulign\x82");

    CellText(5, 57, CreditLine);
    CellText(23, 58, ConceptCreditLine);

    RaisedBox(CharCodeField);
    RaisedBox(FileLengthField);
    CellText(69.5, 51, " Num\x82ro");
    CellText(69, 52, "Caract\x8Are");
    CellText(69.5, 43, "Longueur");
    CellText(69, 44, " Fichier");

    DrawFontTable();
}
