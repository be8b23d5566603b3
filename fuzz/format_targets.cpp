// Fuzz targets of the pure formats, on bytes in memory: document and font files, document and font
// text, BDF fonts. Each reads the input, writes what it read and reads that again: the same value.
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format_checks.h"
#include "formats/bdf.h"
#include "formats/document_format.h"
#include "formats/document_text.h"
#include "formats/encoding.h"
#include "formats/font_format.h"
#include "formats/font_text.h"
#include "fuzz_targets.h"

namespace {

constexpr size_t TextOffset = 18;   // header, program prologue and length field before the text

// Lines in the text, counting a last one without its line end.
int LineCount(std::string_view text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// A refusal stands at a line and column of the input.
void CheckPlace(const TextRefusal& refusal, std::string_view text, const char* reader)
{
    if (refusal.Message.empty())
        FuzzFail(std::string(reader) + ": a refusal gave no reason");
    if (refusal.Line < 1 || refusal.Line > LineCount(text) + 1 || refusal.Column < 1)
        FuzzFail(std::string(reader) + ": refused at " + std::to_string(refusal.Line) + ":" +
                 std::to_string(refusal.Column) + ", outside the text");
}

// What the reader reports agrees with the file's size and its length field.
void CheckReading(const DocumentReading& reading, const DocumentBuffer& document, size_t size)
{
    const int64_t fromField = (int64_t{reading.LengthField} + 1) / 2 - 3;
    FuzzCheck(reading.LengthField <= Field5Max, "a length field past five nibbles");
    FuzzCheck(reading.StringLength == (fromField > 0 ? fromField : 0), "the text length is not the field's");
    FuzzCheck(reading.TextEnd == TextOffset + size_t(reading.StringLength), "the text ends elsewhere than it starts");
    const size_t inFile = size > TextOffset ? size - TextOffset : 0;
    FuzzCheck(reading.MissingBytes ==
                  (size_t(reading.StringLength) > inFile ? int64_t(size_t(reading.StringLength) - inFile) : 0),
              "the bytes past the end are miscounted");
    FuzzCheck(reading.BytesAfterText == (size > reading.TextEnd ? int64_t(size - reading.TextEnd) : 0),
              "the bytes after the text are miscounted");
    // Each line continued follows 44 characters of its own.
    FuzzCheck(reading.WrappedLines >= 0 && reading.WrappedLines * MaxColumns < reading.StringLength + 1,
              "more lines continued than the text has characters for");
    FuzzCheck(reading.LinesPast496 == 0 || document.LastLine == MaxLines, "lines past 496, yet the last line is not");
}

// True when the document read back from what was written is the one written: the same text,
// the same attributes on every line that is not blank, none on the blank ones, which the file
// does not store. Quick for the usual case: only lines whose attributes differ are looked at.
bool SameAsWritten(const DocumentBuffer& written, const DocumentBuffer& read)
{
    if (std::memcmp(written.Text, read.Text, sizeof written.Text) != 0)
        return false;
    for (int line = 1; line <= MaxLines; ++line) {
        if (written.Bold[line] == read.Bold[line] && written.Underline[line] == read.Underline[line] &&
            written.Inverse[line] == read.Inverse[line])
            continue;
        if (read.Bold[line] != 0 || read.Underline[line] != 0 || read.Inverse[line] != 0)
            return false;
        for (int column = 1; column <= MaxColumns; ++column)
            if (read.Text[column][line] != ' ')
                return false;
    }
    return true;
}

// Reads the text in one of its forms and checks what it gives, written and read again. The
// checks after the reading are functions of the document alone: a document that an earlier form
// of the same text gave already (most texts have no escapes and no long lines) is not checked again.
// The documents that the forms of one text gave and that were checked, in the target's own room.
struct CheckedDocuments {
    DocumentBuffer Documents[3];   // the first Count of them
    int Count = 0;                 // documents checked so far
};

void CheckDocumentText(std::string_view text, bool wrap, TextEscapes escapes, CheckedDocuments& checked)
{
    DocumentBuffer document{}, back{};
    TextRefusal refusal{};
    if (!DocumentFromText(text, DocumentTextOptions{escapes, wrap}, document, refusal)) {
        CheckPlace(refusal, text, "document text");
        return;
    }
    for (int earlier = 0; earlier < checked.Count; ++earlier)
        if (std::memcmp(&checked.Documents[earlier], &document, sizeof document) == 0)
            return;
    checked.Documents[checked.Count++] = document;
    FuzzCheck(!HasMarkLookalike(document), "document text: a code 11 before B, U or I was let in");
    const std::string fault = DocumentShapeFault(document, 1);
    if (!fault.empty())
        FuzzFail("document text: " + fault);
    const std::vector<uint8_t> file = EncodeDocumentBytes(document);
    for (TextEscapes form : {TextEscapes::Standard, TextEscapes::Hp}) {
        // What was read is written again and read back to the same file.
        const DocumentTextOptions options{form, false};
        std::string written;
        if (!DocumentToText(document, options, written, refusal) || !DocumentFromText(written, options, back, refusal))
            FuzzFail("document text: its own text is refused: " + refusal.Message);
        if (EncodeDocumentBytes(back) != file)
            FuzzFail(std::string("document text: the text written") + (form == TextEscapes::Hp ? " with --hp" : "") +
                     " reads back otherwise");
    }
    const std::string difference = EncodeParseDifference(document, file);
    if (!difference.empty())
        FuzzFail("document text: " + difference);
}

void CheckFontText(std::string_view text)
{
    GlyphTable font, back;
    TextRefusal refusal{};
    if (!FontFromText(text, font, refusal)) {
        CheckPlace(refusal, text, "font text");
        return;
    }
    FuzzCheck(FontFromText(FontToText(font), back, refusal), "font text: its own text is refused");
    const std::vector<uint8_t> bytes = EncodeFontBytes(font);
    FuzzCheck(EncodeFontBytes(back) == bytes, "font text: the text written reads back otherwise");
    const ParsedFont file = ParseFontBytes(bytes);
    FuzzCheck(file.Ok && EncodeFontBytes(file.Font) == bytes, "font text: its file reads back otherwise");
}

}   // namespace

int FuzzDocument(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const ParsedDocument parsed = ParseDocumentBytes(bytes);
    FuzzCheck(parsed.Ok == IsDocumentFile(bytes), "the kind test and the reader disagree");
    if (!parsed.Ok)
        return 0;
    const std::string fault = DocumentShapeFault(parsed.Document, 1);
    if (!fault.empty())
        FuzzFail(fault);
    CheckReading(parsed.Reading, parsed.Document, size);
    // The file the editor would write holds the same document, and the reader changes nothing in
    // it; written again, it gives the same bytes. A character 11 right before B, I or U is read
    // back as a line attribute: such a document is only written.
    const std::vector<uint8_t> written = EncodeDocumentBytes(parsed.Document);
    const ParsedDocument again = ParseDocumentBytes(written);
    if (!again.Ok)
        FuzzFail("the file written is refused: " + again.Reason);
    CheckReading(again.Reading, again.Document, written.size());
    FuzzCheck(again.Reading.MissingBytes == 0 && again.Reading.WrappedLines == 0 && again.Reading.LinesPast496 == 0 &&
                  again.Reading.BytesAfterText == int64_t(ProgramEpilogue.size()),
              "the reader changes something in the file written");
    if (SameAsWritten(parsed.Document, again.Document) && EncodeDocumentBytes(again.Document) == written)
        return 0;
    if (HasMarkLookalike(parsed.Document))
        return 0;
    const std::string difference = DocumentDifference(NormalisedDocument(parsed.Document), again.Document);
    if (!difference.empty())
        FuzzFail("written and read again, " + difference);
    FuzzFail("written twice, the bytes differ");
}

int FuzzFont(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const ParsedFont parsed = ParseFontBytes(bytes);
    FuzzCheck(parsed.Ok == IsFontFile(bytes), "the kind test and the reader disagree");
    if (!parsed.Ok)
        return 0;
    const std::vector<uint8_t> written = EncodeFontBytes(parsed.Font);
    FuzzCheck(written.size() == size_t(FontFileSize), "a font file of another size than 2,066 bytes");
    const ParsedFont again = ParseFontBytes(written);
    FuzzCheck(again.Ok && EncodeFontBytes(again.Font) == written, "the font written reads back otherwise");
    for (int code = 0; code < GlyphCount; ++code)
        for (int row = 0; row <= GlyphRows; ++row)
            if (again.Font.Rows[code][row] != parsed.Font.Rows[code][row])
                FuzzFail("glyph " + std::to_string(code) + " row " + std::to_string(row) + " reads back otherwise");
    return 0;
}

int FuzzText(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckedDocuments checked;
    CheckDocumentText(text, false, TextEscapes::Standard, checked);
    CheckDocumentText(text, true, TextEscapes::Hp, checked);
    CheckDocumentText(text, false, TextEscapes::None, checked);
    CheckFontText(text);
    return 0;
}

int FuzzBdf(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    BdfFont bdf;
    TextRefusal refusal{};
    if (!ParseBdf(text, bdf, refusal)) {
        CheckPlace(refusal, text, "BDF");
        return 0;
    }
    FuzzCheck(bdf.Glyphs.size() <= BdfGlyphLimit, "more glyphs than the reader takes");
    for (const BdfGlyph& glyph : bdf.Glyphs)
        if (GlyphBitmap(bdf, glyph).size() != size_t(glyph.Height) * size_t((glyph.Width + 7) / 8))
            FuzzFail("glyph " + glyph.Name + ": a bitmap of " + std::to_string(GlyphBitmap(bdf, glyph).size()) +
                     " bytes");
    std::vector<uint8_t> checked;   // the glyphs of the round trip made, as a font file
    for (bool clip : {false, true}) {
        BdfImport import;
        std::string message;
        if (!ImportBdf(bdf, GlyphTable{}, clip, import, message)) {
            FuzzCheck(!message.empty(), "BDF: a refusal gave no reason");
            continue;
        }
        // The round trip is a function of the glyphs alone: when clipping cut nothing, it was made.
        std::vector<uint8_t> glyphs = EncodeFontBytes(import.Glyphs);
        if (glyphs == checked)
            continue;
        checked = std::move(glyphs);
        // The glyphs taken, written as a BDF font in either character set and read again, are the same.
        for (BdfCharset charset : {BdfCharset::Unicode, BdfCharset::Calculator}) {
            BdfFont written;
            BdfImport back;
            FuzzCheck(ParseBdf(FontToBdf(import.Glyphs, charset), written, refusal), "BDF: its own font is refused");
            FuzzCheck(ImportBdf(written, GlyphTable{}, false, back, message), "BDF: its own font is not taken");
            FuzzCheck(EncodeFontBytes(back.Glyphs) == EncodeFontBytes(import.Glyphs),
                      "BDF: the font written reads back otherwise");
        }
    }
    return 0;
}
