// Placeholder until this unit is written.
#include "dialogs/message_dialogs.h"
const char* const DocumentSubtitle = "    ( Fichier )   ";
const char* const FontSubtitle = "     ( Fonte )    ";
void QuitDialog() {}
void SavedDialog(const std::string&) {}
void SaveFailedDialog(const std::string&) {}
