// Text pasted into a document: laid out as typing would put it, wrapped instead of lost.
#include "formats/paste_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formats/charset.h"
#include "formats/line_wrap.h"

namespace {

constexpr uint8_t Blank = 32;
constexpr int TabStop = 8;

// One code of the line being laid out, and whether it came from the paste.
struct PlacedCode {
    uint8_t Code;   // calculator code
    bool Pasted;    // typed by the paste; false for the document's own text around it
};

// Appends the calculator codes of one line of pasted text, tabs to the next stop of 8 counted
// in the document's columns (the line already holds line.size() columns).
void AppendPastedLine(std::vector<PlacedCode>& line, std::string_view utf8)
{
    size_t start = 0;
    for (;;) {
        const size_t tab = utf8.find('\t', start);
        for (char code : CalcCodesOfText(utf8.substr(start, tab == std::string_view::npos ? tab : tab - start)))
            line.push_back(PlacedCode{static_cast<uint8_t>(code), true});
        if (tab == std::string_view::npos)
            return;
        do
            line.push_back(PlacedCode{Blank, true});
        while (line.size() % TabStop != 0);
        start = tab + 1;
    }
}

// The text's lines, split at LF, CR LF and CR.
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

PasteOutcome PasteText(DocumentBuffer& document, int16_t line, int16_t column, std::string_view utf8)
{
    PasteOutcome outcome;
    if (utf8.size() > PasteByteLimit)
        return outcome;
    const std::vector<std::string_view> textLines = TextLines(utf8);

    // The cursor's line around the paste: what stands before the cursor starts the first line,
    // what stands from the cursor on ends the last.
    std::vector<std::vector<PlacedCode>> joined(textLines.size());
    for (int16_t c = 1; c < column; ++c)
        joined.front().push_back(PlacedCode{document.Text[c][line], false});
    for (size_t i = 0; i < textLines.size(); ++i)
        AppendPastedLine(joined[i], textLines[i]);
    const int16_t tailEnd = LastNonBlank(document, line);
    for (int16_t c = column; c <= tailEnd; ++c)
        joined.back().push_back(PlacedCode{document.Text[c][line], false});

    std::vector<std::vector<PlacedCode>> laid;
    size_t lastLineStart = 0;   // the first laid line of the text's last line
    for (const std::vector<PlacedCode>& codes : joined) {
        lastLineStart = laid.size();
        for (std::vector<PlacedCode>& wrapped : WrapLine(codes, [](const PlacedCode& c) { return c.Code; }))
            laid.push_back(std::move(wrapped));
    }

    // Lines below the cursor's that hold text move down; none may pass line 496.
    const int added = static_cast<int>(laid.size()) - 1;
    const int lastUsed = std::max<int>(LastNonBlankLine(document), line);
    if (lastUsed + added > MaxLines)
        return outcome;

    // The cursor ends just past the last pasted character; after a final line end of the text,
    // at the start of the line it made.
    outcome = PasteOutcome{true, line, column, static_cast<int16_t>(added)};
    if (joined.size() > 1) {
        outcome.Line = static_cast<int16_t>(line + static_cast<int>(lastLineStart));
        outcome.Column = 1;
    }
    for (size_t i = lastLineStart; i < laid.size(); ++i)
        for (size_t c = 0; c < laid[i].size(); ++c)
            if (laid[i][c].Pasted) {
                outcome.Line = static_cast<int16_t>(line + static_cast<int>(i));
                outcome.Column = static_cast<int16_t>(std::min<size_t>(c + 2, MaxColumns));
            }

    const uint8_t bold = document.Bold[line], underline = document.Underline[line], inverse = document.Inverse[line];
    for (int l = lastUsed; l > line; --l) {
        for (int16_t c = 1; c <= MaxColumns; ++c)
            document.Text[c][l + added] = document.Text[c][l];
        document.Bold[l + added] = document.Bold[l];
        document.Underline[l + added] = document.Underline[l];
        document.Inverse[l + added] = document.Inverse[l];
    }
    for (int i = 0; i <= added; ++i) {
        const int l = line + i;
        const std::vector<PlacedCode>& codes = laid[static_cast<size_t>(i)];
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
