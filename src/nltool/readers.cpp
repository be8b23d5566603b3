// Reading any of the tool's inputs into a document or a font, with messages for refusals.
#include "nltool/readers.h"

#include <string_view>

#include "formats/font_text.h"
#include "nltool/tool_io.h"

namespace {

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
    return AsText(bytes).substr(0, prefix.size()) == prefix;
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
    else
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
    return 0;
}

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
        value.BdfRead = true;
        if (!ImportBdf(value.Bdf, options.Base, options.Clip, value.Import, reason)) {
            message = shownName + ": " + reason;
            return false;
        }
        value.Glyphs = value.Import.Glyphs;
        return true;
    }
    case FileKind::Text:
        value.IsFont = options.WantFont || (!options.WantDocument && LooksLikeFontText(AsText(bytes)));
        if (value.IsFont ? FontFromText(AsText(bytes), value.Glyphs, refusal)
                         : DocumentFromText(AsText(bytes), DocumentTextOptions{options.Escapes, options.Wrap},
                                            value.Doc, refusal))
            return true;
        message = Place(shownName, refusal);
        return false;
    case FileKind::Png: break;
    }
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
    if (!value.IsFont) {
        message = shown + ": a " + KindName(kind) + ", not a font";
        return false;
    }
    glyphs = value.Glyphs;
    return true;
}
