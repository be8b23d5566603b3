// A range of a document as clipboard text, and finding text in a document.
#include "formats/selection_text.h"

#include <algorithm>
#include <vector>

#include "formats/charset.h"
#include "formats/document_text.h"

namespace {

// Turns ranges of a document into clipboard text, inserts such text back as lines, and finds or
// replaces codes. Cells are addressed as Text[column][line], both from 1, and a range's To is
// exclusive. RangeLinesText and InsertLinesText go through a scratch DocumentBuffer, which carries
// the line attributes along with the codes. ReplaceAllCodes walks the document with FindCodes,
// which tests each starting cell through MatchesAt. Functions that can refuse do so before the
// caller's document is touched.
constexpr uint8_t Blank = 32;

// Codes equal for finding: letters in either case.
bool SameForFinding(uint8_t a, uint8_t b)
{
    // Only A to Z fold, by adding 32 (65 becomes 97); every other code has to be equal as it
    // stands.
    auto fold = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; };
    return fold(a) == fold(b);
}

bool MatchesAt(const DocumentBuffer& document, std::string_view codes, int16_t line, int16_t column)
{
    // The last code has to lie on the same line: with 44 columns, three codes fit at column 42 but
    // not at 43. This also keeps the column index below in bounds.
    if (column + static_cast<int>(codes.size()) - 1 > MaxColumns)
        return false;
    for (size_t i = 0; i < codes.size(); ++i)
        if (!SameForFinding(document.Text[column + static_cast<int16_t>(i)][line], static_cast<uint8_t>(codes[i])))
            return false;
    return true;
}

TextRange MatchRange(int16_t line, int16_t column, size_t length)
{
    // To is one past the last code: three codes matched at column 42 give To.Column 45.
    return TextRange{{line, column}, {line, static_cast<int16_t>(column + static_cast<int16_t>(length))}};
}

}   // namespace

std::string RangeText(const DocumentBuffer& document, const TextRange& range)
{
    std::string text;
    for (int16_t line = range.From.Line; line <= range.To.Line; ++line) {
        const int16_t first = line == range.From.Line ? range.From.Column : 1;
        int16_t end = line == range.To.Line ? range.To.Column : PastLastColumn;   // just past the last cell
        // A line taken to its end stops after its last non-blank cell: text in columns 1 to 5,
        // taken from column 3, gives end 6. The max leaves the loop below empty when the range
        // starts past the text. An end inside the line keeps its blanks.
        if (end == PastLastColumn)
            end = static_cast<int16_t>(std::max<int>(first, LastNonBlank(document, line) + 1));
        for (int16_t column = first; column < end; ++column) {
            const uint8_t code = document.Text[column][line];
            const std::string utf8 = CalcCodeToUtf8(code);
            text += utf8.empty() ? EncodeUtf8(CalcPrivateUse + code) : utf8;
        }
        if (line < range.To.Line)
            text += '\n';
    }
    return text;
}

bool RangeIsWholeLines(const TextRange& range)
{
    return range.From.Column == 1 && range.To.Column == 1 && range.To.Line > range.From.Line;
}

std::string RangeLinesText(const DocumentBuffer& document, const TextRange& range)
{
    DocumentBuffer lines;
    ClearDocument(lines);
    for (int16_t line = range.From.Line; line < range.To.Line; ++line) {
        const int16_t to = static_cast<int16_t>(line - range.From.Line + 1);
        for (int16_t column = 1; column <= MaxColumns; ++column)
            lines.Text[column][to] = document.Text[column][line];
        lines.Bold[to] = document.Bold[line];
        lines.Underline[to] = document.Underline[line];
        lines.Inverse[to] = document.Inverse[line];
    }
    // Blank lines at the end count: every line of the range ends with its line feed.
    std::string text;
    TextRefusal refusal{};
    DocumentToText(lines, DocumentTextOptions{}, text, refusal);   // the standard escapes hold every code
    const int written = LastNonBlankLine(lines);
    text.append(static_cast<size_t>(range.To.Line - range.From.Line - written), '\n');
    return text;
}

