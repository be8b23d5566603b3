// The recovery file's bytes: header lines with byte counts and a checksum, then path, document and font.
#include "formats/recovery_format.h"

#include <charconv>

#include "formats/document_format.h"
#include "formats/font_format.h"

namespace {

// Packs an editing session (process id, host, time, path, document and font) into one run of bytes
// and unpacks it again. The header gives the size of each body part, so the body needs no
// separators. Parsing goes from cheap to costly checks: header lines, total size, checksum, then
// whether the document and font can be read. The first failure ends it with a reason.
const std::string Magic = "nledit recovery 1";
const std::string ChecksumKey = "checksum ";
constexpr size_t ChecksumDigits = 16;

// FNV-1a over the bytes, continuing from hash.
uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t hash = 14695981039346656037ull)
{
    // Hashing two pieces in turn, passing the first result on, equals hashing them joined; the
    // writer and the reader both rely on this.
    for (uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value)
{
    static const char* const Digits = "0123456789abcdef";
    std::string text(ChecksumDigits, '0');
    // Digits are filled from the right and leading zeros stay, since the reader insists on exactly
    // 16.
    for (size_t i = ChecksumDigits; i-- > 0; value >>= 4)
        text[i] = Digits[value & 15];
    return text;
}

void Append(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// Reads the header lines one at a time, each "key value".
struct HeaderReader {
    std::span<const uint8_t> Bytes;   // the whole file
    size_t At = 0;                    // the next unread byte

    // The next line without its line feed; false when no line feed comes within the header's limit.
    bool Line(std::string& line)
    {
        // The limit counts from the start of the file, not from At, so it bounds the header as a
        // whole.
        for (size_t end = At; end < Bytes.size() && end < RecoveryHeaderLimit; end++)
            if (Bytes[end] == '\n') {
                line.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(At),
                            Bytes.begin() + static_cast<std::ptrdiff_t>(end));
                At = end + 1;
                return true;
            }
        return false;
    }
    // A line "key value" and its value.
    bool Field(const std::string& key, std::string& value)
    {
        std::string line;
        // The line is used up even when its key is wrong, so a caller cannot try another key on
        // it.
        if (!Line(line) || line.compare(0, key.size() + 1, key + " ") != 0)
            return false;
        value = line.substr(key.size() + 1);
        return true;
    }
    // A line "key N" with a decimal N of at most limit.
    template <typename Number>
    bool Count(const std::string& key, Number limit, Number& value)
    {
        std::string text;
        if (!Field(key, text) || text.empty())
            return false;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must fill the whole value: "12x" stops early and "12 " does too, and both are
        // refused. Only the upper limit is checked, so a signed value may be negative.
        return error == std::errc() && end == text.data() + text.size() && value <= limit;
    }
};

ParsedRecovery Refused(const std::string& reason)
{
    ParsedRecovery parsed;
    parsed.Reason = reason;
    return parsed;
}

}   // namespace

size_t RecoveryReadLimit()
{
    // The sum of the largest parts; ParseRecoveryBytes refuses anything longer.
    return RecoveryHeaderLimit + RecoveryPathLimit + DocumentReadLimit + FontFileSize;
}

std::vector<uint8_t> EncodeRecoveryBytes(const RecoveryContent& content)
{
    std::vector<uint8_t> head;
    // The host name must not contain a line feed, which would end its line early; the path may,
    // because it is read by its byte count.
    Append(head, Magic + "\npid " + std::to_string(content.ProcessId) + "\nhost " + content.HostName + "\ntime " +
                     std::to_string(content.Time) + "\npath " + std::to_string(content.Path.size()) + "\ndocument " +
                     std::to_string(content.Document.size()) + "\nfont " + std::to_string(content.Font.size()) + "\n");
    // The tail starts with the blank line that closes the header, so the checksum covers that line
    // feed too.
    std::vector<uint8_t> tail = {'\n'};
    Append(tail, content.Path);
    tail.insert(tail.end(), content.Document.begin(), content.Document.end());
    tail.insert(tail.end(), content.Font.begin(), content.Font.end());
    // The sum runs over head and tail but not over the checksum line, which cannot include itself.
    const uint64_t sum = Fnv1a(tail, Fnv1a(head));
    std::vector<uint8_t> out = head;
    Append(out, ChecksumKey + Hex(sum) + "\n");
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

ParsedRecovery ParseRecoveryBytes(std::span<const uint8_t> bytes)
{
    HeaderReader reader{bytes};
    std::string line, checksum;
    RecoveryContent content;
    size_t pathSize = 0, documentSize = 0, fontSize = 0;
    if (!reader.Line(line) || line != Magic)
        return Refused("not a recovery file of this editor");
    // The fields are read in the order they are written, and a missing or swapped one is refused.
    if (!reader.Count("pid", UINT64_MAX, content.ProcessId) || !reader.Field("host", content.HostName) ||
        !reader.Count("time", INT64_MAX, content.Time) || !reader.Count("path", RecoveryPathLimit, pathSize) ||
        !reader.Count("document", DocumentReadLimit, documentSize) ||
        !reader.Count("font", static_cast<size_t>(FontFileSize), fontSize))
        return Refused("its header is cut or damaged");
    const size_t sumAt = reader.At;
    if (!reader.Field("checksum", checksum) || checksum.size() != ChecksumDigits || !reader.Line(line) || !line.empty())
        return Refused("its header is cut or damaged");
    const size_t bodyAt = reader.At;
    // The sizes must match exactly, which keeps the slices below inside the bytes.
    if (bytes.size() - bodyAt != pathSize + documentSize + fontSize)
        return Refused("it is cut or has bytes past its end");
    uint64_t sum = Fnv1a(bytes.subspan(0, sumAt));
    // Steps back one byte to take in the blank line's line feed. With sumAt at 100, the checksum
    // line fills bytes 100 to 125, so hashing resumes at 126 and the body starts at 127.
    sum = Fnv1a(bytes.subspan(bodyAt - 1), sum);
    if (Hex(sum) != checksum)
        return Refused("its checksum does not match: it is damaged");
    const auto body = bytes.subspan(bodyAt);
    content.Path.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(pathSize));
    content.Document.assign(body.begin() + static_cast<std::ptrdiff_t>(pathSize),
                            body.begin() + static_cast<std::ptrdiff_t>(pathSize + documentSize));
    content.Font.assign(body.begin() + static_cast<std::ptrdiff_t>(pathSize + documentSize), body.end());
    if (!ParseDocumentBytes(content.Document).Ok)
        return Refused("the document it holds is not a document");
    // A size of 0 means no font was stored. Otherwise the size must be exact, because
    // ParseFontBytes fills in missing bytes and would accept a short font.
    if (fontSize != 0 && (fontSize != static_cast<size_t>(FontFileSize) || !ParseFontBytes(content.Font).Ok))
        return Refused("the font it holds is not a font");
    ParsedRecovery parsed;
    parsed.Ok = true;
    parsed.Content = std::move(content);
    return parsed;
}
