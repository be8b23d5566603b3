// The text selection: a range of the document from an anchor to the cursor, and what the
// clipboard last got from the editor. It is shown over the picture, never in video memory.
#pragma once
#include <string>
#include <vector>

#include "formats/paste_text.h"
#include "machine/overlay.h"

struct EditorSession;

// The selection of one session.
struct SelectionState {
    bool Active = false;   // a selection is shown (or being made with the mouse)
    TextPlace Anchor;      // where it started
    TextPlace Extent;      // where it ends now: the cursor's place, or past a line's end
};

// What a copy or a cut put on the clipboard, so that a paste of it within the editor puts the
// lines back with their attributes.
struct CopiedText {
    std::string Plain;   // the UTF-8 text given to the clipboard
    std::string Lines;   // the same whole lines in nltool's text form, or empty when not whole lines
};

// The cursor's place in the document.
TextPlace CursorPlace(const EditorSession& session);
// The selection as a range in reading order; empty (From == To) when there is none.
TextRange SelectionRange(const EditorSession& session);
bool HasSelection(const EditorSession& session);
// The boxes of the text view's cells that the selection covers on the page shown: a line's cells
// from its start to its end in the selection, to column 44 where the selection goes on below.
std::vector<OverlayBox> SelectionBoxes(const EditorSession& session);
// Shows the current session's selection over the text view (SetOverlay), as it is now.
void ShowSelection();
// Forgets the current session's selection (and takes it off the screen).
void ClearSelection();
