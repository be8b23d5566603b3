// Finding, replacing and going to a line: a one-line field in a box over the font table.
#include "dialogs/find_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "editing/viewport.h"
#include "formats/selection_text.h"
#include "graphics/graph.h"
#include "machine/keyboard.h"
#include "screen/layout.h"
#include "session/mouse_wrapper.h"
#include "session/selection.h"
#include "session/session.h"

namespace {

// The box and what it covers: over the font table, so that the text view stays in sight.
constexpr CellBox FindBox{3, 51, 66, 59};
constexpr int16_t AreaLeft = 16, AreaTop = 400, AreaRight = 528, AreaBottom = 472;
constexpr int16_t FieldLeft = 137;                  // the first glyph of a field, pixels
constexpr int16_t GlyphPitch = 7;                   // pixels from one glyph of a field to the next
constexpr double LabelColumn = 4;                   // cell column of the labels
constexpr double SearchRow = 52, ReplaceRow = 54;   // cell rows of the two fields
constexpr double StatusRow = 56;                    // cell row of the status line
constexpr size_t FieldLength = 44;                  // codes a field holds: a line's worth
constexpr size_t LineNumberDigits = 3;

int16_t RowPixel(double row)
{
    return static_cast<int16_t>(8.0 * row + 1.0);
}

// A field's codes in the calculator font at real size on light grey, with a bar after them
// where typing goes when it has the focus.
void DrawField(double row, const std::string& codes, bool focus)
{
    const int16_t top = RowPixel(row);
    SetFillStyle(SolidFill, LightGrey);
    Bar(FieldLeft - 2, top - 2, static_cast<int16_t>(FieldLeft + GlyphPitch * FieldLength + 2),
        static_cast<int16_t>(top + 10));
    SunkenPanel(FieldLeft - 3, top - 3, static_cast<int16_t>(FieldLeft + GlyphPitch * FieldLength + 3),
                static_cast<int16_t>(top + 11));
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto code = static_cast<uint8_t>(codes[i]);
        const auto left = static_cast<int16_t>(FieldLeft + GlyphPitch * static_cast<int>(i));
        for (int r = 1; r <= GlyphRows; ++r)
            for (int b = 0; b < GlyphWidth; ++b)
                if ((Session().Font.Rows[code][r] >> b & 1) != 0)
                    PutPixel(static_cast<int16_t>(left + b), static_cast<int16_t>(top + r - 1), Black);
    }
    if (focus) {
        const auto left = static_cast<int16_t>(FieldLeft + GlyphPitch * static_cast<int>(codes.size()));
        SetColor(Black);
        Line(left, static_cast<int16_t>(top + 8), static_cast<int16_t>(left + 5), static_cast<int16_t>(top + 8));
    }
}

void ShowStatus(const std::string& text)
{
    ClearCellText(LabelColumn, StatusRow, 60);
    CellText(LabelColumn, StatusRow, text);
}

// The open box: its fields and which one takes the keys.
struct FindBoxState {
    bool Replacing = false;    // the replacement field shows
    bool LineNumber = false;   // the field is a line number (Ctrl+G)
    bool OnReplace = false;    // the replacement field has the focus
    std::string Digits;        // the line number typed
};

void DrawBox(const FindBoxState& box)
{
    RaisedBox(FindBox);
    if (box.LineNumber) {
        CellText(LabelColumn, SearchRow, " Ligne :");
        DrawField(SearchRow, box.Digits, true);
        ShowStatus(" Entr\x82"
                   "e : aller \x85 la ligne    \x90"
                   "chap : fermer");
        return;
    }
    CellText(LabelColumn, SearchRow, " Chercher :");
    DrawField(SearchRow, Session().FindText, !box.OnReplace);
    if (box.Replacing) {
        CellText(LabelColumn, ReplaceRow, " Remplacer :");
        DrawField(ReplaceRow, Session().ReplaceText, box.OnReplace);
        ShowStatus(" Entr\x82"
                   "e : suivant/remplacer  Ctrl+Entr\x82"
                   "e : tout  Tab");
    } else {
        ShowStatus(" Entr\x82"
                   "e, F3 : suivant   Maj+F3 : pr\x82"
                   "c\x82"
                   "dent   \x90"
                   "chap");
    }
}

