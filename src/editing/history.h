// The edit history behind undo and redo: what each change did to lines, flags, glyphs, cursor and view.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int HistoryMinSteps = 1000;   // steps always kept, however much they hold

// Forgets every step; the present state counts as saved, for the document and the font.
void HistoryReset();
// Takes note of the state before a change; HistoryEnd then records what the change did.
void HistoryBegin();
// Records the change since HistoryBegin as one step, if it changed anything or marked the
// document or the font modified; a new step drops the steps that could be redone.
void HistoryEnd();
// Puts back the state before the latest step (or after the next undone one) and sets the
// modified flags from the saved states. Returns false when there is nothing to undo (redo).
// glyphs receives the codes of the glyphs the step changed.
bool HistoryUndo(std::vector<uint8_t>& glyphs);
bool HistoryRedo(std::vector<uint8_t>& glyphs);
// The present state is what the file of the document (the font) now holds.
void HistoryDocumentSaved();
void HistoryFontSaved();
// Steps held, and the bytes their records take.
size_t HistorySteps();
size_t HistoryBytes();
