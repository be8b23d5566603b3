// The editor's state, one instance for the whole run.
#include "document/editor_state.h"

EditorStateData EditorState;
