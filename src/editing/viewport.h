// Cursor movement and scrolling of the 24-row view over the document.
#pragma once

void RedrawPage();
void CursorRight();
void CursorLeft();
void CursorUp();
void CursorDown();
void ScrollDown();
void ScrollUp();
void GoTop();
void GoEnd();
