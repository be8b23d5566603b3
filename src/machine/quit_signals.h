// The operating system's quit signals, turned into the host layer's quit requests and ends.
#pragma once

// SIGHUP, SIGINT and SIGTERM become quit signals (NoteQuitSignal: the quit dialog, and the end
// when a second one comes before it is answered), SIGQUIT ends the program at the next poll
// (NoteEndSignal); SIGPIPE is ignored, so that writing to a closed pipe fails instead of ending
// the program with its work unsaved. After each signal, wake (called on a thread of its own, so it
// must be thread-safe; may be null) ends the host's wait for input, so that the next poll comes at once.
void InstallQuitSignals(void (*wake)());