bool IsLinesText(std::string_view text)
{
    DocumentBuffer lines;
    TextRefusal refusal;
    return !text.empty() && text.back() == '\n' && DocumentFromText(text, DocumentTextOptions{}, lines, refusal);
}

bool InsertLinesText(DocumentBuffer& document, int16_t line, std::string_view text, int16_t& added)
{
    DocumentBuffer lines;
    TextRefusal refusal;
    if (!DocumentFromText(text, DocumentTextOptions{}, lines, refusal))
        return false;
    int count = 0;   // lines the text ends: each line of it ends with a line feed
    for (char c : text)
        count += c == '\n';
    const int lastUsed = LastNonBlankLine(document);
    if (count == 0 || std::max(lastUsed, line - 1) + count > MaxLines)
        return false;
    // Moves from the bottom up, because going down would overwrite lines not yet moved. Nothing
    // moves when line lies below the last text.
    for (int l = lastUsed; l >= line; --l) {
        for (int16_t column = 1; column <= MaxColumns; ++column)
            document.Text[column][l + count] = document.Text[column][l];
        document.Bold[l + count] = document.Bold[l];
        document.Underline[l + count] = document.Underline[l];
        document.Inverse[l + count] = document.Inverse[l];
    }
    for (int i = 1; i <= count; ++i) {
        const int l = line + i - 1;
        for (int16_t column = 1; column <= MaxColumns; ++column)
            document.Text[column][l] = lines.Text[column][i];
        document.Bold[l] = lines.Bold[i];
        document.Underline[l] = lines.Underline[i];
        document.Inverse[l] = lines.Inverse[i];
    }
    FindLastLine(document);
    added = static_cast<int16_t>(count);
    return true;
}

TextRange WholeDocument(const DocumentBuffer& document)
{
    const int16_t last = std::max<int16_t>(LastNonBlankLine(document), 1);
    return TextRange{{1, 1}, {last, PastLastColumn}};
}

FindResult FindCodes(const DocumentBuffer& document, std::string_view codes, const TextPlace& from, bool forwards)
{
    FindResult result;
    if (codes.empty() || codes.size() > static_cast<size_t>(MaxColumns))
        return result;
    // Every place where a match may start, in reading order from `from`, once round.
    const int places = MaxLines * MaxColumns;
    const int start = (from.Line - 1) * MaxColumns + (std::min<int16_t>(from.Column, PastLastColumn) - 1);
    for (int step = 0; step < places; ++step) {
        // Backwards starts one cell before from, so a match at from itself is tried last.
        int at = forwards ? start + step : start - 1 - step;
        const bool wrapped = forwards ? at >= places : at < 0;
        // Adding places before the second remainder brings a negative number back into range: -1
        // becomes the document's last cell.
        at = (at % places + places) % places;
        const auto line = static_cast<int16_t>(at / MaxColumns + 1);
        const auto column = static_cast<int16_t>(at % MaxColumns + 1);
        if (MatchesAt(document, codes, line, column))
            return FindResult{true, wrapped, MatchRange(line, column, codes.size())};
    }
    return result;
}

bool ReplaceAllCodes(DocumentBuffer& document, std::string_view codes, std::string_view replacement, int& count)
{
    count = 0;
    if (codes.empty())
        return true;
    // Replacements go into a copy, so a refusal halfway leaves document as it was; count then
    // still holds those made in the copy.
    DocumentBuffer changed = document;
    TextPlace from{1, 1};
    for (;;) {
        const FindResult found = FindCodes(changed, codes, from, true);
        if (!found.Found || found.Wrapped || found.Match.From < from)
            break;
        const PasteOutcome outcome = ReplaceRangeCodes(changed, found.Match, {std::string(replacement)});
        if (!outcome.Fits)
            return false;
        // Searching goes on just past the replacement, which may have wrapped onto a new line;
        // each match starts past the one before, so the search ends.
        ++count;
        from = outcome.End;
        if (count > MaxLines * MaxColumns)
            break;
    }
    document = changed;
    return true;
}
