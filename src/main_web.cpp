// nledit in a web browser: the editor on the web host, with its files in the browser's store.
#include <string>

#include "session/session.h"
#include "session/editor_state.h"
#include "hosts/host_web.h"
#include "shell/startup.h"

namespace {

bool WorkUnsaved()
{
    EditorStateData& editor = Session().Editor;
    return editor.FileModified || editor.FontModified;
}

}   // namespace

int main()
{
    WebHostInstall();
    WebHostSetUnsavedTest(WorkUnsaved);
    std::string name;
    int code = WebHostOpenStore(name) ? RunProgramOnDocument(name) : 1;
    WebHostEnded(code);
    return code;
}
