// The desktop commands of the main loop: undo, redo, paste, saving, and the window title.
#pragma once
#include <cstddef>
#include <string>

void UndoCommand();
void RedoCommand();
// Pastes the clipboard's text at the cursor, as typing it would put it, line ends splitting the
// line; a line that grows past 44 columns wraps at a blank, and a paste that would take the
// document past line 496 is refused whole, with a dialog that says so.
void PasteCommand();
// Pastes UTF-8 text as PasteCommand does.
void PasteUtf8(const std::string& utf8);
// The selection's commands: Ctrl+A selects the whole document; Ctrl+C and Ctrl+Insert put the
// selection on the clipboard as UTF-8 (whole lines also in nltool's text form, kept for a paste
// within the editor); Ctrl+X and Shift+Del with a selection copy it, then take it out, the text
// after it moving up.
void SelectAllCommand();
void CopyCommand();
void CutCommand();
// Saving from the menu or the keyboard; a saved state is where undo takes the modified mark away.
// The button shows " Enregistrement OK" after a save; Ctrl+S saves quietly, as desktop editors
// do (the mark and the title's star go). A failure opens " Erreur d'écriture" either way.
enum class SaveConfirmation : uint8_t { Shown, Quiet };
void SaveDocumentCommand(SaveConfirmation confirmation = SaveConfirmation::Shown);
void SaveFontCommand();
// The title the window shows for the editor's state now: document name, a mark while anything
// is unsaved, and the cursor's line.
std::string WindowTitle();
