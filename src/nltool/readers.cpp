// Reading any of the tool's inputs into a document or a font, with messages for refusals.
#include "nltool/readers.h"

#include <string_view>

#include "formats/charset.h"
#include "formats/font_text.h"
#include "nltool/tool_io.h"

namespace {

// A view, not a copy: it holds only while the vector lives unchanged. The length is given, so zero
// bytes stay in it.
std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Place(const std::string& name, const TextRefusal& refusal)
{
    return name + ":" + std::to_string(refusal.Line) + ":" + std::to_string(refusal.Column) + ": " + refusal.Message;
}

bool StartsWith(const std::vector<uint8_t>& bytes, std::string_view prefix)
{
    // For a file shorter than the prefix, substr gives what there is and the comparison fails.
    return AsText(bytes).substr(0, prefix.size()) == prefix;
}

// Binary data rather than text: a zero byte, or (past a few bytes) three bytes in ten that are
// control codes or not UTF-8, where text in another character set has only its accents.
bool LooksBinary(const std::vector<uint8_t>& bytes)
{
    constexpr size_t Sample = 64 * 1024;   // enough to tell, however big the file
    constexpr size_t FewBytes = 16;        // too few to judge by the share of odd bytes
    std::string_view start = AsText(bytes).substr(0, Sample);
    size_t odd = 0;
    for (const Utf8Char& c : DecodeUtf8(start)) {
        // One zero byte settles it, even in a file too short for the share below.
        if (c.Valid && c.Point == 0)
            return true;
        const bool control = c.Valid && (c.Point < 0x20 || c.Point == 0x7F) && c.Point != '\t' && c.Point != '\n' &&
                             c.Point != '\r' && c.Point != '\f';
        odd += control || !c.Valid;
    }
    // Three in ten, in whole numbers: 100 bytes need 30 odd characters, and 15 bytes are not
    // judged by share at all.
    return start.size() >= FewBytes && odd * 10 >= start.size() * 3;
}

// What a binary file that nltool does not read is, by its first bytes, for the message.
std::string ForeignKind(const std::vector<uint8_t>& bytes)
{
    if (StartsWith(bytes, "\x36\x04") || StartsWith(bytes, "\x72\xB5\x4A\x86"))
        return "a PSF console font, which nltool does not read: it reads the calculator's font files and BDF fonts";
    // The literal is split because f and c are hex digits: unsplit, they would be read as part of
    // the \x01 escape.
    if (StartsWith(bytes, "\x01"
                          "fcp"))
        return "a PCF font; make a BDF font of it with pcf2bdf, which nltool reads";
    if (StartsWith(bytes, "\x1F\x8B"))
        return "a gzip-compressed file; unpack it first (gunzip)";
    if (StartsWith(bytes, "PK\x03\x04"))
        return "a zip archive; unpack it first";
    return "binary data, none of the kinds that nltool reads (document files, font files, BDF fonts, UTF-8 text)";
}

}   // namespace

const char* KindName(FileKind kind)
{
    switch (kind) {
    case FileKind::DocumentFile: return "document file";
    case FileKind::FontFile: return "font file";
    case FileKind::Bdf: return "BDF font";
    case FileKind::Text: return "text";
    case FileKind::Png: return "PNG picture";
    }
    return "file";
}

// The order matters: the tests for the calculator's document and font files come before the
// HPHP48- prefix, which then catches other calculator files, and text is what is left when nothing
// else fits. On false, kind is not set, and the message lacks the file's name, which the callers
// put in front.
bool KindOfContent(const std::vector<uint8_t>& bytes, FileKind& kind, std::string& message)
{
    if (IsDocumentFile(bytes))
        kind = FileKind::DocumentFile;
    else if (IsFontFile(bytes))
        kind = FileKind::FontFile;
    else if (StartsWith(bytes, "HPHP48-")) {
        message = "a calculator file that holds neither a document nor a font";
        return false;
    } else if (StartsWith(bytes, "\x89PNG")) {
        message = "a PNG picture: nltool writes pictures but does not read them";
        return false;
    } else if (StartsWith(bytes, "STARTFONT"))
        kind = FileKind::Bdf;
    else if (LooksBinary(bytes)) {
        message = ForeignKind(bytes);
        return false;
    } else
        kind = FileKind::Text;
    return true;
}

