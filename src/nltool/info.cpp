// The info command: what a file is and what it holds, and what the editor would make of it.
#include "nltool/info.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "formats/font_text.h"
#include "nltool/readers.h"
#include "nltool/tool_io.h"
#include "printable/printable.h"

namespace {

// A list of numbers written as ranges: "0-31, 127, 129"; "none" when empty.
template <typename Test>
std::string Ranges(int first, int last, Test test)
{
    std::string text;
    // A number that passes the test starts a run, which is widened to its end and written once:
    // with 0 to 3 and 5 passing, the text is "0-3, 5".
    for (int n = first; n <= last; ++n) {
        if (!test(n))
            continue;
        int end = n;
        // The bound is checked before the test, so the test is not asked about a number past last;
        // callers index tables of codes or lines with it.
        while (end < last && test(end + 1))
            ++end;
        text += (text.empty() ? "" : ", ") + std::to_string(n) + (end > n ? "-" + std::to_string(end) : "");
        n = end;
    }
    return text.empty() ? "none" : text;
}

// "1 line", "4 lines".
std::string Count(int64_t count, const std::string& thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// The label and its colon are padded to 24 characters so that the values line up. "the editor
// would change:" fills them exactly, and a longer label would push its value to the right rather
// than be cut.
void Line(const std::string& label, const std::string& value)
{
    std::string padded = label + ":";
    padded.resize(std::max<size_t>(padded.size(), 24), ' ');
    PrintText("  " + padded + " " + value + "\n");
}

// A null reading means that the document came from text: there is no file to compare, so the
// description stops after the size that the editor would save.
void DescribeDocument(const DocumentBuffer& document, const DocumentReading* reading, size_t size)
{
    const int16_t last = LastNonBlankLine(document);
    auto flagged = [&](const uint8_t* flags) {
        // Lines are numbered from 1, and a flagged line for which LastNonBlank gives 0 is left
        // out. With last below 1 the loop does not run and the value is "none".
        return Ranges(1, last, [&](int line) {
            return flags[line] != 0 && LastNonBlank(document, static_cast<int16_t>(line)) != 0;
        });
    };
    std::vector<uint8_t> saved = EncodeDocumentBytes(document);
    Line("lines", std::to_string(last) + " (to the last line that is not blank)");
    Line("bold lines", flagged(document.Bold));
    Line("underlined lines", flagged(document.Underline));
    Line("inverse lines", flagged(document.Inverse));
    if (reading != nullptr)
        Line("file size", std::to_string(size) + " bytes");
    Line("as the editor saves it", std::to_string(saved.size()) + " bytes");
    if (reading == nullptr)
        return;
    std::string changes;
    auto add = [&changes](const std::string& text) { changes += (changes.empty() ? "" : "; ") + text; };
    if (reading->LinesPast496 > 0)
        add(Count(reading->LinesPast496, "line") + " past line 496, each written over line 496");
    if (reading->WrappedLines > 0)
        add(Count(reading->WrappedLines, "line") + " over 44 characters, continued on the next line");
    // A file cut short is reported as that alone; otherwise a count other than the editor's 11 is
    // a change, 0 included.
    if (reading->MissingBytes > 0)
        add("the file ends " + Count(reading->MissingBytes, "byte") + " short of its length; they read as code 26");
    else if (reading->BytesAfterText != 11)
        add(Count(reading->BytesAfterText, "byte") + " after the text, not read (the editor writes 11)");
    // Only when nothing above accounts for it is a difference in size put down to the order of the
    // text.
    if (changes.empty() && saved.size() != size)
        add("the text is stored in another order than the editor writes it");
    Line("the editor would change", changes.empty() ? "nothing" : changes);
}

// A font file's size against the 2,066 bytes that the editor reads and writes; "" for text.
void DescribeFont(const GlyphTable& glyphs, const size_t* fileSize)
{
    // Rows are read from index 1 to GlyphRows, and bits outside ShownBits do not count: a glyph
    // with nothing but those set is listed here and under the next label too.
    Line("blank glyphs", Ranges(0, 255, [&](int code) {
             for (int row = 1; row <= GlyphRows; ++row)
                 if ((glyphs.Rows[code][row] & ShownBits) != 0)
                     return false;
             return true;
         }));
    Line("bits 6 or 7 set", Ranges(0, 255, [&](int code) {
             for (int row = 1; row <= GlyphRows; ++row)
                 if ((glyphs.Rows[code][row] & ~ShownBits) != 0)
                     return true;
             return false;
         }));
    if (fileSize == nullptr)
        return;
    // A file of 2,060 bytes is told as 6 bytes short, one of 2,070 as 4 bytes after the glyphs.
    const int64_t size = static_cast<int64_t>(*fileSize);
    Line("the editor would change",
         size < FontFileSize   ? "the file ends " + Count(FontFileSize - size, "byte") + " short; they read as code 26"
         : size > FontFileSize ? Count(size - FontFileSize, "byte") + " after the glyphs, not read"
                               : std::string("nothing"));
}

}   // namespace

int Info(const std::string& name)
{
    std::string message, shown = ShownName(name, false);
    std::vector<uint8_t> bytes;
    FileKind kind;
    if (!ReadInput(name, bytes, message))
        return Fail(message);
    if (!KindOfContent(bytes, kind, message))
        return Fail(shown + ": " + message);
    ReadOptions options;
    options.Clip = true;   // a BDF font is described as --clip would take it, with what that cuts
    ReadValue value;
    // The result is kept rather than acted on at once, because a BDF font may parse and then fail
    // to import; what was parsed is printed before the refusal.
    const bool read = ReadAny(shown, bytes, kind, options, value, message);
    if (value.BdfRead) {
        // What the file says of itself, even when its character set cannot be taken.
        PrintText(shown + ": " + KindName(kind) + " of " + std::to_string(bytes.size()) + " bytes\n");
        Line("glyphs", std::to_string(value.Bdf.Glyphs.size()));
        Line("character set", Printable(value.Bdf.Registry) + "-" + Printable(value.Bdf.Encoding));
    }
    if (!read)
        return Fail(message);
    if (kind == FileKind::Text)
        PrintText(shown + ": text of " + std::to_string(bytes.size()) + " bytes that reads as " +
                  (value.IsFont ? "a font" : "a document") + "\n");
    else if (kind != FileKind::Bdf)
        PrintText(shown + ": " + KindName(kind) + " of " + std::to_string(bytes.size()) + " bytes\n");
    if (kind == FileKind::Bdf) {
        Line("codes not covered", Ranges(0, 255, [&](int code) { return !value.Import.Covered[code]; }));
        std::string cut = Ranges(0, 255, [&](int code) { return value.Import.Cut[code]; });
        Line("too big for the cell", cut == "none" ? cut : cut + " (convert cuts them only with --clip)");
    }
    const size_t size = bytes.size();
    if (value.IsFont)
        DescribeFont(value.Glyphs, kind == FileKind::FontFile ? &size : nullptr);
    else
        DescribeDocument(value.Doc, kind == FileKind::DocumentFile ? &value.Reading : nullptr, bytes.size());
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
    // that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail("cannot write the standard output");
    return 0;
}
