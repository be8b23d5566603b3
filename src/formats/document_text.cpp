// The document as readable UTF-8 text: a line per document line, attributes and codes as escapes.
#include "formats/document_text.h"

#include <array>
#include <cstdio>
#include <span>
#include <vector>

#include "formats/charset.h"
#include "formats/line_wrap.h"

namespace {

constexpr uint8_t Blank = 32;
constexpr uint8_t Backslash = 92;
constexpr uint8_t LineEndByte = 10;   // ends a line in the document file's string
constexpr uint8_t MarkByte = 11;      // with B, U or I after it: a line attribute in that string
constexpr int TabStop = 8;

// The calculator's translation codes for its ASCII transfers.
struct HpCode {
    uint8_t Code;       // calculator code
    const char* Name;   // the two characters after the backslash
};
constexpr HpCode HpCodes[] = {
    {128, "<)"}, {129, "x-"}, {130, ".V"}, {131, "v/"}, {132, ".S"}, {133, "GS"}, {134, "|>"}, {135, "pi"},
    {136, ".d"}, {137, "<="}, {138, ">="}, {139, "=/"}, {140, "Ga"}, {141, "->"}, {142, "<-"}, {143, "|v"},
    {144, "|^"}, {145, "Gg"}, {146, "Gd"}, {147, "Ge"}, {148, "Gn"}, {149, "Gh"}, {150, "Gl"}, {151, "Gr"},
    {152, "Gs"}, {153, "Gt"}, {154, "Gw"}, {155, "GD"}, {156, "PI"}, {157, "GW"}, {158, "[]"}, {159, "oo"},
    {171, "<<"}, {176, "^o"}, {187, ">>"}, {215, ".x"}, {216, "0/"}, {223, "Gb"}, {247, ":-"},
};

std::string DecimalEscape(uint8_t code)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\%03u", unsigned{code});
    return text;
}

std::string CodeText(uint8_t code, TextEscapes escapes)
{
    if (escapes == TextEscapes::None)
        return CalcCodeToUtf8(code);
    if (code == Backslash)
        return "\\\\";
    if (escapes == TextEscapes::Hp) {
        if (code >= 32 && code <= 126)
            return std::string(1, static_cast<char>(code));
        if (const char* name = HpTranslation(code))
            return std::string("\\") + name;
        return DecimalEscape(code);
    }
    std::string utf8 = CalcCodeToUtf8(code);
    return utf8.empty() ? DecimalEscape(code) : utf8;
}

// CodeText of every code in each of the three forms, made once: a document's text looks it up
// for each of its characters.
const std::string& CodeTextOf(uint8_t code, TextEscapes escapes)
{
    using Table = std::array<std::string, 256>;
    static const std::array<Table, 3> tables = [] {
        std::array<Table, 3> made;
        for (TextEscapes form : {TextEscapes::Standard, TextEscapes::Hp, TextEscapes::None})
            for (unsigned c = 0; c < 256; ++c)
                made[size_t(form)][c] = CodeText(static_cast<uint8_t>(c), form);
        return made;
    }();
    return tables[size_t(escapes)][code];
}

// A code read from a line, with the input column it came from.
struct ReadCode {
    uint8_t Code;   // calculator code
    int Column;     // character of the input line, from 1
};

// A line of input turned into its attributes and codes.
struct ReadLine {
    bool Bold = false, Underline = false, Inverse = false;   // attribute escapes at its start
    std::vector<ReadCode> Codes;                             // its characters, tabs expanded
};

bool Refuse(TextRefusal& refusal, int line, int column, const std::string& message)
{
    refusal = TextRefusal{line, column, message};
    return false;
}

// The characters of a line as TextToCalcChars gives them.
struct DecodedChars {
    const std::vector<CalcChar>& Chars;   // every character, with its codes

    size_t size() const { return Chars.size(); }
    char32_t Point(size_t i) const { return Chars[i].Source.Point; }
    bool Valid(size_t i) const { return Chars[i].Source.Valid; }
    size_t Offset(size_t i) const { return Chars[i].Source.Offset; }
    std::string_view Codes(size_t i) const { return Chars[i].Codes(); }
};

// The characters of a line of printable ASCII and tabs alone, each byte one character that is
// its own code: what TextToCalcChars would give, without building it.
struct AsciiChars {
    std::string_view Bytes;   // the line

