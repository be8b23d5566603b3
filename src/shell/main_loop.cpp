// The main event loop: one key or one mouse poll per pass.
#include "shell/main_loop.h"

#include "dialogs/glyph_editor.h"
#include "dialogs/message_dialogs.h"
#include "document/document.h"
#include "editing/editing.h"
#include "session/editor_state.h"
#include "editing/viewport.h"
#include "session/session.h"
#include "storage/calculator_send.h"
#include "storage/document_file.h"
#include "storage/font_file.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "session/mouse_wrapper.h"
#include "session/history.h"
#include "screen/layout.h"
#include "screen/repaint.h"
#include "screen/pointer_fields.h"
#include "screen/text_view.h"
#include "shell/commands.h"
#include "shell/recovery_start.h"
#include "storage/recovery_file.h"
#include "dialogs/find_dialog.h"
#include "session/selection.h"
#include <algorithm>

namespace {

constexpr int16_t IdleRefreshPasses = 15000;   // passes without input before the file length is refreshed
constexpr uint16_t ClickPauseMs = 200;         // longest pause after each poll that found a button down
constexpr uint64_t RecoveryDelayUs = 500000;   // longest a change waits for the recovery file while input goes on

bool InTextArea(int16_t x, int16_t y)
{
    return Contains(TextAreaHit, x, y);
}

bool InFontTable(int16_t x, int16_t y)
{
    return Contains(FontTableHit, x, y);
}

// Where the character-number field was last refreshed from the font table.
struct HoverState {
    bool Known = false;   // no refresh yet: the first poll over the table counts as a move
    int16_t X = 0;        // pointer x of that refresh, screen pixels
    int16_t Y = 0;        // pointer y of that refresh, screen pixels
};

// Shows the code of the glyph under the pointer and remembers where it was taken.
void ShowHoveredCode(HoverState& hover, int16_t x, int16_t y)
{
    hover = HoverState{true, x, y};
    ShowCharCode(x, y);
}

// What the window title last showed.
struct TitleFacts {
    bool Unsaved = false;   // the unsaved mark
    int16_t Line = 0;       // the cursor's line; 0 before the first title
};

// An extended key; Del is the one that edits in a run.
EditKind HandleExtendedKey(uint8_t scan)
{
    DocumentBuffer& doc = Session().Document;
    switch (scan) {
    case ScanPageUp:
        FindLastLine(doc);
        ScrollUp();
        break;
    case ScanPageDown:
        FindLastLine(doc);
        ScrollDown();
        break;
    case ScanHome:
        FindLastLine(doc);
        GoTop();
        break;
    case ScanEnd:
        FindLastLine(doc);
        GoEnd();
        break;
    case ScanRight: CursorRight(); break;
    case ScanLeft: CursorLeft(); break;
    case ScanDown: CursorDown(); break;
    case ScanUp: CursorUp(); break;
    case ScanDelete: PaintRepaint(DeleteChar(Session())); return EditKind::Delete;
    case ScanF5: SendToCalculatorCommand(); break;
    default: break;
    }
    return EditKind::Other;
}

// The editor's own keys, and the desktop commands on Ctrl+letter codes that did nothing before.
// Returns the kind of edit the key made, for the history's runs.
EditKind DispatchKey(uint8_t c, uint8_t scan)
{
    if (c >= 32) {
        PaintRepaint(InsertChar(Session(), c));
        return EditKind::Typing;
    }
    if (c == 8) {
        PaintRepaint(Backspace(Session()));
        return EditKind::Backspace;
    }
    if (c == 0)
        return HandleExtendedKey(scan);
    if (c == 13)
        PaintRepaint(SplitLine(Session()));
    else if (c == CtrlS)
        SaveDocumentCommand(SaveConfirmation::Quiet);
    else if (c == CtrlQ)
        QuitDialog();
    else if (c == CtrlV)
        PasteCommand();
    return EditKind::Other;
}

bool IsMoveScan(uint8_t scan)
{
    switch (scan) {
    case ScanPageUp:
    case ScanPageDown:
    case ScanHome:
    case ScanEnd:
    case ScanRight:
    case ScanLeft:
    case ScanDown:
    case ScanUp: return true;
    default: return false;
    }
}

// The keys of the selection and of finding, which the original ignored (Shift with a move key
// moves as the key does and selects what it passes). Returns false for every other key.
bool HandleSelectionKey(uint8_t c, uint8_t scan, bool shifted)
{
    SelectionState& selection = Session().Selection;
    if (c == 0 && shifted && IsMoveScan(scan)) {
        if (!selection.Active)
            selection = SelectionState{true, CursorPlace(Session()), CursorPlace(Session())};
        HandleExtendedKey(scan);
        selection.Extent = CursorPlace(Session());
    } else if (c == CtrlA) {
        SelectAllCommand();
    } else if (c == CtrlC || (c == 0 && scan == ScanCtrlInsert)) {
        CopyCommand();
    } else if (c == CtrlX || (c == 0 && scan == ScanDelete && shifted && HasSelection(Session()))) {
        HistoryBegin();
        CutCommand();
        HistoryEnd();
    } else if (c == KeyEscape) {
        ClearSelection();
    } else if (c == CtrlF || c == CtrlR || c == CtrlG || (c == 0 && (scan == ScanF3 || scan == ScanShiftF3))) {
        HistoryBegin();
        FindCommand(c == CtrlF       ? FindRequest::Find
                    : c == CtrlR     ? FindRequest::Replace
                    : c == CtrlG     ? FindRequest::GoToLine
                    : scan == ScanF3 ? FindRequest::Next
                                     : FindRequest::Previous);
        HistoryEnd();
    } else {
        return false;
    }
    ShowSelection();
    return true;
}

// One key; everything it changes is one step of the history, except undo and redo themselves.
void HandleKey()
{
    const uint8_t c = ReadKey();
    const uint8_t scan = c == 0 ? ReadKey() : 0;
    const bool shifted = (LastKeyModifiers() & ModShift) != 0;
    if (HandleSelectionKey(c, scan, shifted))
        return;
    // Any other key is an edit or a move: the selection goes.
    ClearSelection();
    if (c == CtrlZ) {
        UndoCommand();
        return;
    }
    if (c == CtrlY) {
        RedoCommand();
        return;
    }
    HistoryBegin();
    const EditKind kind = DispatchKey(c, scan);
    HistoryEnd(kind, Host().TicksUs());
}

// The place between cells nearest the pointer in the text area, for selecting with the mouse.
TextPlace PlaceAtPointer(int16_t x, int16_t y)
{
    const int column = std::clamp((x + 5) / 12, 1, static_cast<int>(PastLastColumn));
    const int line = (Session().Editor.Page - 1) * PageStep + RowFromY(y);
    return TextPlace{static_cast<int16_t>(line), static_cast<int16_t>(column)};
}

// The button's release ends a selection made with the mouse; one that holds nothing goes.
void EndPointerSelection(int16_t x, int16_t y)
{
    SelectionState& selection = Session().Selection;
    if (!selection.Active)
        return;
    if (InTextArea(x, y))
        selection.Extent = PlaceAtPointer(x, y);
    if (selection.Anchor == selection.Extent)
        selection.Active = false;
    ShowSelection();
}

// The left button in the text area selects from where it was pressed (with Shift, from the
// cursor or the selection's start) to where the pointer is; elsewhere a press clears the selection.
void SelectWithPointer(int16_t x, int16_t y, bool pressed)
{
    SelectionState& selection = Session().Selection;
    if (!InTextArea(x, y)) {
        if (pressed)
            ClearSelection();
        return;
    }
    if (pressed) {
        const bool shifted = (KeyboardModifiers() & ModShift) != 0;
        if (!shifted)
            selection = SelectionState{true, PlaceAtPointer(x, y), PlaceAtPointer(x, y)};
        else if (!selection.Active)
            selection = SelectionState{true, CursorPlace(Session()), CursorPlace(Session())};
    }
    if (selection.Active)
        selection.Extent = PlaceAtPointer(x, y);
    ShowSelection();
}

// Within the pause after a press, a selection made with the mouse follows the pointer at every
// input, as the overlay shows it; the cursor and the screen change only at the loop's next pass.
void FollowPointer(int16_t x, int16_t y)
{
    SelectionState& selection = Session().Selection;
    if (!selection.Active || !InTextArea(x, y))
        return;
    selection.Extent = PlaceAtPointer(x, y);
    ShowSelection();
}

// Left button: the six menu buttons in order, then the text area, then the font table.
void HandleLeftButton(int16_t x, int16_t y, HoverState& hover)
{
    EditorStateData& editor = Session().Editor;
    if (InCellBox(x, y, QuitButton))
        QuitDialog();
    if (InCellBox(x, y, SaveDocumentButton))
        SaveDocumentCommand();
    if (InCellBox(x, y, SaveFontButton))
        SaveFontCommand();
    if (InCellBox(x, y, BoldButton))
        PaintRepaint(ToggleBold(Session()));
    if (InCellBox(x, y, InverseButton))
        PaintRepaint(ToggleInverse(Session()));
    if (InCellBox(x, y, UnderlineButton))
        PaintRepaint(ToggleUnderline(Session()));
    if (InTextArea(x, y)) {
        MouseHide();
        int16_t column = ColumnFromX(x);
        int16_t row = RowFromY(y);
        MoveCursor(editor.CursorColumn, editor.CursorRow, column, row);
        editor.CursorColumn = column;
        editor.CursorRow = row;
        MouseShow();
    }
    if (InFontTable(x, y)) {
        ShowHoveredCode(hover, x, y);
        PaintRepaint(InsertChar(Session(), static_cast<uint8_t>(CodeAtPointer(x, y))));
    }
    MousePauseWhileHeld(ClickPauseMs, FollowPointer);
}

void HandleRightButton(int16_t x, int16_t y, HoverState& hover)
{
    if (InFontTable(x, y)) {
        ShowHoveredCode(hover, x, y);
        ShowFileLength(x, y);
        EditGlyph(static_cast<uint8_t>(CodeAtPointer(x, y)));
    }
    MousePauseWhileHeld(ClickPauseMs);
}

void DrawModifiedMarks()
{
    EditorStateData& editor = Session().Editor;
    if (editor.FileModified && !editor.FileMarkShown) {
        MouseHide();
        ShowMark(FileMark, ">Fichier<");
        MouseShow();
        editor.FileMarkShown = true;
    }
    if (editor.FontModified && !editor.FontMarkShown) {
        MouseHide();
        ShowMark(FontMark, "> Fonte <");
        MouseShow();
        editor.FontMarkShown = true;
    }
}

// When the recovery file is to catch up with changes it does not hold yet, input or not.
struct RecoveryDue {
    uint64_t AtUs = 0;   // that moment (TicksUs); 0: no change waits
};

// After input: unsaved work gets a moment, RecoveryDelayUs on, by which it is written even while
// input goes on; the polls come back by then.
void ScheduleRecovery(RecoveryDue& due)
{
    const EditorStateData& editor = Session().Editor;
    if (due.AtUs != 0 || (!editor.FileModified && !editor.FontModified))
        return;
    due.AtUs = Host().TicksUs() + RecoveryDelayUs;
    WakePollsBy(due.AtUs);
}

// Writes the recovery file once its moment has come, between two keys, never while one waits;
// also when the idle refresh comes first (idle).
void RefreshRecoveryWhenDue(RecoveryDue& due, bool idle)
{
    if (KeyBuffered() || (!idle && (due.AtUs == 0 || Host().TicksUs() < due.AtUs)))
        return;
    RefreshRecovery();
    due.AtUs = 0;
    WakePollsBy(0);
}

}   // namespace