uint64_t ByteLimitOf(FileKind kind)
{
    switch (kind) {
    case FileKind::DocumentFile: return DocumentFileByteLimit;
    case FileKind::FontFile: return FontFileByteLimit;
    case FileKind::Bdf: return BdfByteLimit;
    case FileKind::Text: return TextByteLimit;
    case FileKind::Png: break;
    }
    // A PNG is not an input, and the limit of 0 makes ReadAny refuse any that holds a byte.
    return 0;
}

// The size is checked first, then the parser for the kind fills its part of value. IsFont is set
// before the parser's result is known, so after a refusal value may be half filled and should not
// be taken as read, except that BdfRead still vouches for Bdf.
bool ReadAny(const std::string& shownName, const std::vector<uint8_t>& bytes, FileKind kind, const ReadOptions& options,
             ReadValue& value, std::string& message)
{
    TextRefusal refusal{};
    std::string reason;
    if (bytes.size() > ByteLimitOf(kind)) {
        message = shownName + ": " + KindName(kind) + " of " + std::to_string(bytes.size()) + " bytes, more than the " +
                  SizeText(ByteLimitOf(kind)) + " that nltool takes of one; is it the right file?";
        return false;
    }
    switch (kind) {
    case FileKind::DocumentFile: {
        value.IsFont = false;
        ParsedDocument parsed = ParseDocumentBytes(bytes);
        if (!parsed.Ok) {
            message = shownName + ": not a document file: " + parsed.Reason;
            return false;
        }
        value.Doc = parsed.Document;
        value.Reading = parsed.Reading;
        return true;
    }
    case FileKind::FontFile: {
        value.IsFont = true;
        ParsedFont parsed = ParseFontBytes(bytes);
        if (!parsed.Ok) {
            message = shownName + ": not a font file: " + parsed.Reason;
            return false;
        }
        value.Glyphs = parsed.Font;
        return true;
    }
    case FileKind::Bdf: {
        value.IsFont = true;
        if (!ParseBdf(AsText(bytes), value.Bdf, refusal)) {
            message = Place(shownName, refusal);
            return false;
        }
        // Set between parsing and import, so that Info can print the glyph count and character set
        // even when ImportBdf then refuses.
        value.BdfRead = true;
        if (!ImportBdf(value.Bdf, options.Base, options.Clip, value.Import, reason)) {
            message = shownName + ": " + reason;
            return false;
        }
        // Copied so that callers find a font in Glyphs whichever kind it came from.
        value.Glyphs = value.Import.Glyphs;
        return true;
    }
    case FileKind::Text:
        // WantFont wins over WantDocument; with neither, the look of the text decides.
        value.IsFont = options.WantFont || (!options.WantDocument && LooksLikeFontText(AsText(bytes)));
        // Both parsers report through refusal, so one message with line and column serves for
        // either.
        if (value.IsFont ? FontFromText(AsText(bytes), value.Glyphs, refusal)
                         : DocumentFromText(AsText(bytes), DocumentTextOptions{options.Escapes, options.Wrap},
                                            value.Doc, refusal))
            return true;
        message = Place(shownName, refusal);
        return false;
    case FileKind::Png: break;
    }
    // A PNG kind with no bytes gets this far, since it passes the size check.
    message = shownName + ": cannot be read";
    return false;
}

bool ReadFontFile(const std::string& name, GlyphTable& glyphs, std::string& message)
{
    std::vector<uint8_t> bytes;
    FileKind kind;
    const std::string shown = ShownName(name, false);
    if (!ReadInput(name, bytes, message))
        return false;
    if (!KindOfContent(bytes, kind, message)) {
        message = shown + ": " + message;
        return false;
    }
    ReadOptions options;
    options.WantFont = true;
    ReadValue value;
    if (!ReadAny(shown, bytes, kind, options, value, message))
        return false;
    // WantFont settles only how text is taken. A document file is read as a document all the same,
    // so IsFont must be tested after a successful read.
    if (!value.IsFont) {
        message = shown + ": a " + KindName(kind) + ", not a font";
        return false;
    }
    // Assigned last, so a refusal leaves the caller's table as it was.
    glyphs = value.Glyphs;
    return true;
}
