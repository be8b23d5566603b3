// The edit history behind undo and redo: what each change did to lines, flags, glyphs, cursor and view.
#include "session/history.h"

#include <algorithm>
#include <cstring>

#include "session/session.h"

namespace {

constexpr int16_t MaxLostLines = 64;   // lines pushed off a full document that a step keeps apart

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

// The last line that holds text or a flag, 0 when none does: the latest line of any column or
// flag that is not blank, each column's bytes read from the end as they lie in memory (line by
// line), rather than a record gathered across the columns for each line. Every step of typing
// asks it of the document before and after.
int16_t LastUsedLine(const DocumentBuffer& doc)
{
    int16_t last = 0;
    const auto latest = [&last](const uint8_t* byLine, uint8_t blank) {
        for (int16_t line = MaxLines; line > last; --line)
            if (byLine[line] != blank) {
                last = line;
                return;
            }
    };
    for (int16_t column = 1; column <= MaxColumns; ++column)
        latest(doc.Text[column], ' ');
    latest(doc.Underline, 0);
    latest(doc.Inverse, 0);
    latest(doc.Bold, 0);
    return last;
}

ViewPlace PlaceNow()
{
    const EditorStateData& editor = Session().Editor;
    return ViewPlace{editor.CursorColumn, editor.CursorRow, editor.Page};
}

size_t BytesOf(const HistoryStep& step)
{
    return sizeof step + (step.Before.size() + step.After.size() + step.Lost.size()) * sizeof(LineRecord) +
           step.Glyphs.size() * sizeof(GlyphChange);
}

// The document's lines from the change's run on: the run replaced, the lines after it moved.
void ReplaceRun(int16_t first, const std::vector<LineRecord>& was, const std::vector<LineRecord>& now)
{
    DocumentBuffer& doc = Session().Document;
    std::vector<LineRecord> tail;
    for (int16_t line = static_cast<int16_t>(static_cast<size_t>(first) + was.size()); line <= MaxLines; ++line)
        tail.push_back(RecordOf(doc, line));
    int16_t line = first;
    for (const LineRecord& record : now)
        StoreRecord(doc, line++, record);
    for (size_t i = 0; i < tail.size() && line <= MaxLines; ++i)
        StoreRecord(doc, line++, tail[i]);
    const LineRecord blank = BlankRecord();
    while (line <= MaxLines)
        StoreRecord(doc, line++, blank);
}

void PlaceView(const ViewPlace& place)
{
    EditorStateData& editor = Session().Editor;
    editor.CursorColumn = place.Column;
    editor.CursorRow = place.Row;
    editor.Page = place.Page;
}

// Whether a step of the kind lies between the state after `done` steps and the saved one.
bool DiffersFromSaved(int savedAt, bool HistoryStep::*kind)
{
    HistoryState& history = Session().History;
    if (savedAt == NotReachable)
        return true;
    size_t from = std::min(history.Done, static_cast<size_t>(savedAt));
    size_t to = std::max(history.Done, static_cast<size_t>(savedAt));
    for (size_t i = from; i < to; ++i)
        if (history.Steps[i].*kind)
            return true;
    return false;
}

void SetModifiedFlags()
{
    HistoryState& history = Session().History;
    EditorStateData& editor = Session().Editor;
    editor.FileModified = DiffersFromSaved(history.DocumentSavedAt, &HistoryStep::Document);
    editor.FontModified = DiffersFromSaved(history.FontSavedAt, &HistoryStep::Font);
}

// Applies a step forwards (redo) or backwards (undo).
void Apply(const HistoryStep& step, bool forwards, std::vector<uint8_t>& glyphs)
{
    DocumentBuffer& doc = Session().Document;
    // Forwards, the lines pushed past line 496 fall off again as the run grows.
    ReplaceRun(step.First, forwards ? step.Before : step.After, forwards ? step.After : step.Before);
    if (!forwards)
        for (size_t i = 0; i < step.Lost.size(); ++i)
            StoreRecord(doc, static_cast<int16_t>(step.LostAt + static_cast<int16_t>(i)), step.Lost[i]);
    doc.LastLine = forwards ? step.LastLineAfter : step.LastLineBefore;
    glyphs.clear();
    for (const GlyphChange& change : step.Glyphs) {
        const uint8_t* rows = forwards ? change.After : change.Before;
        for (int row = 1; row <= GlyphRows; ++row)
            Session().Font.Rows[change.Code][row] = rows[row - 1];
        glyphs.push_back(change.Code);
    }
    PlaceView(forwards ? step.PlaceAfter : step.PlaceBefore);
}

// A saved state moves with the history's first step; one that falls off it is out of reach.
void DropOldest()
{
    HistoryState& history = Session().History;
    history.Bytes -= BytesOf(history.Steps.front());
    history.Steps.pop_front();
    --history.Done;
    for (int* savedAt : {&history.DocumentSavedAt, &history.FontSavedAt})
        if (*savedAt != NotReachable)
            *savedAt = *savedAt == 0 ? NotReachable : *savedAt - 1;
}

// Lines that end the old and the new text alike, the old text's last line being usedBefore.
int16_t SameTail(const DocumentBuffer& before, int16_t usedBefore, int16_t usedAfter, int16_t same)
{
    int16_t n = 0;
    while (n < std::min(usedBefore, usedAfter) - same &&
           RecordOf(before, static_cast<int16_t>(usedBefore - n)) ==
               RecordOf(Session().Document, static_cast<int16_t>(usedAfter - n)))
        ++n;
    return n;
}

// The run of lines a change replaced: the lines before it and after it are the same in the old
// and the new text. On a full document the lines a change pushed past line 496 are gone from the
// new text; kept apart, they let the lines it moved down count as the same.
void DiffLines(const DocumentBuffer& before, HistoryStep& step)
{
    DocumentBuffer& doc = Session().Document;
    const int16_t usedBefore = LastUsedLine(before);
    const int16_t usedAfter = LastUsedLine(doc);
    int16_t same = 0;
    while (same < std::min(usedBefore, usedAfter) &&
           RecordOf(before, static_cast<int16_t>(same + 1)) == RecordOf(doc, static_cast<int16_t>(same + 1)))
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
        step.After.push_back(RecordOf(doc, line));
    step.LostAt = static_cast<int16_t>(usedBefore - lost + 1);
    for (int16_t line = step.LostAt; line <= usedBefore; ++line)
        step.Lost.push_back(RecordOf(before, line));
}

// Whether step, one edit of a run's kind, continues the latest step: on the one line that the
// latest step left the cursor on, right after it, with nothing saved or undone since.
bool ContinuesRun(const HistoryState& history, const HistoryStep& step, EditKind kind, uint64_t nowUs)
{
    if (kind == EditKind::Other || kind != history.RunKind || nowUs - history.RunEndUs >= EditRunPauseUs)
        return false;
    if (history.Done == 0 || history.Done != history.Steps.size())
        return false;
    for (int savedAt : {history.DocumentSavedAt, history.FontSavedAt})
        if (savedAt == static_cast<int>(history.Done))
            return false;
    const HistoryStep& last = history.Steps.back();
    const bool oneLine = step.Before.size() <= 1 && step.After.size() == 1 && step.Lost.empty() && step.Glyphs.empty();
    if (!oneLine || !last.Glyphs.empty() || step.First < last.First ||
        static_cast<size_t>(step.First - last.First) + step.Before.size() > last.After.size())
        return false;
    const ViewPlace& was = last.PlaceAfter;
    const ViewPlace& now = step.PlaceBefore;
    return was.Column == now.Column && was.Row == now.Row && was.Page == now.Page &&
           (step.Before.empty() || step.Before[0] == last.After[static_cast<size_t>(step.First - last.First)]);
}

// Makes the latest step take in step, which ContinuesRun accepted: its lines after are step's.
void GrowLatest(HistoryState& history, const HistoryStep& step)
{
    HistoryStep& last = history.Steps.back();
    history.Bytes -= BytesOf(last);
    const size_t at = static_cast<size_t>(step.First - last.First);
    last.After.erase(last.After.begin() + static_cast<std::ptrdiff_t>(at),
                     last.After.begin() + static_cast<std::ptrdiff_t>(at + step.Before.size()));
    last.After.insert(last.After.begin() + static_cast<std::ptrdiff_t>(at), step.After.begin(), step.After.end());
    last.LastLineAfter = step.LastLineAfter;
    last.PlaceAfter = step.PlaceAfter;
    last.Document = last.Document || step.Document;
    history.Bytes += BytesOf(last);
}

}   // namespace

