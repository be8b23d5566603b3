// The editing session: everything the editor keeps about the work in hand, as one value.
//
// The editor works on one current session, reached through Session(). Its parts are plain
// values: the document and the font are the formats' own types, so loading, saving and the
// picture renderer take them as they are, and a test sets up a session by filling its fields.
//
// To add a piece of state: add a field with its initial value (a default member initializer) to
// EditorSession or to one of the structs it holds, with a comment. It then starts with the
// session and is reset with it; nothing else needs to know. State of the emulated machine (VGA,
// keyboard, mouse, graphics library) is not in the session: the machine keeps its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "formats/glyph_font.h"
#include "session/editor_state.h"
#include "session/history.h"
#include "machine/files.h"

// A file as the editor last read or wrote it, to tell when another program has changed it since.
struct DiskCopy {
    FileStamp Stamp;              // its stamp then (Exists false: there was no such file)
    std::vector<uint8_t> Bytes;   // its bytes then, as far as the loader reads
};

// The files of the editor's own that hold the unsaved work between two idle moments.
struct RecoveryState {
    std::string Suffix;             // after the plain name of this run's file: "" or "." and the process id
    std::string Path;               // where the recovery file was last written, or "" when there is none
    std::vector<uint8_t> Written;   // the document and font bytes that file holds
    bool FailureShown = false;      // standard error has said that no recovery file could be written
};
#include "session/selection.h"

struct EditorSession {
    DocumentBuffer Document;       // the document being edited; blank in a fresh session
    GlyphTable Font{};             // the calculator font being edited; every row 0 in a fresh session
    EditorStateData Editor;        // cursor, view page, modified flags, marks, the document's name
    uint8_t CursorSave[13][2]{};   // colours under the cursor bar: [pair 1..12][0 upper, 1 lower row]
    HistoryState History;          // the undo and redo steps, and the state noted before a change
    DiskCopy DocumentOnDisk;       // the document's file as last read or written
    DiskCopy FontOnDisk;           // the font's file as last read or written
    RecoveryState Recovery;        // the recovery file of the unsaved work
    SelectionState Selection;      // the text selection, shown over the text view
    CopiedText Copied;             // what a copy or a cut last put on the clipboard
    std::string FindText;          // the codes searched for, as typed in the find field
    std::string ReplaceText;       // the codes that replace a match, as typed in the replace field

    EditorSession();   // a fresh session: blank document, cursor at column 1, row 1, page 1
};

// The session the editor works on. It never is null: it starts at a session of the program's own.
extern EditorSession* CurrentSession;

inline EditorSession& Session()
{
    return *CurrentSession;
}

// Makes the current session a fresh one (the graphics library and the machine keep their state).
void ResetSession();
