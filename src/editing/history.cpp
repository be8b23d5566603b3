// The edit history behind undo and redo: what each change did to lines, flags, glyphs, cursor and view.
#include "editing/history.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "document/document.h"
#include "session/editor_state.h"
#include "formats/glyph_font.h"

namespace {

constexpr size_t HistoryBudgetBytes = 8u << 20;   // past HistoryMinSteps, older steps go once over this
constexpr size_t HistoryMaxSteps = 100000;        // steps kept at most, however small
constexpr int16_t MaxLostLines = 64;              // lines pushed off a full document that a step keeps apart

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
    int16_t LastLineBefore;            // Document.LastLine before the step
    int16_t LastLineAfter;             // and after it
    std::vector<GlyphChange> Glyphs;   // glyphs the step changed
    ViewPlace PlaceBefore;             // cursor and view before the step
    ViewPlace PlaceAfter;              // and after it
    bool Document;                     // the step counts as a change of the document
    bool Font;                         // the step counts as a change of the font
};

// The state HistoryBegin noted.
struct Snapshot {
    DocumentBuffer Text;                       // the document
    uint8_t Font[GlyphCount][GlyphRows + 1];   // the font
    ViewPlace Place;                           // cursor and view
    bool FileModified;                         // the modified flags
    bool FontModified;
};

constexpr int NotReachable = -1;   // a saved state no longer in the history

struct HistoryState {
    std::deque<HistoryStep> Steps;   // oldest first
    size_t Done = 0;                 // steps in effect: Steps[0..Done) are done, the rest undone
    size_t Bytes = 0;                // bytes the records of Steps take
    int DocumentSavedAt = 0;         // Done at the document's last save, or NotReachable
    int FontSavedAt = 0;             // Done at the font's last save, or NotReachable
    Snapshot Before;                 // the state HistoryBegin noted
};

HistoryState History;

LineRecord RecordOf(const DocumentBuffer& doc, int16_t line)
{
    LineRecord record;
    for (int16_t column = 1; column <= MaxColumns; ++column)
        record.Text[column - 1] = doc.Text[column][line];
    record.Underline = doc.Underline[line];
    record.Inverse = doc.Inverse[line];
    record.Bold = doc.Bold[line];
    return record;
}

void StoreRecord(DocumentBuffer& doc, int16_t line, const LineRecord& record)
{
    for (int16_t column = 1; column <= MaxColumns; ++column)
        doc.Text[column][line] = record.Text[column - 1];
    doc.Underline[line] = record.Underline;
    doc.Inverse[line] = record.Inverse;
    doc.Bold[line] = record.Bold;
}

LineRecord BlankRecord()
{
    LineRecord record;
    std::memset(record.Text, ' ', sizeof record.Text);
    record.Underline = record.Inverse = record.Bold = 0;
    return record;
}

// The last line that holds text or a flag, 0 when none does.
int16_t LastUsedLine(const DocumentBuffer& doc)
{
    const LineRecord blank = BlankRecord();
    for (int16_t line = MaxLines; line >= 1; --line)
        if (!(RecordOf(doc, line) == blank))
            return line;
    return 0;
}

ViewPlace PlaceNow()
{
    return ViewPlace{EditorState.CursorColumn, EditorState.CursorRow, EditorState.Page};
}

size_t BytesOf(const HistoryStep& step)
{
    return sizeof step + (step.Before.size() + step.After.size() + step.Lost.size()) * sizeof(LineRecord) +
           step.Glyphs.size() * sizeof(GlyphChange);
}

// The document's lines from the change's run on: the run replaced, the lines after it moved.
void ReplaceRun(int16_t first, const std::vector<LineRecord>& was, const std::vector<LineRecord>& now)
{
    std::vector<LineRecord> tail;
    for (int16_t line = static_cast<int16_t>(static_cast<size_t>(first) + was.size()); line <= MaxLines; ++line)
        tail.push_back(RecordOf(Document, line));
    int16_t line = first;
    for (const LineRecord& record : now)
        StoreRecord(Document, line++, record);
    for (size_t i = 0; i < tail.size() && line <= MaxLines; ++i)
        StoreRecord(Document, line++, tail[i]);
    const LineRecord blank = BlankRecord();
    while (line <= MaxLines)
        StoreRecord(Document, line++, blank);
}

