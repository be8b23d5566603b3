// A range of a document as clipboard text, and finding text in a document.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "document/document.h"
#include "formats/paste_text.h"

// The cells of range as UTF-8: each code as its character (CalcPrivateUse plus the code when it
// has none), a line feed at each line end in the range, and no trailing blanks where the range runs
// to a line's end.
std::string RangeText(const DocumentBuffer& document, const TextRange& range);
// Whether range holds whole lines only: it starts a line and ends at the start of a later one.
bool RangeIsWholeLines(const TextRange& range);
// The whole lines of range in nltool's text form, with their attributes (\B, \U, \I).
std::string RangeLinesText(const DocumentBuffer& document, const TextRange& range);
// Whether text is whole lines in nltool's text form, as RangeLinesText writes them: at least one
// line, each ended by a line feed, that the text form reads.
bool IsLinesText(std::string_view text);
// Puts the lines of text (in nltool's text form, as RangeLinesText writes it) before line, with
// their attributes. False, with the document unchanged, when the text is not in that form or the
// document would pass line 496.
bool InsertLinesText(DocumentBuffer& document, int16_t line, std::string_view text, int16_t& added);

// The whole document, from its first cell to the end of its last line with text.
TextRange WholeDocument(const DocumentBuffer& document);

// Finding codes on the document's lines (a match never spans a line end); letters match either case.
struct FindResult {
    bool Found = false;     // a match was found
    bool Wrapped = false;   // it was found only after passing the end (the start, backwards)
    TextRange Match;        // where it is
};
// The first match at or after from (forwards), or the last one that starts before from
// (backwards), going round the document once.
FindResult FindCodes(const DocumentBuffer& document, std::string_view codes, const TextPlace& from, bool forwards);
// Replaces every match of codes with the codes of replacement, from the document's start;
// false with the document unchanged when the document would pass line 496. count: how many.
bool ReplaceAllCodes(DocumentBuffer& document, std::string_view codes, std::string_view replacement, int& count);
