// The calculator's document and font files as bytes: read by the editor's reading rules, written
// by the editor's writers.
#include "nltool/calc_files.h"

#include <algorithm>

#include "formats/document_text.h"
#include "formats/encoding.h"
#include "formats/glyph_font.h"
#include "storage/document_file.h"
#include "storage/font_file.h"

namespace {

constexpr uint8_t EndOfFile = 26;      // the value of a byte read past the end, as on DOS
constexpr size_t TextOffset = 18;      // header, program prologue and length field before the text
constexpr size_t GrobOffset = 8;       // the graphics header follows the file header

bool HasSignature(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= CalcSignatureLength &&
           std::equal(CalcHeader.begin(), CalcHeader.begin() + CalcSignatureLength, bytes.begin());
}

bool HasAt(const std::vector<uint8_t>& bytes, size_t offset, const uint8_t* constant, size_t length)
{
    return bytes.size() >= offset + length && std::equal(constant, constant + length, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The document reader's position and the text still to take.
struct Reader {
    const std::vector<uint8_t>& Bytes;  // the file
    size_t Next;                        // offset of the next byte
    int32_t Left;                       // text bytes not yet taken
    int16_t Line, Column;               // where the next character goes; column 45: the line is full
    DocumentBuffer& Document;           // being filled
    DocumentReading& Reading;           // what the reader did
};

uint8_t Take(Reader& reader)
{
    --reader.Left;
    size_t at = reader.Next++;
    return at < reader.Bytes.size() ? reader.Bytes[at] : EndOfFile;
}

void NextLine(Reader& reader)
{
    if (reader.Line < MaxLines)
        ++reader.Line;
    else
        ++reader.Reading.LinesPast496;
    reader.Column = 1;
}

void Store(Reader& reader, uint8_t code)
{
    if (reader.Column > MaxColumns) {
        ++reader.Reading.WrappedLines;
        NextLine(reader);
    }
    reader.Document.Text[reader.Column++][reader.Line] = code;
}

} // namespace

bool IsDocumentFile(const std::vector<uint8_t>& bytes)
{
    return HasSignature(bytes) && HasAt(bytes, GrobOffset, ProgramPrologue.data(), ProgramPrologue.size());
}

bool IsFontFile(const std::vector<uint8_t>& bytes)
{
    return HasSignature(bytes) && HasAt(bytes, GrobOffset, GrobHeader.data(), GrobHeader.size());
}

bool ParseDocumentFile(const std::vector<uint8_t>& bytes, DocumentBuffer& document, DocumentReading& reading,
                       std::string& reason)
{
    document = BlankDocument();
    reading = DocumentReading{};
    if (!IsDocumentFile(bytes)) {
        reason = "not a document file: it does not start with \"HPHP48-\", a version letter and the program's start";
        return false;
    }
    auto byte = [&bytes](size_t at) { return at < bytes.size() ? bytes[at] : EndOfFile; };
    uint8_t nibbles[5] = {HighNibble(byte(15)), LowNibble(byte(16)), HighNibble(byte(16)), LowNibble(byte(17)),
                          HighNibble(byte(17))};
    int32_t count = (static_cast<int32_t>(Field5FromNibbles(nibbles)) + 1) / 2 - 3;
    reading.StringLength = std::max(count, 0);
    size_t end = TextOffset + static_cast<size_t>(reading.StringLength);
    reading.MissingBytes = end > bytes.size() ? static_cast<int32_t>(end - std::max(bytes.size(), TextOffset)) : 0;
    reading.BytesAfterText = bytes.size() > end ? static_cast<int32_t>(bytes.size() - end) : 0;
    Reader reader{bytes, TextOffset, count, 1, 1, document, reading};
    bool pending = false;  // b was read ahead after a mark byte and is still to be handled
    uint8_t b = 0;
    while (pending || reader.Left > 0) {
        if (!pending)
            b = Take(reader);
        pending = false;
        bool last = reader.Left == 0;
        if (b == LineEndByte) {
            if (last)
                reader.Column = 1;
            else
                NextLine(reader);
        } else if (b == MarkByte && !last) {
            uint8_t c = Take(reader);
            if (c == 'B' || c == 'I' || c == 'U') {
                uint8_t* flags = c == 'B' ? document.Bold : c == 'I' ? document.Inverse : document.Underline;
                flags[reader.Line] = 1;
            } else {
                Store(reader, MarkByte);
                b = c;
                pending = true;
            }
        } else {
            Store(reader, b);
        }
    }
    document.LastLine = reader.Line;
    return true;
}

std::vector<uint8_t> EncodeDocumentFile(const DocumentBuffer& document)
{
    Document = document;
    return DocumentFileBytes();
}

bool ParseFontFile(const std::vector<uint8_t>& bytes, GlyphSet& glyphs, std::string& reason)
{
    if (!IsFontFile(bytes)) {
        reason = "not a font file: it does not start with \"HPHP48-\", a version letter and a graphics object of 8 x 2048";
        return false;
    }
    for (int code = 0; code < GlyphCount; ++code)
        for (int row = 0; row < GlyphRows; ++row) {
            size_t at = static_cast<size_t>(FontRowsOffset + code * GlyphRows + row);
            glyphs.Rows[code][row] = at < bytes.size() ? bytes[at] : EndOfFile;
        }
    return true;
}

std::vector<uint8_t> EncodeFontFile(const GlyphSet& glyphs)
{
    for (int code = 0; code < GlyphCount; ++code)
        std::copy(std::begin(glyphs.Rows[code]), std::end(glyphs.Rows[code]), GlyphFont[code] + 1);
    return FontFileBytes();
}
