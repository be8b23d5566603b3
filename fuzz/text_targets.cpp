// Fuzz target for the readable formats: arbitrary bytes read as document text, font text and BDF.
#include <string>
#include <string_view>

#include "formats/bdf.h"
#include "formats/document_format.h"
#include "formats/document_text.h"
#include "formats/font_text.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {

// Lines in the text, counting a last one without its line end.
int LineCount(std::string_view text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    // "a\nb" has one line end and an unfinished last line, so it counts 2; "a\n" counts 1 and
    // empty text 0. The empty test comes first because back() may not be called on an empty view.
    return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// A refusal stands at a line and column of the input.
void CheckPlace(const TextRefusal& refusal, std::string_view text, const char* reader)
{
    FuzzCheck(!refusal.Message.empty(), std::string(reader) + ": a refusal gave no reason");
    FuzzCheck(refusal.Line >= 1 && refusal.Line <= LineCount(text) + 1 && refusal.Column >= 1,
              std::string(reader) + ": refused at " + std::to_string(refusal.Line) + ":" +
                  std::to_string(refusal.Column) + ", outside the text");
}

// Refused input needs only a reason and a plausible place; accepted input must also pass the shape
// checks and survive being written and read back in both escape forms.
void CheckDocumentText(std::string_view text, bool wrap, TextEscapes escapes)
{
    DocumentBuffer document, back;
    TextRefusal refusal{};
    if (!DocumentFromText(text, DocumentTextOptions{escapes, wrap}, document, refusal)) {
        CheckPlace(refusal, text, "document text");
        return;
    }
    FuzzCheck(!HasMarkLookalike(document), "document text: a code 11 before B, U or I was let in");
    FuzzCheck(DocumentShapeFault(document, 1).empty(), "document text: " + DocumentShapeFault(document, 1));
    // Both forms are tried whichever escapes the input was read with, and with wrapping off even
    // when the input was wrapped.
    for (TextEscapes form : {TextEscapes::Standard, TextEscapes::Hp}) {
        // What was read is written again and read back to the same file.
        const DocumentTextOptions options{form, false};
        std::string written;
        FuzzCheck(DocumentToText(document, options, written, refusal) &&
                      DocumentFromText(written, options, back, refusal),
                  "document text: its own text is refused: " + refusal.Message);
        // The comparison is made on the encoded file bytes, not on the buffers themselves.
        FuzzCheck(EncodeDocumentBytes(back) == EncodeDocumentBytes(document),
                  std::string("document text: the text written") + (form == TextEscapes::Hp ? " with --hp" : "") +
                      " reads back otherwise");
    }
    FuzzCheck(EncodeParseDifference(document).empty(), "document text: " + EncodeParseDifference(document));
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
    FuzzCheck(EncodeFontBytes(back) == EncodeFontBytes(font), "font text: the text written reads back otherwise");
}

void CheckBdf(std::string_view text)
{
    BdfFont bdf;
    TextRefusal refusal{};
    if (!ParseBdf(text, bdf, refusal)) {
        CheckPlace(refusal, text, "BDF");
        return;
    }
    for (bool clip : {false, true}) {
        // Declared inside the loop so that a message left by the first pass cannot satisfy the
        // check of the second.
        BdfImport import;
        std::string message;
        bool ok = ImportBdf(bdf, GlyphTable{}, clip, import, message);
        FuzzCheck(ok || !message.empty(), "BDF: a refusal gave no reason");
    }
}

}   // namespace

int FuzzTextFormats(const uint8_t* data, size_t size)
{
    // The view borrows the input without copying it, and the explicit size keeps zero bytes inside
    // the text.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDocumentText(text, false, TextEscapes::Standard);
    CheckDocumentText(text, true, TextEscapes::Hp);
    CheckDocumentText(text, false, TextEscapes::None);
    CheckFontText(text);
    CheckBdf(text);
    return 0;
}
