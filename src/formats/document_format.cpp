// The document file's bytes: reading them into a document with the reader's rules, and writing them.
#include "formats/document_format.h"

#include <algorithm>
#include <cstring>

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

bool IsControl(uint8_t b)
{
    return static_cast<uint8_t>(b - LineEndByte) <= MarkByte - LineEndByte;
}

// Whether any of the count bytes is a line end or a mark, eight bytes at a time: a byte is 10 or
// 11 when it is 10 with its lowest bit cleared, and a word has a zero byte when subtracting one from
// every byte borrows into a byte whose top bit was clear.
bool AnyControl(const uint8_t* bytes, size_t count)
{
    constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const uint64_t differ = (word & ~Ones) ^ (Ones * LineEndByte);
        if (((differ - Ones) & ~differ & Tops) != 0)
            return true;
    }
    for (; i < count; ++i)
        if (IsControl(bytes[i]))
            return true;
    return false;
}

// Stores the plain text bytes that come next, up to a line end, a mark, the end of the text or the
// end of the bytes, a line's worth at a time: the bulk of a file, taken without the tests that
// ReadText makes for every byte. A full line, the longest stretch, is tested all at once.
void StorePlainStretches(TextReader& reader)
{
    const std::span<const uint8_t> bytes = reader.Stream->Bytes;
    for (;;) {
        const bool wraps = reader.Column > MaxColumns;   // the next character begins the next line
        const size_t next = reader.Stream->Next;
        const size_t room = size_t(MaxColumns + 1 - (wraps ? 1 : reader.Column));
        const size_t available = std::min(next < bytes.size() ? bytes.size() - next : 0, size_t(reader.Left));
        if (available == 0 || IsControl(bytes[next]))
            return;
        size_t count = std::min(room, available);
        if (AnyControl(bytes.data() + next, count)) {
            size_t plain = 0;
            while (!IsControl(bytes[next + plain]))
                ++plain;
            count = plain;
        }
        if (wraps)
            NextLine(reader);
        // Column after column of one line: one row of Text apart. The pointers are taken first,
        // since a byte store could otherwise change the reader's fields for all the compiler knows.
        uint8_t* out = &reader.Document->Text[reader.Column][reader.Line];
        const uint8_t* in = bytes.data() + next;
        constexpr size_t Stride = sizeof reader.Document->Text[0];
        for (size_t i = 0; i < count; ++i)
            out[i * Stride] = in[i];
        reader.Column = static_cast<int16_t>(reader.Column + static_cast<int16_t>(count));
        reader.Left -= static_cast<int32_t>(count);
        reader.Stream->Next = next + count;
        if (count < room)
            return;
    }
}

void ReadText(TextReader& reader)
{
    bool pending = false;   // b was read ahead after a mark byte and is still to be handled
    uint8_t b = 0;
    while (pending || reader.Left > 0) {
        if (!pending) {
            StorePlainStretches(reader);
            if (reader.Left <= 0)
                break;
            b = TakeByte(reader);
        }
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
