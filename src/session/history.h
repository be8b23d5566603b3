// The edit history behind undo and redo: what each change did to lines, flags, glyphs, cursor and view.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "document/document.h"
#include "formats/glyph_font.h"

// How much the history keeps; the editor runs with the values below, a test may lower them.
struct HistoryLimits {
    size_t MinSteps = 1000;          // steps always kept, however much they hold
    size_t BudgetBytes = 8u << 20;   // past MinSteps, the oldest steps go once the records hold more
    size_t MaxSteps = 100000;        // steps kept at most, however small
};

// What kind of edit a step is: a run of steps of one typing kind on one line, each soon after the
// last, is one step, as desktop editors undo words and not letters.
enum class EditKind : uint8_t {
    Other,       // any other change; it ends a run
    Typing,      // a typed character
    Backspace,   // Backspace
    Delete,      // Del
};
constexpr uint64_t EditRunPauseUs = 1000000;   // a pause this long between two edits ends their run

// One document line with its attributes.
struct LineRecord {
    uint8_t Text[MaxColumns];   // columns 1 to 44
    uint8_t Underline;          // the line's flags, 0 = off
    uint8_t Inverse;
    uint8_t Bold;
    bool operator==(const LineRecord&) const = default;
};

// One glyph's rows before and after a step.
struct GlyphChange {
    uint8_t Code;                // character code
    uint8_t Before[GlyphRows];   // rows 1 to 8
    uint8_t After[GlyphRows];
};

// Where the cursor and the view were.
struct ViewPlace {
    int16_t Column;   // CursorColumn
    int16_t Row;      // CursorRow
    int16_t Page;     // Page
};

// One step: the run of lines starting at First that it replaced, and what it put there. Lines
// before the run are the same before and after, and so are the lines after it, counted from the
// last line that holds text or a flag (so a split or a removal moves them as a block).
struct HistoryStep {
    int16_t First;                     // first line of the run
    std::vector<LineRecord> Before;    // the run before the step
    std::vector<LineRecord> After;     // the run after it
    int16_t LostAt;                    // first of the lines a change pushed past line 496, in the old text
    std::vector<LineRecord> Lost;      // those lines, which the new text no longer holds
    int16_t LastLineBefore;            // the document's LastLine before the step
    int16_t LastLineAfter;             // and after it
    std::vector<GlyphChange> Glyphs;   // glyphs the step changed
    ViewPlace PlaceBefore;             // cursor and view before the step
    ViewPlace PlaceAfter;              // and after it
    bool Document;                     // the step counts as a change of the document
    bool Font;                         // the step counts as a change of the font
};

// The state HistoryBegin noted.
struct HistorySnapshot {
    DocumentBuffer Text;   // the document
    GlyphTable Font;       // the font
    ViewPlace Place;       // cursor and view
    bool FileModified;     // the modified flags
    bool FontModified;
};

constexpr int NotReachable = -1;   // a saved state no longer in the history

// The whole history of one session.
struct HistoryState {
    HistoryLimits Limits;                 // how much it keeps
    std::deque<HistoryStep> Steps;        // oldest first
    size_t Done = 0;                      // steps in effect: Steps[0..Done) are done, the rest undone
    size_t Bytes = 0;                     // bytes the records of Steps take
    int DocumentSavedAt = 0;              // Done at the document's last save, or NotReachable
    int FontSavedAt = 0;                  // Done at the font's last save, or NotReachable
    HistorySnapshot Before{};             // the state HistoryBegin noted
    EditKind RunKind = EditKind::Other;   // the kind of the latest step while it may still grow, else Other
    uint64_t RunEndUs = 0;                // when the latest step of that run ended, host clock microseconds
};

// The operations below act on the current session's history, document, font and editor state.

// Forgets every step; the present state counts as saved, for the document and the font.
void HistoryReset();
// Takes note of the state before a change; HistoryEnd then records what the change did.
void HistoryBegin();
// Records the change since HistoryBegin as one step, if it changed anything or marked the
// document or the font modified; a new step drops the steps that could be redone, then the
// oldest steps beyond the limits. An edit of the same typing kind as the latest step, on the
// same line where that step left the cursor, within EditRunPauseUs of it and with no save
// between, grows that step instead; anything else (a move, a click, a change of another kind)
// ends the run. nowUs is the host clock.
void HistoryEnd(EditKind kind = EditKind::Other, uint64_t nowUs = 0);
// Puts back the state before the latest step (or after the next undone one) and sets the
// modified flags from the saved states. Returns false when there is nothing to undo (redo).
// glyphs receives the codes of the glyphs the step changed.
bool HistoryUndo(std::vector<uint8_t>& glyphs);
bool HistoryRedo(std::vector<uint8_t>& glyphs);
// The present state is what the file of the document (the font) now holds.
void HistoryDocumentSaved();
void HistoryFontSaved();
// Steps held, and the bytes their records take.
size_t HistorySteps();
size_t HistoryBytes();
