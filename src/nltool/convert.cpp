// The convert command: reads a document, a font, a BDF font or text, and writes the kind asked for.
#include "nltool/convert.h"

#include <cstdio>
#include <filesystem>

#include "nltool/bundled_font.h"
#include "formats/font_text.h"
#include "nltool/png_file.h"
#include "nltool/readers.h"
#include "nltool/tool_io.h"

namespace {

// "1 byte", "559 bytes".
std::string ByteCount(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Says on standard error that the input is cut short; the conversion goes on with it as the
// editor would load it, each missing byte read as code 26.
void WarnIfShort(const std::string& shown, FileKind from, const ReadValue& value, size_t size)
{
    int64_t missing = 0;
    // A document is measured against its own length field, a font against one fixed size. With a
    // length field of 100, the text should end at byte 18 + 100 = 118, so a file of 110 bytes is 8
    // short. Other kinds leave the count at 0 and give no message.
    if (from == FileKind::DocumentFile)
        missing = value.Reading.MissingBytes;
    else if (from == FileKind::FontFile && size < static_cast<size_t>(FontFileSize))
        missing = FontFileSize - static_cast<int64_t>(size);
    if (missing > 0)
        PrintMessage(shown + ": the file ends " + ByteCount(missing) +
                     " short of its length; converted as the editor loads it, each missing byte as code 26");
}

// Says on standard error which attributes plain text left out: how many lines (of those with text,
// the only ones whose attributes a document keeps) lost each, and the option that keeps them.
void WarnOfLostAttributes(const std::string& shown, const DocumentBuffer& document)
{
    int lines = 0, bold = 0, underlined = 0, inverse = 0;
    for (int16_t line = 1; line <= MaxLines; ++line) {
        if (LastNonBlank(document, line) == 0)
            continue;
        // Each test adds 0 or 1. A line with two attributes counts once under each but once in
        // lines, so the parts can add up to more than the total: one line bold and inverse and
        // another only bold give "2 lines (2 bold, 1 inverse)".
        bold += document.Bold[line] != 0;
        underlined += document.Underline[line] != 0;
        inverse += document.Inverse[line] != 0;
        lines += document.Bold[line] != 0 || document.Underline[line] != 0 || document.Inverse[line] != 0;
    }
    if (lines == 0)
        return;
    std::string which;
    // The first element is spelled as a std::pair because the list's element type is deduced from
    // it; the bare braces after it cannot supply one.
    for (auto [count, name] : {std::pair{bold, "bold"}, {underlined, "underlined"}, {inverse, "inverse"}})
        if (count > 0)
            which += (which.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    PrintMessage(shown + ": plain text leaves out the attributes of " + std::to_string(lines) +
                 (lines == 1 ? " line (" : " lines (") + which +
                 "); convert without --plain to keep them as \\B, \\U and \\I");
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: for a text shorter than the ending the unsigned subtraction
    // would wrap, and compare throws when its start is past the end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The output's kind: from --to, else from its name; the standard output takes text.
FileKind OutputKind(const ConvertRequest& request)
{
    // A value of --to that matches none of the five words is not refused here; the choice then
    // falls to the output's name. Since --to is tested before "-", a picture can also be asked for
    // on the standard output.
    const std::string& to = request.To;
    if (to == "doc")
        return FileKind::DocumentFile;
    if (to == "font")
        return FileKind::FontFile;
    if (to == "text")
        return FileKind::Text;
    if (to == "png")
        return FileKind::Png;
    if (to == "bdf")
        return FileKind::Bdf;
    if (request.Output == "-")
        return FileKind::Text;
    // Only the last part of the path counts, so a dot in a folder's name decides nothing. Lowering
    // A to Z lets "PAGE.PNG" match ".png".
    std::string name = std::filesystem::path(request.Output).filename().string();
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (EndsWith(name, ".txt"))
        return FileKind::Text;
    if (EndsWith(name, ".png"))
        return FileKind::Png;
    if (EndsWith(name, ".bdf"))
        return FileKind::Bdf;
    if (name == "font." || name == "font" || EndsWith(name, ".font"))   // Windows drops the dot
        return FileKind::FontFile;
    // Any other name, with or without an extension, means a document.
    return FileKind::DocumentFile;
}

// Plain wins when both Plain and Hp are set.
TextEscapes Escapes(const ConvertRequest& request)
{
    return request.Plain ? TextEscapes::None : request.Hp ? TextEscapes::Hp : TextEscapes::Standard;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Scales the picture and encodes it as PNG into bytes; on failure it returns false with the reason
// in message.
bool Picture(const IndexedPicture& picture, int scale, std::vector<uint8_t>& bytes, std::string& message)
{
    // The sizes are 64-bit because the product can pass the int range: 50,000 x 50,000 is
    // 2,500,000,000. The limit is tested before ScalePicture runs, so an oversized picture is
    // never built.
    const int64_t width = int64_t{picture.Width} * scale, height = int64_t{picture.Height} * scale;
    if (width * height > ScaledPixelLimit) {
        message = "the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than the " + std::to_string(ScaledPixelLimit) +
                  " that nltool makes; give a smaller --scale";
        return false;
    }
    if (!EncodePng(scale == 1 ? picture : ScalePicture(picture, scale), bytes, message)) {
        // EncodePng's own reason is already in message and is kept behind this prefix.
        message = "the picture could not be made: " + message;
        return false;
    }
    return true;
}

// The bytes of the output, from the value read; false with a message when they cannot be made.
bool Output(const ConvertRequest& request, FileKind kind, const ReadValue& value, std::vector<uint8_t>& bytes,
            std::string& message)
{
    const char* needs = nullptr;   // what the output needs that the input is not
    switch (kind) {
    case FileKind::DocumentFile:
        if (value.IsFont)
            needs = "a document";
        else
            bytes = EncodeDocumentBytes(value.Doc);
        break;
    case FileKind::FontFile:
        if (!value.IsFont)
            needs = "a font";
        else
            bytes = EncodeFontBytes(value.Glyphs);
        break;
    case FileKind::Bdf:
        if (!value.IsFont)
            needs = "a font";
        else
            bytes = Bytes(FontToBdf(value.Glyphs, request.Hp48Bdf ? BdfCharset::Calculator : BdfCharset::Unicode));
        break;
    // Text and PNG accept a font as well as a document, so these two cases never set needs; they
    // report their own failures and return at once.
    case FileKind::Text: {
        std::string text = value.IsFont ? FontToText(value.Glyphs) : std::string();
        TextRefusal refusal{};
        if (!value.IsFont && !DocumentToText(value.Doc, DocumentTextOptions{Escapes(request), false}, text, refusal)) {
            message = ShownName(request.Input, false) + ": line " + std::to_string(refusal.Line) + ", column " +
                      std::to_string(refusal.Column) + ": " + refusal.Message;
            return false;
        }
        bytes = Bytes(text);
        break;
    }
    case FileKind::Png: {
        // A font is drawn as a table of its own glyphs, so --font and the bundled font matter only
        // for a document.
        if (value.IsFont)
            return Picture(RenderFontTable(value.Glyphs), request.Scale, bytes, message);
        GlyphTable glyphs;
        std::string font = request.Font.empty() ? FindBundledFont() : request.Font;
        if (font.empty()) {
            message = "no font for the picture: give one with --font FILE";
            return false;
        }
        if (!ReadFontFile(font, glyphs, message))
            return false;
        return Picture(RenderDocument(value.Doc, glyphs), request.Scale, bytes, message);
    }
    }
    if (needs != nullptr) {
        message = std::string("a ") + (value.IsFont ? "font" : "document") + " cannot be written as a " +
                  KindName(kind) + ": that needs " + needs;
        return false;
    }
    return true;
}

}   // namespace

// Runs the conversion in order: choose the output kind, read the input, detect its kind from its
// content, decode it, encode it, write it. The first step that fails ends the command through
// Fail; success returns 0.
int Convert(const ConvertRequest& request)
{
    std::string message;
    FileKind to = OutputKind(request);
    ReadOptions options;
    // The output kind is settled before the input is read because these wishes depend on it. For
    // text and PNG both stay false, as either kind of value will do.
    options.WantFont = to == FileKind::FontFile || to == FileKind::Bdf;
    options.WantDocument = to == FileKind::DocumentFile;
    options.Wrap = request.Wrap;
    options.Escapes = Escapes(request);
    options.Clip = request.Clip;
    if (!request.Base.empty() && !ReadFontFile(request.Base, options.Base, message))
        return Fail(message);
    std::vector<uint8_t> input;
    FileKind from;
    std::string shown = ShownName(request.Input, false);
    if (!ReadInput(request.Input, input, message))
        return Fail(message);
    if (!KindOfContent(input, from, message))
        return Fail(shown + ": " + message);
    ReadValue value;
    if (!ReadAny(shown, input, from, options, value, message))
        return Fail(message);
    WarnIfShort(shown, from, value, input.size());
    std::vector<uint8_t> output;
    // WriteOutput runs only once Output has succeeded, so a conversion that fails never reaches
    // the output file.
    if (!Output(request, to, value, output, message) || !WriteOutput(request.Output, request.Input, output, message))
        return Fail(message);
    // This comes after the write, so the warning appears only for text that was really written. A
    // font has no line attributes to lose.
    if (to == FileKind::Text && !value.IsFont && request.Plain)
        WarnOfLostAttributes(shown, value.Doc);
    return 0;
}
