// Checks shared by the fuzz targets, on values alone: failures, and documents compared, written and read again.
#include "format_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/document_format.h"
#include "fuzz_targets.h"

namespace {

// The description goes in as an argument to %s, not as the format, so a percent sign in it is
// printed as it stands.
[[noreturn]] void AbortOnFailure(const std::string& what)
{
    std::fprintf(stderr, "nledit fuzz: invariant broken: %s\n", what.c_str());
    std::abort();
}

// Which lines are blank, from one pass over the text in its own order, column after column.
void BlankLines(const DocumentBuffer& document, bool (&blank)[MaxLines + 1])
{
    for (int line = 0; line <= MaxLines; ++line)
        blank[line] = true;
    // Text is indexed by column first, so the lines of one column are neighbours in memory and
    // this order reads them in sequence.
    for (int column = 1; column <= MaxColumns; ++column)
        for (int line = 1; line <= MaxLines; ++line)
            blank[line] = blank[line] && document.Text[column][line] == 32;
}

}   // namespace

void (*FuzzFailureHandler)(const std::string& what) = AbortOnFailure;

// The exception passes out through FuzzFail before its abort is reached, so a replay can catch the
// failure and go on.
void ThrowFuzzFailure(const std::string& what)
{
    throw FuzzInvariantBroken(what);
}

void FuzzFail(const std::string& what)
{
    FuzzFailureHandler(what);
    std::abort();   // a handler that returns is a harness fault
}

// Works on a copy, so the argument keeps its flags. A line of 44 blanks with Bold 1 comes back
// with Bold 0; with one 'x' in it, it keeps the 1. LastLine is copied unchanged.
DocumentBuffer NormalisedDocument(const DocumentBuffer& document)
{
    DocumentBuffer result = document;
    bool blank[MaxLines + 1];
    BlankLines(document, blank);
    for (int line = 1; line <= MaxLines; ++line)
        if (blank[line])
            result.Bold[line] = result.Underline[line] = result.Inverse[line] = 0;
    return result;
}

bool SameAsNormalised(const DocumentBuffer& document, const DocumentBuffer& other)
{
    if (std::memcmp(document.Text, other.Text, sizeof document.Text) != 0)
        return false;
    // A line without attributes is the same normalised; only a line with some is looked at for
    // a character other than a blank, 44 cells, instead of every line's.
    for (int line = 1; line <= MaxLines; ++line) {
        const bool flagged = (document.Bold[line] | document.Underline[line] | document.Inverse[line]) != 0;
        bool blank = true;
        // The scan stops at the first character that is not blank and never starts for a line
        // without flags. Such a line leaves blank true and kept false, so zeros are expected of
        // the other document, which is what the line holds anyway.
        for (int column = 1; flagged && blank && column <= MaxColumns; ++column)
            blank = document.Text[column][line] == 32;
        const bool kept = flagged && !blank;
        if (other.Bold[line] != (kept ? document.Bold[line] : 0) ||
            other.Underline[line] != (kept ? document.Underline[line] : 0) ||
            other.Inverse[line] != (kept ? document.Inverse[line] : 0))
            return false;
    }
    return true;
}

// Reports the lowest differing line, and within it a character before a flag.
std::string DocumentDifference(const DocumentBuffer& expected, const DocumentBuffer& actual)
{
    // Mostly they are the same: compared whole first, and cell by cell only to name a difference.
    if (std::memcmp(expected.Text, actual.Text, sizeof expected.Text) == 0 &&
        std::memcmp(expected.Bold, actual.Bold, sizeof expected.Bold) == 0 &&
        std::memcmp(expected.Underline, actual.Underline, sizeof expected.Underline) == 0 &&
        std::memcmp(expected.Inverse, actual.Inverse, sizeof expected.Inverse) == 0)
        return "";
    // Index 0 is skipped here although the comparisons above include it, so two documents that
    // differ only there reach the final return and count as equal.
    for (int line = 1; line <= MaxLines; ++line) {
        for (int column = 1; column <= MaxColumns; ++column)
            if (expected.Text[column][line] != actual.Text[column][line])
                return "line " + std::to_string(line) + " column " + std::to_string(column) + ": character " +
                       std::to_string(expected.Text[column][line]) + " expected, " +
                       std::to_string(actual.Text[column][line]) + " found";
        if (expected.Bold[line] != actual.Bold[line] || expected.Underline[line] != actual.Underline[line] ||
            expected.Inverse[line] != actual.Inverse[line])
            return "line " + std::to_string(line) + ": flags B U I " + std::to_string(expected.Bold[line]) +
                   std::to_string(expected.Underline[line]) + std::to_string(expected.Inverse[line]) + " expected, " +
                   std::to_string(actual.Bold[line]) + std::to_string(actual.Underline[line]) +
                   std::to_string(actual.Inverse[line]) + " found";
    }
    return "";
}

// The targets that read input pass 1 as the lower bound; the main loop's check passes 0, so a
// document being edited may have LastLine 0.
std::string DocumentShapeFault(const DocumentBuffer& document, int16_t lowestLastLine)
{
    if (document.LastLine < lowestLastLine || document.LastLine > MaxLines)
        return "LastLine " + std::to_string(document.LastLine) + " out of range";
    for (int line = 1; line <= MaxLines; ++line)
        if (document.Bold[line] > 1 || document.Underline[line] > 1 || document.Inverse[line] > 1)
            return "line " + std::to_string(line) + " has a flag other than 0 or 1";
    return "";
}

// The last column is not searched, because a mark there has no character to its right on the same
// line.
bool HasMarkLookalike(const DocumentBuffer& document)
{
    // A column's lines are side by side: its marks are found with memchr, and only those are
    // looked at beside them.
    for (int column = 1; column < MaxColumns; ++column) {
        const uint8_t* lines = &document.Text[column][1];
        const uint8_t* end = lines + MaxLines;
        for (const uint8_t* mark = lines;
             (mark = static_cast<const uint8_t*>(std::memchr(mark, MarkByte, size_t(end - mark)))) != nullptr; ++mark) {
            const uint8_t next = document.Text[column + 1][1 + (mark - lines)];
            if (next == 'B' || next == 'I' || next == 'U')
                return true;
        }
    }
    return false;
}

std::string EncodeParseDifference(const DocumentBuffer& document)
{
    return EncodeParseDifference(document, EncodeDocumentBytes(document));
}

std::string EncodeParseDifference(const DocumentBuffer& document, const std::vector<uint8_t>& bytes)
{
    // The size is tested before parsing, so a wrong length is reported as such: a ContentLength of
    // 10 calls for 39 bytes.
    if (bytes.size() != static_cast<size_t>(ContentLength(document)) + DocumentFileOverhead)
        return "the file holds " + std::to_string(bytes.size()) + " bytes, not ContentLength + 29";
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    if (!parsed.Ok)
        return "the written document was refused on reading: " + parsed.Reason;
    // The normalised copy is made only after this quick test fails. An empty difference is then no
    // fault, since unused cells alone can cause it.
    if (!SameAsNormalised(document, parsed.Document)) {
        const std::string difference = DocumentDifference(NormalisedDocument(document), parsed.Document);
        if (!difference.empty())
            return "written and read again, " + difference;
    }
    const int16_t lastLine = LastNonBlankLine(document);
    const int16_t expectedLastLine = lastLine < 1 ? 1 : lastLine;
    if (parsed.Document.LastLine != expectedLastLine)
        return "written and read again, LastLine " + std::to_string(parsed.Document.LastLine) + " instead of " +
               std::to_string(expectedLastLine);
    return "";
}