    size_t size() const { return Bytes.size(); }
    char32_t Point(size_t i) const { return static_cast<uint8_t>(Bytes[i]); }
    bool Valid(size_t) const { return true; }
    size_t Offset(size_t i) const { return i; }
    std::string_view Codes(size_t i) const { return std::string_view(Bytes.data() + i, 1); }
};

bool IsPlainAscii(std::string_view bytes)
{
    for (char byte : bytes)
        if ((byte < 32 || byte > 126) && byte != '\t')
            return false;
    return true;
}

template <class Chars>
char32_t PointAt(const Chars& chars, size_t i)
{
    return i < chars.size() ? chars.Point(i) : 0;
}

bool IsDigit(char32_t point)
{
    return point >= '0' && point <= '9';
}

// The code of the escape that starts at the backslash chars[i], and its length in characters;
// length 0 when the backslash starts none. The translation codes count only in hp text.
template <class Chars>
size_t ReadEscape(const Chars& chars, size_t i, TextEscapes escapes, uint8_t& code)
{
    if (escapes == TextEscapes::None)
        return 0;
    char32_t a = PointAt(chars, i + 1), b = PointAt(chars, i + 2), c = PointAt(chars, i + 3);
    if (a == '\\') {
        code = Backslash;
        return 2;
    }
    if (IsDigit(a) && IsDigit(b) && IsDigit(c)) {
        unsigned value = (a - '0') * 100 + (b - '0') * 10 + (c - '0');
        if (value <= 255) {
            code = static_cast<uint8_t>(value);
            return 4;
        }
    }
    if (escapes != TextEscapes::Hp)
        return 0;
    for (const HpCode& hp : HpCodes)
        if (a == static_cast<unsigned char>(hp.Name[0]) && b == static_cast<unsigned char>(hp.Name[1])) {
            code = hp.Code;
            return 3;
        }
    return 0;
}

std::string CodePointName(char32_t point)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
    return name;
}

template <class Chars>
bool ReadChars(const Chars& chars, std::string_view bytes, int number, TextEscapes escapes, ReadLine& line,
               TextRefusal& refusal)
{
    line.Codes.reserve(chars.size());
    size_t i = 0;
    for (; escapes != TextEscapes::None && PointAt(chars, i) == '\\'; i += 2) {
        char32_t letter = PointAt(chars, i + 1);
        if (letter == 'B')
            line.Bold = true;
        else if (letter == 'U')
            line.Underline = true;
        else if (letter == 'I')
            line.Inverse = true;
        else
            break;
    }
    while (i < chars.size()) {
        const char32_t point = chars.Point(i);
        int column = static_cast<int>(i) + 1;
        if (!chars.Valid(i)) {
            char message[96];
            std::snprintf(message, sizeof message, "byte 0x%02X is not UTF-8; save the text as UTF-8",
                          static_cast<unsigned>(static_cast<uint8_t>(bytes[chars.Offset(i)])));
            return Refuse(refusal, number, column, message);
        }
        if (point == '\t') {
            do
                line.Codes.push_back(ReadCode{Blank, column});
            while (line.Codes.size() % TabStop != 0);
            ++i;
            continue;
        }
        uint8_t escaped = 0;
        size_t length = point == '\\' ? ReadEscape(chars, i, escapes, escaped) : 0;
        std::string_view codes;   // what the character or escape stands for
        const char single[1] = {static_cast<char>(length == 0 ? Backslash : escaped)};
        if (point == '\\' && length == 0) {
            codes = std::string_view(single, 1);
            length = 1;
        } else if (length == 0) {
            if (chars.Codes(i).empty())
                return Refuse(refusal, number, column,
                              "the character " + CodePointName(point) + " has no calculator code; replace it" +
                                  (escapes == TextEscapes::None ? "" : " or write a code as \\NNN"));
            codes = chars.Codes(i);
            length = 1;
        } else {
            codes = std::string_view(single, 1);
        }
        for (char byte : codes) {
            const uint8_t code = static_cast<uint8_t>(byte);
            if (code == LineEndByte)
                return Refuse(refusal, number, column,
                              "code 10 would end the line in the document file; start a new line instead");
            if (!line.Codes.empty() && line.Codes.back().Code == MarkByte &&
                (code == 'B' || code == 'U' || code == 'I'))
                return Refuse(refusal, number, line.Codes.back().Column,
                              std::string("code 11 followed by ") + static_cast<char>(code) +
                                  " would be read back as a line attribute; put something between them");
            line.Codes.push_back(ReadCode{code, column});
        }
        i += length;
    }
    while (!line.Codes.empty() && line.Codes.back().Code == Blank)
        line.Codes.pop_back();
    return true;
}