void PlaceView(const ViewPlace& place)
{
    EditorState.CursorColumn = place.Column;
    EditorState.CursorRow = place.Row;
    EditorState.Page = place.Page;
}

// Whether a step of the kind lies between the state after `done` steps and the saved one.
bool DiffersFromSaved(int savedAt, bool HistoryStep::*kind)
{
    if (savedAt == NotReachable)
        return true;
    size_t from = std::min(History.Done, static_cast<size_t>(savedAt));
    size_t to = std::max(History.Done, static_cast<size_t>(savedAt));
    for (size_t i = from; i < to; ++i)
        if (History.Steps[i].*kind)
            return true;
    return false;
}

void SetModifiedFlags()
{
    EditorState.FileModified = DiffersFromSaved(History.DocumentSavedAt, &HistoryStep::Document);
    EditorState.FontModified = DiffersFromSaved(History.FontSavedAt, &HistoryStep::Font);
}

// Applies a step forwards (redo) or backwards (undo).
void Apply(const HistoryStep& step, bool forwards, std::vector<uint8_t>& glyphs)
{
    // Forwards, the lines pushed past line 496 fall off again as the run grows.
    ReplaceRun(step.First, forwards ? step.Before : step.After, forwards ? step.After : step.Before);
    if (!forwards)
        for (size_t i = 0; i < step.Lost.size(); ++i)
            StoreRecord(Document, static_cast<int16_t>(step.LostAt + static_cast<int16_t>(i)), step.Lost[i]);
    Document.LastLine = forwards ? step.LastLineAfter : step.LastLineBefore;
    glyphs.clear();
    for (const GlyphChange& change : step.Glyphs) {
        const uint8_t* rows = forwards ? change.After : change.Before;
        for (int row = 1; row <= GlyphRows; ++row)
            GlyphFont[change.Code][row] = rows[row - 1];
        glyphs.push_back(change.Code);
    }
    PlaceView(forwards ? step.PlaceAfter : step.PlaceBefore);
}

// A saved state moves with the history's first step; one that falls off it is out of reach.
void DropOldest()
{
    History.Bytes -= BytesOf(History.Steps.front());
    History.Steps.pop_front();
    --History.Done;
    for (int* savedAt : {&History.DocumentSavedAt, &History.FontSavedAt})
        if (*savedAt != NotReachable)
            *savedAt = *savedAt == 0 ? NotReachable : *savedAt - 1;
}

// Lines that end the old and the new text alike, the old text's last line being usedBefore.
int16_t SameTail(const DocumentBuffer& before, int16_t usedBefore, int16_t usedAfter, int16_t same)
{
    int16_t n = 0;
    while (n < std::min(usedBefore, usedAfter) - same && RecordOf(before, static_cast<int16_t>(usedBefore - n)) ==
                                                             RecordOf(Document, static_cast<int16_t>(usedAfter - n)))
        ++n;
    return n;
}

// The run of lines a change replaced: the lines before it and after it are the same in the old
// and the new text. On a full document the lines a change pushed past line 496 are gone from the
// new text; kept apart, they let the lines it moved down count as the same.
void DiffLines(const DocumentBuffer& before, HistoryStep& step)
{
    const int16_t usedBefore = LastUsedLine(before);
    const int16_t usedAfter = LastUsedLine(Document);
    int16_t same = 0;
    while (same < std::min(usedBefore, usedAfter) &&
           RecordOf(before, static_cast<int16_t>(same + 1)) == RecordOf(Document, static_cast<int16_t>(same + 1)))
        ++same;
    // The records kept are the lines outside the prefix and the tail: the longest tail wins.
    int16_t lost = 0;
    int16_t tail = SameTail(before, usedBefore, usedAfter, same);
    for (int16_t n = 1; usedAfter == MaxLines && n <= MaxLostLines && usedBefore - n >= same; ++n) {
        const int16_t t = SameTail(before, static_cast<int16_t>(usedBefore - n), usedAfter, same);
        if (t > tail) {
            lost = n;
            tail = t;
        }
    }
    step.First = static_cast<int16_t>(same + 1);
    for (int16_t line = step.First; line <= usedBefore - lost - tail; ++line)
        step.Before.push_back(RecordOf(before, line));
    for (int16_t line = step.First; line <= usedAfter - tail; ++line)
        step.After.push_back(RecordOf(Document, line));
    step.LostAt = static_cast<int16_t>(usedBefore - lost + 1);
    for (int16_t line = step.LostAt; line <= usedBefore; ++line)
        step.Lost.push_back(RecordOf(before, line));
}

}   // namespace

