// The editor's state: cursor, view page, modified flags and the document's file name.
#pragma once
#include <cstdint>
#include <string>

constexpr int16_t ViewRows = 24;   // screen rows of the text view
constexpr int16_t PageStep = 8;    // lines between the top lines of two consecutive pages
constexpr int16_t MaxPage = 60;    // the last page: lines 473 to 496

struct EditorStateData {
    int16_t CursorColumn = 1;     // 1 to 44, the same on screen and in the document
    int16_t CursorRow = 1;        // screen row 1 to 24
    int16_t Page = 1;             // 1 to 60; screen row r shows line (Page - 1) * 8 + r
    bool FileModified = false;    // the document changed since it was loaded or saved
    bool FontModified = false;    // the font changed since it was loaded or saved
    bool FileMarkShown = false;   // ">Fichier<" is on screen
    bool FontMarkShown = false;   // "> Fonte <" is on screen
    std::string FileName;         // the document's file name, as the command line gave it
    bool ReadOnly = false;        // the document's file could be read but not written: a save fails
};

// The document line under the cursor.
inline int16_t CurrentLine(const EditorStateData& editor)
{
    return static_cast<int16_t>(editor.CursorRow + editor.Page * 8 - 8);
}
