// The editing session as a whole: one reset for all the state the editor keeps above the machine.
#pragma once

// Resets, in one place, the document (blank), the font (all rows 0), the editor's state (cursor
// at 1, 1 on page 1, nothing modified, no file name), the pixels saved under the cursor bar, the
// undo history, and the dialogs' buffer allocator (the heap). The graphics library keeps its
// state: InitGraph and CloseGraph set it.
void ResetSession();
