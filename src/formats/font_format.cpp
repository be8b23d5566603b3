// The font file's bytes: reading them with their two header checks, and writing them.
#include "formats/font_format.h"

#include "formats/byte_stream.h"
#include "formats/encoding.h"

namespace {

// Takes the header "HPHP48-", the version letter and the graphics object's header; what is
// missing, with mismatch the offset of the first byte that does not fit, or nullptr.
const char* TakeHeaders(ByteStream& stream, size_t& mismatch)
{
    if (!Matches(stream, CalcHeader, CalcSignatureLength, mismatch))
        return "HP 48 binary transfer header \"HPHP48-\"";
    Take(stream);   // the version letter, any
    if (!Matches(stream, GrobHeader, GrobHeader.size(), mismatch))
        return "header of a graphics object of 8 x 2048 pixels";
    return nullptr;
}

}   // namespace

ParsedFont ParseFontBytes(std::span<const uint8_t> bytes)
{
    ParsedFont result;
    ByteStream stream{bytes};
    size_t mismatch = 0;
    if (const char* missing = TakeHeaders(stream, mismatch)) {
        result.Offset = mismatch;
        result.Reason = MissingReason(mismatch, bytes.size(), missing);
        return result;
    }
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            result.Font.Rows[code][row] = Take(stream);
    result.Ok = true;
    return result;
}

bool IsFontFile(std::span<const uint8_t> bytes)
{
    ByteStream stream{bytes};
    size_t mismatch = 0;
    return TakeHeaders(stream, mismatch) == nullptr;
}

std::vector<uint8_t> EncodeFontBytes(const GlyphTable& font)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(FontFileSize);
    bytes.insert(bytes.end(), CalcHeader.begin(), CalcHeader.end());
    bytes.insert(bytes.end(), GrobHeader.begin(), GrobHeader.end());
    for (int code = 0; code < GlyphCount; code++)
        for (int row = 1; row <= GlyphRows; row++)
            bytes.push_back(font.Rows[code][row]);
    return bytes;
}