void HistoryReset()
{
    HistoryState& history = Session().History;
    history.Steps.clear();
    history.Done = 0;
    history.Bytes = 0;
    history.DocumentSavedAt = 0;
    history.FontSavedAt = 0;
    history.RunKind = EditKind::Other;
}

void HistoryBegin()
{
    HistoryState& history = Session().History;
    EditorStateData& editor = Session().Editor;
    HistorySnapshot& before = history.Before;
    before.Text = Session().Document;
    before.Font = Session().Font;
    before.Place = PlaceNow();
    before.FileModified = editor.FileModified;
    before.FontModified = editor.FontModified;
}

void HistoryEnd(EditKind kind, uint64_t nowUs)
{
    HistoryState& history = Session().History;
    EditorStateData& editor = Session().Editor;
    const HistorySnapshot& before = history.Before;
    HistoryStep step{};
    DiffLines(before.Text, step);
    step.LastLineBefore = before.Text.LastLine;
    step.LastLineAfter = Session().Document.LastLine;
    for (int code = 0; code < GlyphCount; ++code)
        if (std::memcmp(before.Font.Rows[code] + 1, Session().Font.Rows[code] + 1, GlyphRows) != 0) {
            GlyphChange change{static_cast<uint8_t>(code), {}, {}};
            std::memcpy(change.Before, before.Font.Rows[code] + 1, GlyphRows);
            std::memcpy(change.After, Session().Font.Rows[code] + 1, GlyphRows);
            step.Glyphs.push_back(change);
        }
    step.PlaceBefore = before.Place;
    step.PlaceAfter = PlaceNow();
    // LastLine alone is a measure that FindLastLine refreshes, not a change of the document.
    const bool lines = !step.Before.empty() || !step.After.empty() || !step.Lost.empty();
    step.Document = lines || (editor.FileModified && !before.FileModified);
    step.Font = !step.Glyphs.empty() || (editor.FontModified && !before.FontModified);
    if (!step.Document && !step.Font) {
        history.RunKind = EditKind::Other;
        return;
    }
    const bool grows = ContinuesRun(history, step, kind, nowUs);
    history.RunKind = kind;
    history.RunEndUs = nowUs;
    if (grows) {
        GrowLatest(history, step);
        return;
    }

    // The undone steps can no longer be redone; a saved state among them is out of reach.
    while (history.Steps.size() > history.Done) {
        history.Bytes -= BytesOf(history.Steps.back());
        history.Steps.pop_back();
    }
    for (int* savedAt : {&history.DocumentSavedAt, &history.FontSavedAt})
        if (*savedAt > static_cast<int>(history.Done))
            *savedAt = NotReachable;
    history.Bytes += BytesOf(step);
    history.Steps.push_back(std::move(step));
    ++history.Done;
    const HistoryLimits& limits = history.Limits;
    while (history.Steps.size() > limits.MaxSteps ||
           (history.Steps.size() > limits.MinSteps && history.Bytes > limits.BudgetBytes))
        DropOldest();
}

bool HistoryUndo(std::vector<uint8_t>& glyphs)
{
    HistoryState& history = Session().History;
    if (history.Done == 0)
        return false;
    --history.Done;
    history.RunKind = EditKind::Other;
    Apply(history.Steps[history.Done], false, glyphs);
    SetModifiedFlags();
    return true;
}

bool HistoryRedo(std::vector<uint8_t>& glyphs)
{
    HistoryState& history = Session().History;
    if (history.Done == history.Steps.size())
        return false;
    history.RunKind = EditKind::Other;
    Apply(history.Steps[history.Done], true, glyphs);
    ++history.Done;
    SetModifiedFlags();
    return true;
}

void HistoryDocumentSaved()
{
    HistoryState& history = Session().History;
    history.DocumentSavedAt = static_cast<int>(history.Done);
}

void HistoryFontSaved()
{
    HistoryState& history = Session().History;
    history.FontSavedAt = static_cast<int>(history.Done);
}

size_t HistorySteps()
{
    HistoryState& history = Session().History;
    return history.Steps.size();
}

size_t HistoryBytes()
{
    HistoryState& history = Session().History;
    return history.Bytes;
}