void HistoryReset()
{
    History.Steps.clear();
    History.Done = 0;
    History.Bytes = 0;
    History.DocumentSavedAt = 0;
    History.FontSavedAt = 0;
}

void HistoryBegin()
{
    Snapshot& before = History.Before;
    before.Text = Document;
    std::memcpy(before.Font, GlyphFont, sizeof before.Font);
    before.Place = PlaceNow();
    before.FileModified = EditorState.FileModified;
    before.FontModified = EditorState.FontModified;
}

void HistoryEnd()
{
    const Snapshot& before = History.Before;
    HistoryStep step{};
    DiffLines(before.Text, step);
    step.LastLineBefore = before.Text.LastLine;
    step.LastLineAfter = Document.LastLine;
    for (int code = 0; code < GlyphCount; ++code)
        if (std::memcmp(before.Font[code] + 1, GlyphFont[code] + 1, GlyphRows) != 0) {
            GlyphChange change{static_cast<uint8_t>(code), {}, {}};
            std::memcpy(change.Before, before.Font[code] + 1, GlyphRows);
            std::memcpy(change.After, GlyphFont[code] + 1, GlyphRows);
            step.Glyphs.push_back(change);
        }
    step.PlaceBefore = before.Place;
    step.PlaceAfter = PlaceNow();
    // LastLine alone is a measure that FindLastLine refreshes, not a change of the document.
    const bool lines = !step.Before.empty() || !step.After.empty() || !step.Lost.empty();
    step.Document = lines || (EditorState.FileModified && !before.FileModified);
    step.Font = !step.Glyphs.empty() || (EditorState.FontModified && !before.FontModified);
    if (!step.Document && !step.Font)
        return;

    // The undone steps can no longer be redone; a saved state among them is out of reach.
    while (History.Steps.size() > History.Done) {
        History.Bytes -= BytesOf(History.Steps.back());
        History.Steps.pop_back();
    }
    for (int* savedAt : {&History.DocumentSavedAt, &History.FontSavedAt})
        if (*savedAt > static_cast<int>(History.Done))
            *savedAt = NotReachable;
    History.Bytes += BytesOf(step);
    History.Steps.push_back(std::move(step));
    ++History.Done;
    while (History.Steps.size() > HistoryMaxSteps ||
           (History.Steps.size() > static_cast<size_t>(HistoryMinSteps) && History.Bytes > HistoryBudgetBytes))
        DropOldest();
}

bool HistoryUndo(std::vector<uint8_t>& glyphs)
{
    if (History.Done == 0)
        return false;
    --History.Done;
    Apply(History.Steps[History.Done], false, glyphs);
    SetModifiedFlags();
    return true;
}

bool HistoryRedo(std::vector<uint8_t>& glyphs)
{
    if (History.Done == History.Steps.size())
        return false;
    Apply(History.Steps[History.Done], true, glyphs);
    ++History.Done;
    SetModifiedFlags();
    return true;
}

void HistoryDocumentSaved()
{
    History.DocumentSavedAt = static_cast<int>(History.Done);
}

void HistoryFontSaved()
{
    History.FontSavedAt = static_cast<int>(History.Done);
}

size_t HistorySteps()
{
    return History.Steps.size();
}

size_t HistoryBytes()
{
    return History.Bytes;
}
