// Editing operations on the line under the cursor: each changes the session's document, cursor
// and modified flag, and returns what the text view must paint again (PaintRepaint paints it).
// None of them paints, and none scrolls: the page stays, so a plan's rows are the page's.
#pragma once
#include <cstdint>

#include "document/document.h"
#include "screen/repaint.h"
#include "session/session.h"

// Removes a line in use (1 to LastLine): the lines below it move up, LastLine goes down by one
// (never below 1). Any other line number changes nothing.
void DeleteLine(DocumentBuffer& document, int16_t line);

// Types a character at the cursor: the rest of the line moves right, column 44 is lost; the
// cursor moves right except on column 44.
RepaintPlan InsertChar(EditorSession& session, uint8_t ch);
// Del: removes the character under the cursor, or the blank line within the text.
RepaintPlan DeleteChar(EditorSession& session);
// Backspace: removes the character left of the cursor or the blank line within the text; on
// column 1 joins the line onto the one above as far as it fits (not on the top row).
RepaintPlan Backspace(EditorSession& session);
// Enter: splits the line at the cursor into a new line below (not on the bottom row).
RepaintPlan SplitLine(EditorSession& session);
// Turns an attribute of the cursor's line on or off.
RepaintPlan ToggleBold(EditorSession& session);
RepaintPlan ToggleUnderline(EditorSession& session);
RepaintPlan ToggleInverse(EditorSession& session);
