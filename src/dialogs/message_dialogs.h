// The quit confirmation and the save confirmation and failure dialogs.
#pragma once
#include <string>

extern const char* const DocumentSubtitle;   // "    ( Fichier )   "
extern const char* const FontSubtitle;       // "     ( Fonte )    "

void QuitDialog();
void SavedDialog(const std::string& subtitle);
void SaveFailedDialog(const std::string& subtitle);
