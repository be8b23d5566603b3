// The readers' view of a file's bytes: taken one after the other, 26 for every byte past the end.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/encoding.h"

struct ByteStream {
    std::span<const uint8_t> Bytes;   // the file's bytes
    size_t Next = 0;                  // offset of the next byte to take
};

inline uint8_t Take(ByteStream& stream)
{
    uint8_t b = stream.Next < stream.Bytes.size() ? stream.Bytes[stream.Next] : PastEndByte;
    stream.Next++;
    return b;
}

// Takes count bytes and compares them with expected; on a difference, mismatch is its offset.
template <size_t N>
bool Matches(ByteStream& stream, const std::array<uint8_t, N>& expected, size_t count, size_t& mismatch)
{
    bool same = true;
    for (size_t i = 0; i < count; i++) {
        size_t offset = stream.Next;
        if (Take(stream) != expected[i] && same) {
            mismatch = offset;
            same = false;
        }
    }
    return same;
}

// The reason of a refusal at offset: the bytes there are not what, or there are no more bytes.
inline std::string MissingReason(size_t offset, size_t size, const char* what)
{
    return std::string(offset >= size ? "the bytes end before the " : "no ") + what;
}