// Finds the next (or previous) match from the cursor, or from just past the selected match;
// selects it and shows it. Returns the status line to show.
std::string FindAndShow(bool forwards)
{
    const std::string& codes = Session().FindText;
    if (codes.empty())
        return "";
    TextPlace from = CursorPlace(Session());
    if (forwards && HasSelection(Session()))
        from = TextPlace{SelectionRange(Session()).From.Line,
                         static_cast<int16_t>(SelectionRange(Session()).From.Column + 1)};
    const FindResult found = FindCodes(Session().Document, codes, from, forwards);
    if (!found.Found)
        return " Introuvable";
    GoToPlace(found.Match.From.Line, found.Match.From.Column);
    Session().Selection = SelectionState{true, found.Match.From, found.Match.To};
    ShowSelection();
    if (!found.Wrapped)
        return "";
    return forwards ? " Reprise au d\x82"
                      "but du document"
                    : " Reprise \x85 la fin du document";
}

// Replaces the selection when it is a match of the search text, then finds the next.
std::string ReplaceAndFind()
{
    const std::string& codes = Session().FindText;
    if (HasSelection(Session())) {
        const TextRange range = SelectionRange(Session());
        const FindResult here = FindCodes(Session().Document, codes, range.From, true);
        if (here.Found && here.Match == range) {
            DocumentBuffer changed = Session().Document;
            const PasteOutcome outcome = ReplaceRangeCodes(changed, range, {Session().ReplaceText});
            if (!outcome.Fits)
                return " Trop de lignes (496 au plus)";
            Session().Document = changed;
            Session().Editor.FileModified = true;
            ClearSelection();
            RedrawAtPlace(outcome.End.Line, std::min<int16_t>(outcome.End.Column, MaxColumns));
        }
    }
    return FindAndShow(true);
}

std::string ReplaceAll()
{
    int count = 0;
    DocumentBuffer& doc = Session().Document;
    if (!ReplaceAllCodes(doc, Session().FindText, Session().ReplaceText, count))
        return " Trop de lignes (496 au plus) : rien de remplac\x82";
    if (count > 0) {
        Session().Editor.FileModified = true;
        ClearSelection();
        MouseHide();
        RedrawPage();
        MouseShow();
    }
    return " " + std::to_string(count) + (count == 1 ? " remplacement" : " remplacements");
}

// The pixels under the box, given back however the box closes.
using SavedPixels = std::unique_ptr<void, void (*)(void*)>;

}   // namespace

void FindCommand(FindRequest request)
{
    if ((request == FindRequest::Next || request == FindRequest::Previous) && !Session().FindText.empty()) {
        FindAndShow(request == FindRequest::Next);
        return;
    }
    FindBoxState box;
    box.Replacing = request == FindRequest::Replace;
    box.LineNumber = request == FindRequest::GoToLine;
    MouseHide();
    SavedPixels saved(std::malloc(ImageSize(AreaLeft, AreaTop, AreaRight, AreaBottom)), std::free);
    if (!saved) {
        MouseShow();
        return;
    }
    GetImage(AreaLeft, AreaTop, AreaRight, AreaBottom, saved.get());
    DrawBox(box);
    MouseShow();
    MouseState mouse;
    for (;;) {
        MouseRead(mouse.X, mouse.Y, mouse.Button);
        if (!KeyBuffered())
            continue;
        const uint8_t c = ReadKey();
        const uint8_t scan = c == 0 ? ReadKey() : 0;
        const bool shifted = (LastKeyModifiers() & ModShift) != 0;
        if (c == 27)
            break;
        std::string status;
        bool redraw = true;
        std::string& field = box.LineNumber ? box.Digits : box.OnReplace ? Session().ReplaceText : Session().FindText;
        MouseHide();
        if (box.LineNumber && c == 13) {
            const int line = box.Digits.empty() ? 0 : std::stoi(box.Digits);
            if (line >= 1 && line <= MaxLines) {
                MouseShow();
                GoToPlace(static_cast<int16_t>(line), 1);
                break;
            }
            status = " Ligne de 1 \x85 496";
        } else if (c == 13) {
            status = box.OnReplace ? ReplaceAndFind() : FindAndShow(true);
        } else if (c == 10 && box.Replacing) {
            status = ReplaceAll();
        } else if (c == 0 && (scan == ScanF3 || scan == ScanShiftF3) && !box.LineNumber) {
            status = FindAndShow(scan == ScanF3 && !shifted);
        } else if (c == 9 && box.Replacing) {
            box.OnReplace = !box.OnReplace;
        } else if (c == 8) {
            if (!field.empty())
                field.pop_back();
        } else if (c >= 32 && field.size() < (box.LineNumber ? LineNumberDigits : FieldLength)) {
            if (!box.LineNumber || (c >= '0' && c <= '9'))
                field.push_back(static_cast<char>(c));
        } else {
            redraw = false;
        }
        if (redraw) {
            DrawBox(box);
            if (!status.empty())
                ShowStatus(status);
        }
        MouseShow();
    }
    MouseHide();
    PutImage(AreaLeft, AreaTop, saved.get(), 0);
    saved.reset();
    MouseShow();
}
