// Cursor movement and scrolling of the 24-row view over the document.
#pragma once
#include <cstdint>

void RedrawPage();
void CursorRight();
void CursorLeft();
void CursorUp();
void CursorDown();
void ScrollDown();
void ScrollUp();
void GoTop();
void GoEnd();
// Puts the cursor at column of line, moving the view by whole page steps only as far as the line
// needs to show (a desktop command: find, go to line, cut).
void GoToPlace(int16_t line, int16_t column);
// After a change of the document under the view: the page that shows line (as GoToPlace
// chooses it) painted once, with the cursor at column of line.
void RedrawAtPlace(int16_t line, int16_t column);
