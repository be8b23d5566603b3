// The font file's bytes: reading them with their two header checks, and writing them.
#include "formats/font_format.h"

#include "formats/byte_stream.h"
#include "formats/encoding.h"

ParsedFont ParseFontBytes(std::span<const uint8_t> bytes)
{
    ParsedFont result;
    ByteStream stream{bytes};
    size_t mismatch = 0;
    const char* missing = nullptr;
    if (!Matches(stream, CalcHeader, CalcSignatureLength, mismatch)) {
        missing = "HP 48 binary transfer header \"HPHP48-\"";
    } else {
        Take(stream);   // the version letter, any
        if (!Matches(stream, GrobHeader, GrobHeader.size(), mismatch))
            missing = "header of a graphics object of 8 x 2048 pixels";
    }
    if (missing != nullptr) {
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
