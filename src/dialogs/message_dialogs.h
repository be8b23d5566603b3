// The quit confirmation, the save confirmation and failure dialogs, and the questions of recovery.
#pragma once
#include <cstddef>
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

// Where the dialogs take the buffer for the pixels they cover: std::malloc unless a test
// replaces it (to see the refusal of the heap); the buffer is given back with std::free.
extern void* (*SavedAreaAllocator)(std::size_t bytes);
