// The editing session as a whole: its one reset.
#include "shell/session.h"

#include <cstdlib>
#include <cstring>

#include "dialogs/message_dialogs.h"
#include "document/document.h"
#include "editing/history.h"
#include "formats/glyph_font.h"
#include "screen/text_view.h"
#include "session/editor_state.h"

// Overwrites the shared editing state in place without asking or saving, so unsaved work is lost;
// an allocator put in SavedAreaAllocator earlier gives way to std::malloc.
void ResetSession()
{
    ClearDocument();
    std::memset(GlyphFont, 0, sizeof GlyphFont);
    EditorState = EditorStateData{};
    std::memset(CursorSave, 0, sizeof CursorSave);
    HistoryReset();
    SavedAreaAllocator = std::malloc;
}
