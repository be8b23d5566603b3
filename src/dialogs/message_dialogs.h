// The quit confirmation and the save confirmation and failure dialogs.
#pragma once
#include <cstddef>
#include <string>

extern const char* const DocumentSubtitle;   // "    ( Fichier )   "
extern const char* const FontSubtitle;       // "     ( Fonte )    "

void QuitDialog();
void SavedDialog(const std::string& subtitle);
void SaveFailedDialog(const std::string& subtitle);
// A paste refused because the document would pass line 496.
void PasteRefusedDialog();

// Where the dialogs take the buffer for the pixels they cover: std::malloc unless a test
// replaces it (to see the refusal of the heap); the buffer is given back with std::free.
extern void* (*SavedAreaAllocator)(std::size_t bytes);
