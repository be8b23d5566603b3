// Text put into a document in place of a range of it: laid out as typing would, wrapped, not lost.
#include "formats/paste_text.h"

#include <algorithm>

#include "formats/charset.h"
#include "formats/line_wrap.h"

namespace {

constexpr uint8_t Blank = 32;
constexpr int TabStop = 8;

// One code of a line being laid out, and whether it is new text.
struct PlacedCode {
    uint8_t Code;   // calculator code
    bool New;       // put in by the change; false for the document's own text around it
};
using PlacedLine = std::vector<PlacedCode>;

// The calculator codes of one line of UTF-8 text, tabs to the next stop of 8 counted in the
// document's columns (the line already holds `column - 1` codes before them).
std::string LineCodes(std::string_view utf8, size_t column)
{
    std::string codes;
    size_t start = 0;
    for (;;) {
        const size_t tab = utf8.find('\t', start);
        codes += CalcCodesOfText(utf8.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return codes;
        do
            codes += static_cast<char>(Blank);
        while ((column - 1 + codes.size()) % TabStop != 0);
        start = tab + 1;
    }
}

// The text's lines, split at LF, CR LF and CR; no more than a document holds and one.
std::vector<std::string_view> TextLines(std::string_view utf8)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find_first_of("\r\n", start);
        lines.push_back(utf8.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos || lines.size() > static_cast<size_t>(MaxLines))
            return lines;
        start = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

}   // namespace

PasteOutcome ReplaceRangeCodes(DocumentBuffer& document, const TextRange& range, const std::vector<std::string>& lines)
{
    PasteOutcome outcome;
    const TextPlace from = range.From, to = range.To;
    // The range's first line up to its start begins the new text; its last line from its end on
    // ends it.
    std::vector<PlacedLine> joined(std::max<size_t>(lines.size(), 1));
    for (int16_t c = 1; c < from.Column; ++c)
        joined.front().push_back(PlacedCode{document.Text[c][from.Line], false});
    for (size_t i = 0; i < lines.size(); ++i)
        for (char code : lines[i])
            joined[i].push_back(PlacedCode{static_cast<uint8_t>(code), true});
    const int16_t tailEnd = LastNonBlank(document, to.Line);
    for (int16_t c = to.Column; c <= tailEnd; ++c)
        joined.back().push_back(PlacedCode{document.Text[c][to.Line], false});

    std::vector<PlacedLine> laid;
    size_t lastLineStart = 0;   // the first laid line of the new text's last line
    for (const PlacedLine& codes : joined) {
        lastLineStart = laid.size();
        for (PlacedLine& wrapped : WrapLine(codes, [](const PlacedCode& c) { return c.Code; }))
            laid.push_back(std::move(wrapped));
    }

    // The lines below the range that hold text move by as many lines as the change adds; none
    // may pass line 496.
    const int replaced = to.Line - from.Line + 1;
    const int added = static_cast<int>(laid.size()) - replaced;
    const int lastUsed = std::max<int>(LastNonBlankLine(document), to.Line);
    if (lastUsed + added > MaxLines)
        return outcome;

    // The cursor ends just past the last new character; after a final line end, at the start of
    // the line it made.
    outcome.Fits = true;
    outcome.AddedLines = static_cast<int16_t>(added);
    outcome.End =
        joined.size() > 1 ? TextPlace{static_cast<int16_t>(from.Line + static_cast<int>(lastLineStart)), 1} : from;
    for (size_t i = lastLineStart; i < laid.size(); ++i)
        for (size_t c = 0; c < laid[i].size(); ++c)
            if (laid[i][c].New)
                outcome.End =
                    TextPlace{static_cast<int16_t>(from.Line + static_cast<int>(i)), static_cast<int16_t>(c + 2)};
    outcome.Line = outcome.End.Line;
    outcome.Column = std::min<int16_t>(outcome.End.Column, MaxColumns);

    const bool nothingBefore = from.Column == 1 && (lines.empty() || (lines.size() == 1 && lines[0].empty()));
    const int16_t model = nothingBefore ? to.Line : from.Line;   // whose attributes the new lines take
    const uint8_t bold = document.Bold[model], underline = document.Underline[model], inverse = document.Inverse[model];
    auto moveLine = [&](int source, int target) {
        for (int16_t c = 1; c <= MaxColumns; ++c)
            document.Text[c][target] = document.Text[c][source];
        document.Bold[target] = document.Bold[source];
        document.Underline[target] = document.Underline[source];
        document.Inverse[target] = document.Inverse[source];
    };
    if (added > 0)
        for (int l = lastUsed; l > to.Line; --l)
            moveLine(l, l + added);
    else if (added < 0) {
        for (int l = to.Line + 1; l <= lastUsed; ++l)
            moveLine(l, l + added);
        for (int l = lastUsed + added + 1; l <= lastUsed; ++l) {
            for (int16_t c = 1; c <= MaxColumns; ++c)
                document.Text[c][l] = Blank;
            document.Bold[l] = document.Underline[l] = document.Inverse[l] = 0;
        }
    }
    for (size_t i = 0; i < laid.size(); ++i) {
        const int l = from.Line + static_cast<int>(i);
        const PlacedLine& codes = laid[i];
        for (int16_t c = 1; c <= MaxColumns; ++c)
            document.Text[c][l] =
                static_cast<size_t>(c) <= codes.size() ? codes[static_cast<size_t>(c - 1)].Code : Blank;
        const bool blank = LastNonBlank(document, static_cast<int16_t>(l)) == 0;
        document.Bold[l] = blank ? 0 : bold;
        document.Underline[l] = blank ? 0 : underline;
        document.Inverse[l] = blank ? 0 : inverse;
    }
    FindLastLine(document);
    return outcome;
}

PasteOutcome ReplaceRange(DocumentBuffer& document, const TextRange& range, std::string_view utf8)
{
    if (utf8.size() > PasteByteLimit)
        return PasteOutcome{};
    std::vector<std::string> lines;
    for (std::string_view line : TextLines(utf8))
        lines.push_back(LineCodes(line, lines.empty() ? static_cast<size_t>(range.From.Column) : 1));
    return ReplaceRangeCodes(document, range, lines);
}

PasteOutcome PasteText(DocumentBuffer& document, int16_t line, int16_t column, std::string_view utf8)
{
    return ReplaceRange(document, TextRange{{line, column}, {line, column}}, utf8);
}

bool SameTextLines(std::string_view a, std::string_view b)
{
    // The next character of text from at, a line end of any kind read as LF; at moves past it.
    const auto next = [](std::string_view text, size_t& at) {
        const char c = text[at];
        at += text.compare(at, 2, "\r\n") == 0 ? 2u : 1u;
        return c == '\r' ? '\n' : c;
    };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (next(a, i) != next(b, j))
            return false;
    return i == a.size() && j == b.size();
}
