// The quit confirmation, the save confirmation and failure dialogs, the questions of recovery,
// and the transfer dialog.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

extern const char* const DocumentSubtitle;   // "    ( Fichier )   "
extern const char* const FontSubtitle;       // "     ( Fonte )    "

void QuitDialog();
// At start-up, unsaved work of an editor that ended without saving it: true to take it up again.
bool RecoverDialog();
// A file changed by another program since the editor read or wrote it: true to write over it.
// subtitle names the file (DocumentSubtitle or FontSubtitle).
bool OverwriteDialog(const std::string& subtitle);
// At start-up: another editor that runs now has the document open.
void SecondEditorNotice();
// At start-up: a recovery file was damaged, so it was moved aside and not loaded.
void DamagedRecoveryNotice();
void SavedDialog(const std::string& subtitle);
void SaveFailedDialog(const std::string& subtitle);
// A paste refused because the document would pass line 496.
void PasteRefusedDialog();

// How a transfer to the calculator ended, as the dialog shows it.
struct TransferOutcome {
    std::string Title;      // " Transfert OK" or the reason, 18 characters at most
    std::string Subtitle;   // what was sent, or what to do
};
// Writes a progress line under the dialog's title.
using TransferProgress = std::function<void(const std::string& text)>;
// The transfer dialog: " Transfert..." with its progress line while transfer runs, then how it
// ended, with " Suite".
void TransferDialog(const std::function<TransferOutcome(const TransferProgress& show)>& transfer);
// F5 with unsaved changes: nothing is sent, save first.
void SaveFirstDialog();

// Where the dialogs take the buffer for the pixels they cover: std::malloc unless a test
// replaces it (to see the refusal of the heap); the buffer is given back with std::free.
extern void* (*SavedAreaAllocator)(std::size_t bytes);
