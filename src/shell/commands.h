// The desktop commands of the main loop: undo, redo, paste, saving, and the window title.
#pragma once
#include <cstddef>
#include <string>

void UndoCommand();
void RedoCommand();
// Types the clipboard's text at the cursor: line ends as Enter, text without a calculator code dropped.
void PasteCommand();
// Types UTF-8 text as PasteCommand does.
void TypeText(const std::string& utf8);
constexpr size_t PasteLimit = 65536;   // characters a paste types at most; more would not fit anyway
// Saving from the menu or the keyboard; a saved state is where undo takes the modified mark away.
void SaveDocumentCommand();
void SaveFontCommand();
// The title the window shows for the editor's state now: document name, a mark while anything
// is unsaved, and the cursor's line.
std::string WindowTitle();