void MainLoop()
{
    MouseState mouse;
    int16_t idleCount = 0;
    HoverState hover;
    TitleFacts title;
    RecoveryDue recoveryDue;

    Session().Editor.Page = 1;
    DrawFirstPage();
    MouseShow();
    idleCount = 0;
    Session().Editor.CursorColumn = 1;
    Session().Editor.CursorRow = 1;
    DrawCursor(1, 1);
    Session().Editor.FontModified = false;
    Session().Editor.FileModified = false;
    Session().Editor.FontMarkShown = false;
    Session().Editor.FileMarkShown = false;
    HistoryReset();
    CheckRecoveryAtStart();

    for (;;) {
        // A request from outside to end the program is answered like the quit button; the work
        // goes to the recovery file first, in case the end comes harder than that.
        if (QuitRequested()) {
            RefreshRecovery();
            QuitDialog();
        }

        if (KeyWaiting()) {
            idleCount = 0;
            HandleKey();
            ScheduleRecovery(recoveryDue);
        } else {
            const int16_t wasButton = mouse.Button;
            MouseRead(mouse.X, mouse.Y, mouse.Button);
            if (mouse.Button == ButtonLeft)
                SelectWithPointer(mouse.X, mouse.Y, wasButton != ButtonLeft);
            else if (wasButton == ButtonLeft)
                EndPointerSelection(mouse.X, mouse.Y);
            // What a click changes is one step of the history.
            if (mouse.Button == ButtonLeft) {
                idleCount = 0;
                HistoryBegin();
                HandleLeftButton(mouse.X, mouse.Y, hover);
                HistoryEnd();
                ScheduleRecovery(recoveryDue);
            } else if (mouse.Button == ButtonRight) {
                idleCount = 0;
                ClearSelection();
                HistoryBegin();
                HandleRightButton(mouse.X, mouse.Y, hover);
                HistoryEnd();
                ScheduleRecovery(recoveryDue);
            }
            if (InFontTable(mouse.X, mouse.Y) && (!hover.Known || mouse.X != hover.X || mouse.Y != hover.Y))
                ShowHoveredCode(hover, mouse.X, mouse.Y);
        }

        ++idleCount;
        if (idleCount > IdleRefreshPasses) {
            idleCount = 0;
            ShowFileLength(mouse.X, mouse.Y);
            // An idle moment after a change: the recovery file catches up, unless a key came.
            RefreshRecoveryWhenDue(recoveryDue, true);
        }
        RefreshRecoveryWhenDue(recoveryDue, false);

        DrawModifiedMarks();
        const EditorStateData& editor = Session().Editor;
        const TitleFacts now{editor.FileModified || editor.FontModified, CurrentLine(editor)};
        if (title.Unsaved != now.Unsaved || title.Line != now.Line) {
            title = now;
            SetDisplayTitle(WindowTitle());
        }
    }
}
