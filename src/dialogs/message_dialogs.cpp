// The quit confirmation and the save confirmation and failure dialogs, laid over the text area.
#include "dialogs/message_dialogs.h"

#include <cstdlib>
#include <memory>

#include "dialogs/dialog_keys.h"
#include "session/editor_state.h"
#include "machine/console.h"
#include "graphics/graph.h"
#include "machine/host.h"
#include "session/credits.h"
#include "session/mouse_wrapper.h"
#include "screen/layout.h"
#include "machine/runtime_error.h"
#include "session/session.h"

const char* const DocumentSubtitle = "    ( Fichier )   ";
const char* const FontSubtitle = "     ( Fonte )    ";

void* (*SavedAreaAllocator)(std::size_t bytes) = std::malloc;

namespace {

// The screen rectangle a dialog covers and puts back, corners included (166 x 51 pixels).
constexpr int16_t AreaLeft = 35, AreaTop = 35, AreaRight = 200, AreaBottom = 85;

constexpr int HeapOverflow = 203;   // run-time error number when the heap refuses a buffer

// The pixels under a dialog, in a heap buffer that is given back however the dialog ends.
using SavedPixels = std::unique_ptr<void, void (*)(void*)>;

// Takes a buffer for the covered rectangle and copies the screen into it.
SavedPixels SaveArea(const char* place)
{
    SavedPixels buffer(SavedAreaAllocator(ImageSize(AreaLeft, AreaTop, AreaRight, AreaBottom)), std::free);
    if (!buffer) {
        // The report goes to the console, which is only written in text mode.
        CloseGraph();
        RunTimeError(HeapOverflow, place);
    }
    GetImage(AreaLeft, AreaTop, AreaRight, AreaBottom, buffer.get());
    return buffer;
}

// Puts the covered pixels back unchanged and gives the buffer back; the pointer is shown after.
void RestoreArea(SavedPixels& buffer)
{
    MouseHide();
    PutImage(AreaLeft, AreaTop, buffer.get(), 0);
    buffer.reset();
    MouseShow();
}

// Whether a key answers " Suite": Enter, Esc and Space do; any other key is dropped.
bool ContinueKey(int key)
{
    return key == DialogEnter || key == DialogEscape || key == DialogSpace;
}

// A box with a title, a subtitle and the " Suite" button, open until that button is seen
// held down or a key answers it; entered with the pointer hidden, left with it shown.
void ShowNotice(const std::string& title, const std::string& subtitle, const char* place)
{
    SavedPixels buffer = SaveArea(place);
    RaisedBox(MessageBox);
    CellText(5, 5, title);
    CellText(5, 6, subtitle);
    RaisedBox(SuiteButton);
    CellText(11, 8, " Suite");
    MouseShow();
    MouseState mouse;
    for (;;) {
        MouseRead(mouse.X, mouse.Y, mouse.Button);
        if (mouse.Button == ButtonLeft && InCellBox(mouse.X, mouse.Y, SuiteButton))
            break;
        if (ContinueKey(ReadDialogKey()))
            break;
    }
    RestoreArea(buffer);
}

}   // namespace

namespace {

// The quit dialog's box: two lines (line2 may be empty), the " Oui" and " Non" buttons; entered
// with the pointer hidden, it waits for an answer and gives it with the box still shown.
// O answers "Oui", N and Esc answer "Non"; other keys are dropped.
bool AskYesNo(const std::string& line1, const std::string& line2)
{
    RaisedBox(MessageBox);
    CellText(5, 5, line1);
    if (!line2.empty())
        CellText(5, 6, line2);
    RaisedBox(YesButton);
    CellText(7, 8, " Oui");
    RaisedBox(NoButton);
    CellText(17, 8, " Non");
    MouseShow();

    MouseState mouse;
    for (;;) {
        MouseRead(mouse.X, mouse.Y, mouse.Button);
        if (mouse.Button == ButtonLeft && InCellBox(mouse.X, mouse.Y, YesButton))
            return true;
        if (mouse.Button == ButtonLeft && InCellBox(mouse.X, mouse.Y, NoButton))
            return false;
        const int key = ReadDialogKey();
        if (key == 'O' || key == 'o')
            return true;
        if (key == 'N' || key == 'n' || key == DialogEscape)
            return false;
    }
}

// A question in the quit dialog's box, which puts the covered pixels back after the answer.
bool QuestionDialog(const std::string& line1, const std::string& line2, const char* place)
{
    MouseHide();
    SavedPixels buffer = SaveArea(place);
    const bool yes = AskYesNo(line1, line2);
    RestoreArea(buffer);
    return yes;
}

}   // namespace

void QuitDialog()
{
    EditorStateData& editor = Session().Editor;
    MouseHide();
    SavedPixels buffer = SaveArea("QuitDialog");
    const bool unsaved = editor.FileModified || editor.FontModified;
    if (AskYesNo("  Retour au DOS ?", unsaved ? "Pas de Sauvegardes!" : "")) {
        DisarmEmergencyHook();   // an orderly end: unsaved changes are dropped as asked
        CloseGraph();
        buffer.reset();
        ClearTextScreen();
        WriteLine(std::string(" NL-Edit , ") + VersionText + " , " + ExitCredit);
        WriteLine("");
        // What went to standard error during the session, such as why a save failed, is
        // written again: the clear of the terminal above may have wiped it.
        ReplayErrorLines();
        ExitProgram(0);
    }
    RestoreArea(buffer);
    // The answer covers every request to quit that came while the dialog was open.
    ClearQuitRequest();
}

bool RecoverDialog()
{
    return QuestionDialog("Travail non sauv\x82!",
                          "  Le r\x82"
                          "cup\x82rer ?",
                          "RecoverDialog");
}

bool OverwriteDialog(const std::string& subtitle)
{
    return QuestionDialog(subtitle,
                          " Chang\x82 ! \x90"
                          "craser ?",
                          "OverwriteDialog");
}

void SecondEditorNotice()
{
    ShowNotice(" D\x82j\x85 ouvert par", "  un autre nledit", "SecondEditorNotice");
}

void DamagedRecoveryNotice()
{
    ShowNotice(" Reprise illisible", "  (mise de c\x93t\x82)", "DamagedRecoveryNotice");
}

void SavedDialog(const std::string& subtitle)
{
    ShowNotice(" Enregistrement OK", subtitle, "SavedDialog");
}

void SaveFailedDialog(const std::string& subtitle)
{
    ShowNotice(" Erreur d'\x82"
               "criture",
               subtitle, "SaveFailedDialog");
}

void PasteRefusedDialog()
{
    ShowNotice(" Collage refus\x82", " ( > 496 lignes )", "PasteRefusedDialog");
}