// A line of printable ASCII is read byte by byte; any other through its decoded characters, in
// chars, whose room the lines share.
bool ReadInputLine(std::string_view bytes, int number, TextEscapes escapes, ReadLine& line,
                   std::vector<CalcChar>& chars, TextRefusal& refusal)
{
    if (IsPlainAscii(bytes))
        return ReadChars(AsciiChars{bytes}, bytes, number, escapes, line, refusal);
    TextToCalcChars(bytes, chars);
    return ReadChars(DecodedChars{chars}, bytes, number, escapes, line, refusal);
}

}   // namespace

const char* HpTranslation(uint8_t code)
{
    for (const HpCode& hp : HpCodes)
        if (hp.Code == code)
            return hp.Name;
    return nullptr;
}

bool DocumentToText(const DocumentBuffer& document, const DocumentTextOptions& options, std::string& text,
                    TextRefusal& refusal)
{
    const bool plain = options.Escapes == TextEscapes::None;
    const int lastLine = LastNonBlankLine(document);
    text.clear();
    for (int line = 1; line <= lastLine; ++line) {
        int16_t last = LastNonBlank(document, static_cast<int16_t>(line));
        if (last != 0 && !plain) {
            text += document.Bold[line] ? "\\B" : "";
            text += document.Underline[line] ? "\\U" : "";
            text += document.Inverse[line] ? "\\I" : "";
        }
        for (int16_t column = 1; column <= last; ++column) {
            const uint8_t code = document.Text[column][line];
            const std::string& written = CodeTextOf(code, options.Escapes);
            if (written.empty())
                return Refuse(refusal, line, column,
                              "code " + std::to_string(code) +
                                  " has no character, so plain text cannot hold it; convert without --plain to "
                                  "write it as " +
                                  DecimalEscape(code));
            text += written;
        }
        text += '\n';
    }
    return true;
}

bool NextTextLine(std::string_view& text, std::string_view& line)
{
    if (text.empty())
        return false;
    const size_t end = text.find('\n');
    line = std::string_view(text.data(), end == std::string_view::npos ? text.size() : end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return true;
}

bool DocumentFromText(std::string_view text, const DocumentTextOptions& options, DocumentBuffer& document,
                      TextRefusal& refusal)
{
    ClearDocument(document);
    if (text.size() > TextByteLimit)
        return Refuse(refusal, 1, 1,
                      "the text has " + std::to_string(text.size()) +
                          " bytes, far more than a document holds; is it the right file?");
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    int line = 0;   // document lines filled so far
    int lastFilled = 1;
    int number = 0;
    std::string_view bytes;
    ReadLine read;                   // each line in turn, in the room of the longest so far
    std::vector<CalcChar> decoded;   // the characters of each line that is not plain ASCII, likewise
    while (NextTextLine(text, bytes)) {
        ++number;
        read.Bold = read.Underline = read.Inverse = false;
        read.Codes.clear();
        if (!ReadInputLine(bytes, number, options.Escapes, read, decoded, refusal))
            return false;
        if (read.Codes.size() > static_cast<size_t>(MaxColumns) && !options.Wrap)
            return Refuse(refusal, number, read.Codes[MaxColumns].Column,
                          "the line has " + std::to_string(read.Codes.size()) +
                              " characters, at most 44 fit; shorten it or use --wrap");
        // A line that fits is its own document line; only a longer one is wrapped into several.
        const auto wrapped = read.Codes.size() > static_cast<size_t>(MaxColumns)
                                 ? WrapLine(read.Codes, [](const ReadCode& c) { return c.Code; })
                                 : std::vector<std::vector<ReadCode>>{};
        const std::span<const std::vector<ReadCode>> pieces =
            wrapped.empty() ? std::span<const std::vector<ReadCode>>(&read.Codes, 1) : wrapped;
        for (const std::vector<ReadCode>& codes : pieces) {
            if (line == MaxLines) {
                if (codes.empty())
                    continue;
                return Refuse(refusal, number, codes.front().Column,
                              "the document would have more than 496 lines; split the text into two documents");
            }
            ++line;
            if (!codes.empty())
                lastFilled = line;
            for (size_t i = 0; i < codes.size(); ++i)
                document.Text[i + 1][line] = codes[i].Code;
            document.Bold[line] = read.Bold;
            document.Underline[line] = read.Underline;
            document.Inverse[line] = read.Inverse;
        }
    }
    document.LastLine = static_cast<int16_t>(lastFilled);
    return true;
}
