// The editor's state, one instance for the whole run.
#include "session/editor_state.h"

EditorStateData EditorState;
