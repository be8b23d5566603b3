// Placeholder until this unit is written.
#include "document/viewport.h"

void RedrawPage() {}
void CursorRight() {}
void CursorLeft() {}
void CursorUp() {}
void CursorDown() {}
void ScrollDown() {}
void ScrollUp() {}
void GoTop() {}
void GoEnd() {}
