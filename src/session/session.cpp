// The editing session: the program's own session, the current pointer and the reset.
#include "session/session.h"

EditorSession::EditorSession()
{
    ClearDocument(Document);
}

namespace {

EditorSession ProgramSession;   // the session of the run

}   // namespace

EditorSession* CurrentSession = &ProgramSession;

void ResetSession()
{
    *CurrentSession = EditorSession();
}
