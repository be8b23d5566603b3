// The document file's bytes: reading them into a document with the reader's rules, and writing them.
#include "formats/document_format.h"

#include "formats/byte_stream.h"
#include "formats/encoding.h"

namespace {

// The reader's position in the document and the text bytes still to take.
struct TextReader {
    ByteStream* Stream;          // the file's bytes
    DocumentBuffer* Document;    // the document being filled
    int32_t Left;                // text bytes not yet taken
    int16_t Line;                // line being filled, 1 to 496
    int16_t Column;              // next column, 1 to 45 (45: the line is full)
};

uint8_t TakeByte(TextReader& reader)
{
    reader.Left--;
    return Take(*reader.Stream);
}

void NextLine(TextReader& reader)
{
    if (reader.Line < MaxLines)
        reader.Line++;
    reader.Column = 1;
}

void StoreChar(TextReader& reader, uint8_t character)
{
    if (reader.Column > MaxColumns)
        NextLine(reader);
    reader.Document->Text[reader.Column][reader.Line] = character;
    reader.Column++;
}

void ReadText(TextReader& reader)
{
    bool pending = false;   // b was read ahead after a mark byte and is still to be handled
    uint8_t b = 0;
    while (pending || reader.Left > 0) {
        if (!pending)
            b = TakeByte(reader);
        pending = false;
        bool last = reader.Left == 0;
        if (b == LineEndByte) {
            if (last)
                reader.Column = 1;
            else
                NextLine(reader);
        } else if (b == MarkByte && !last) {
            uint8_t c = TakeByte(reader);
            if (c == 'B')
                reader.Document->Bold[reader.Line] = 1;
            else if (c == 'I')
                reader.Document->Inverse[reader.Line] = 1;
            else if (c == 'U')
                reader.Document->Underline[reader.Line] = 1;
            else {
                StoreChar(reader, MarkByte);
                b = c;
                pending = true;
            }
        } else {
            StoreChar(reader, b);
        }
    }
}

void AppendMark(std::vector<uint8_t>& bytes, uint8_t letter)
{
    bytes.push_back(MarkByte);
    bytes.push_back(letter);
}

} // namespace

ParsedDocument ParseDocumentBytes(std::span<const uint8_t> bytes)
{
    ParsedDocument result;
    ClearDocument(result.Document);
    ByteStream stream{bytes};
    size_t mismatch = 0;
    if (!Matches(stream, CalcHeader, CalcSignatureLength, mismatch)) {
        result.Offset = mismatch;
        result.Reason = MissingReason(mismatch, bytes.size(), "HP 48 binary transfer header \"HPHP48-\"");
        return result;
    }
    Take(stream);   // the version letter, any
    if (!Matches(stream, ProgramPrologue, ProgramPrologue.size(), mismatch)) {
        result.Offset = mismatch;
        result.Reason = MissingReason(mismatch, bytes.size(), "calculator program after the header");
        return result;
    }
    uint8_t length[3] = {Take(stream), Take(stream), Take(stream)};
    // The low nibble of the first byte closes the string prologue and is not looked at.
    uint8_t nibbles[5] = {HighNibble(length[0]), LowNibble(length[1]), HighNibble(length[1]),
                          LowNibble(length[2]), HighNibble(length[2])};
    int32_t stringLengthField = static_cast<int32_t>(Field5FromNibbles(nibbles));
    TextReader reader{&stream, &result.Document, (stringLengthField + 1) / 2 - 3, 1, 1};
    if (reader.Left >= 1)
        ReadText(reader);
    result.Document.LastLine = reader.Line;
    result.Ok = true;
    return result;
}

std::vector<uint8_t> EncodeDocumentBytes(const DocumentBuffer& document)
{
    int32_t n = ContentLength(document);
    int16_t lastLine = LastNonBlankLine(document);
    std::vector<uint8_t> bytes(CalcHeader.begin(), CalcHeader.end());
    bytes.insert(bytes.end(), ProgramPrologue.begin(), ProgramPrologue.end());
    // The string prologue's last nibble 0, then the 5-nibble string length.
    std::vector<uint8_t> nibbles(6, 0);
    Field5ToNibbles(static_cast<uint32_t>(2 * n + 5), nibbles.data() + 1);
    std::vector<uint8_t> length = PackNibbles(nibbles);
    bytes.insert(bytes.end(), length.begin(), length.end());
    for (int16_t line = 1; line <= lastLine; line++) {
        int16_t last = LastNonBlank(document, line);
        if (last != 0) {
            int16_t first = FirstNonBlank(document, line);
            if (document.Bold[line])
                AppendMark(bytes, 'B');
            bytes.insert(bytes.end(), static_cast<size_t>(first - 1), ' ');
            if (document.Underline[line])
                AppendMark(bytes, 'U');
            if (document.Inverse[line])
                AppendMark(bytes, 'I');
            for (int16_t column = first; column <= last; column++)
                bytes.push_back(document.Text[column][line]);
            if (document.Underline[line])
                AppendMark(bytes, 'U');
            if (document.Inverse[line])
                AppendMark(bytes, 'I');
        }
        bytes.push_back(LineEndByte);
    }
    bytes.insert(bytes.end(), ProgramEpilogue.begin(), ProgramEpilogue.end());
    return bytes;
}
