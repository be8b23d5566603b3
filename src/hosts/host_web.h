// Web host: the emulated screen in a page's canvas, input from the page, files kept in the browser.
#pragma once
#include <string>

// Installs the web host and connects it to the page: its canvas, its hidden text field, its bar.
void WebHostInstall();
// Mounts the browser's store as the current folder and copies the bundled font and samples into
// it where they are missing. Sets name to the document to open: the page address's "doc"
// parameter, or the bundled sample. False, with the reason on the page, when the name is unusable.
bool WebHostOpenStore(std::string& name);
// The page asks before it is left while this returns true (unsaved work).
void WebHostSetUnsavedTest(bool (*unsaved)());
// The program ended with this exit code: the page keeps its last lines and offers to start again.
void WebHostEnded(int code);
