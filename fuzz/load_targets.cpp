// Fuzz targets for the two file formats: arbitrary bytes read as a document file and as a font file.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "document/document.h"
#include "formats/document_format.h"
#include "formats/encoding.h"
#include "formats/font_format.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"

namespace {

constexpr uint8_t EndOfFileByte = 26;   // what a reader gets for every byte past the end

// The file as the readers see it: its bytes, then 26 for ever.
uint8_t ByteAt(const uint8_t* data, size_t size, size_t offset)
{
    return offset < size ? data[offset] : EndOfFileByte;
}

template <size_t N>
bool BytesAre(const uint8_t* data, size_t size, size_t offset, const std::array<uint8_t, N>& expected, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (ByteAt(data, size, offset + i) != expected[i])
            return false;
    return true;
}

// A refusal names its reason and the first byte that differs from the header "HPHP48-" and the
// second header (the program prologue or the graphics header) after the version letter.
template <size_t N>
void CheckRefusalPlace(const std::string& reason, size_t offset, const uint8_t* data, size_t size,
                       const std::array<uint8_t, N>& second)
{
    FuzzCheck(!reason.empty(), "a refusal gave no reason");
    size_t first = 0;
    while (first < CalcHeader.size() + N) {
        bool header = first < static_cast<size_t>(CalcSignatureLength);
        bool version = first == static_cast<size_t>(CalcSignatureLength);
        uint8_t expected = header ? CalcHeader[first] : version ? 0 : second[first - CalcHeader.size()];
        if (!version && ByteAt(data, size, first) != expected)
            break;
        ++first;
    }
    FuzzCheck(offset == first,
              "a refusal at offset " + std::to_string(offset) + " instead of " + std::to_string(first));
}

bool DocumentIsBlank(const DocumentBuffer& document)
{
    for (int line = 1; line <= MaxLines; ++line) {
        if (document.Bold[line] != 0 || document.Underline[line] != 0 || document.Inverse[line] != 0)
            return false;
        for (int column = 1; column <= MaxColumns; ++column)
            if (document.Text[column][line] != 32)
                return false;
    }
    return true;
}

}   // namespace

int FuzzLoadDocument(const uint8_t* data, size_t size)
{
    const ParsedDocument parsed = ParseDocumentBytes(std::span<const uint8_t>(data, size));

    const bool wellFormed = BytesAre(data, size, 0, CalcHeader, CalcSignatureLength) &&
                            BytesAre(data, size, CalcHeader.size(), ProgramPrologue, ProgramPrologue.size());
    FuzzCheck(parsed.Ok == wellFormed, parsed.Ok ? "a file with a wrong header or prologue was accepted"
                                                 : "a file with the right header and prologue was refused");
    if (!parsed.Ok) {
        CheckRefusalPlace(parsed.Reason, parsed.Offset, data, size, ProgramPrologue);
        FuzzCheck(DocumentIsBlank(parsed.Document) && parsed.Document.LastLine == 1,
                  "a refused file left text or flags behind");
        return 0;
    }

    std::string fault = DocumentShapeFault(parsed.Document, 1);
    FuzzCheck(fault.empty(), fault);
    for (int line = 1; line <= MaxLines; ++line)
        for (int column = 1; column <= MaxColumns; ++column)
            FuzzCheck(parsed.Document.Text[column][line] != LineEndByte, "a line end was stored as a character");

    // What was read is written and read back unchanged, unless the text holds a character 11
    // right before B, I or U, which the file cannot tell from a line attribute.
    if (!HasMarkLookalike(parsed.Document)) {
        fault = EncodeParseDifference(parsed.Document);
        FuzzCheck(fault.empty(), fault);
    }
    return 0;
}

int FuzzLoadFont(const uint8_t* data, size_t size)
{
    const ParsedFont parsed = ParseFontBytes(std::span<const uint8_t>(data, size));

    const bool wellFormed = BytesAre(data, size, 0, CalcHeader, CalcSignatureLength) &&
                            BytesAre(data, size, CalcHeader.size(), GrobHeader, GrobHeader.size());
    FuzzCheck(parsed.Ok == wellFormed,
              parsed.Ok ? "a font with a wrong header was accepted" : "a font with the right headers was refused");
    for (int code = 0; code < GlyphCount; ++code)
        FuzzCheck(parsed.Font.Rows[code][0] == 0, "the unused row 0 of a glyph was written");
    if (!parsed.Ok) {
        CheckRefusalPlace(parsed.Reason, parsed.Offset, data, size, GrobHeader);
        return 0;
    }

    // Writing gives the file back: its first 2,066 bytes (26 past its end) with the writer's version letter.
    std::vector<uint8_t> expected(FontFileSize);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = ByteAt(data, size, i);
    expected[CalcSignatureLength] = CalcHeader[CalcSignatureLength];
    FuzzCheck(EncodeFontBytes(parsed.Font) == expected, "the font read does not write back to the file's bytes");
    return 0;
}
