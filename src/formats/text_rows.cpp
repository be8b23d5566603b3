// The reader's rows of text copied into the document's columns: a transposition, sixteen lines
// by sixteen columns at a time with SSE2 (forty-eight, in three lanes, with 64-byte registers),
// else eight by eight in 64-bit words.
#include "formats/text_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>

namespace {

// Swaps the bytes of sixteen 16-byte rows across the diagonal: byte j of row i becomes byte i of
// row j. Four rounds of interleaving neighbours: bytes, then pairs, fours and eights of them.
[[gnu::always_inline]] inline void TransposeBlock(__m128i r[16])
{
    __m128i a[16], b[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
#pragma GCC unroll 2
    for (int h = 0; h < 16; h += 8)
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            b[h + i] = _mm_unpacklo_epi16(a[h + 2 * i], a[h + 2 * i + 1]);
            b[h + i + 4] = _mm_unpackhi_epi16(a[h + 2 * i], a[h + 2 * i + 1]);
        }
#pragma GCC unroll 4
    for (int g = 0; g < 16; g += 4)
#pragma GCC unroll 2
        for (int i = 0; i < 2; ++i) {
            a[g + i] = _mm_unpacklo_epi32(b[g + 2 * i], b[g + 2 * i + 1]);
            a[g + i + 2] = _mm_unpackhi_epi32(b[g + 2 * i], b[g + 2 * i + 1]);
        }
#pragma GCC unroll 8
    for (int g = 0; g < 16; g += 2) {
        r[g] = _mm_unpacklo_epi64(a[g], a[g + 1]);
        r[g + 1] = _mm_unpackhi_epi64(a[g], a[g + 1]);
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define NLEDIT_WIDE_ROWS "avx512f,avx512bw"

// The same rounds on four blocks side by side, one in each 16-byte lane of the 64-byte rows (the
// rounds of fours and eights keep every element: their masks are whole, which spares GCC 12's
// headers an undefined starting value).
[[gnu::target(NLEDIT_WIDE_ROWS)]] [[gnu::always_inline]] inline void TransposeLanes(__m512i r[16])
{
    __m512i a[16], b[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm512_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[i + 8] = _mm512_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
#pragma GCC unroll 2
    for (int h = 0; h < 16; h += 8)
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            b[h + i] = _mm512_unpacklo_epi16(a[h + 2 * i], a[h + 2 * i + 1]);
            b[h + i + 4] = _mm512_unpackhi_epi16(a[h + 2 * i], a[h + 2 * i + 1]);
        }
#pragma GCC unroll 4
    for (int g = 0; g < 16; g += 4)
#pragma GCC unroll 2
        for (int i = 0; i < 2; ++i) {
            a[g + i] = _mm512_maskz_unpacklo_epi32(0xFFFF, b[g + 2 * i], b[g + 2 * i + 1]);
            a[g + i + 2] = _mm512_maskz_unpackhi_epi32(0xFFFF, b[g + 2 * i], b[g + 2 * i + 1]);
        }
#pragma GCC unroll 8
    for (int g = 0; g < 16; g += 2) {
        r[g] = _mm512_maskz_unpacklo_epi64(0xFF, a[g], a[g + 1]);
        r[g + 1] = _mm512_maskz_unpackhi_epi64(0xFF, a[g], a[g + 1]);
    }
}

// Whether the processor has the 64-byte registers and their byte operations.
const bool WideRows = __builtin_cpu_supports("avx512bw");

// Sixteen whole rows of 48 bytes in sixteen registers, their three blocks transposed at once:
// lane k of register j is then column 16k + j + 1 of the sixteen lines. Each lane is stored by
// a masked store of the whole register 16 x k bytes before its place, so no lane is taken out.
[[gnu::target(NLEDIT_WIDE_ROWS)]] void StoreColumnsWide(const TextRows& rows, DocumentBuffer& document, int16_t lines)
{
    static_assert(TextRowWidth == 48 && MaxColumns == 44);
    constexpr size_t Column = MaxLines + 1;   // bytes from one column of the text to the next
    uint8_t* const text = &document.Text[0][0];
    for (size_t line = 1; line <= size_t(std::min(lines, MaxLines)); line += 16) {
        __m512i block[16];
#pragma GCC unroll 16
        for (size_t k = 0; k < 16; ++k)
            block[k] = _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFF, &rows[line + k][0]);
        TransposeLanes(block);
#pragma GCC unroll 16
        for (size_t j = 0; j < 16; ++j) {
            _mm512_mask_storeu_epi8(text + (j + 1) * Column + line, 0xFFFF, block[j]);
            _mm512_mask_storeu_epi8(text + (j + 17) * Column + line - 16, 0xFFFF0000, block[j]);
            if (j < 12)
                _mm512_mask_storeu_epi8(text + (j + 33) * Column + line - 32, 0xFFFF00000000, block[j]);
        }
    }
}
#endif

}   // namespace

// Sixteen loads, a transpose in registers and sixteen stores instead of 256 stores one text row
// apart; the last block of a line has twelve columns. Where the processor has 64-byte registers,
// all three blocks of sixteen lines at once.
void StoreColumns(const TextRows& rows, DocumentBuffer& document, int16_t lines)
{
    static_assert(MaxLines % 16 == 0 && TextRowWidth % 16 == 0 && TextRowWidth >= size_t(MaxColumns));
    static_assert(TextRowBlock == 16);
#if defined(NLEDIT_WIDE_ROWS)
    if (WideRows) {
        StoreColumnsWide(rows, document, lines);
        return;
    }
#endif
    for (size_t line = 1; line <= size_t(std::min(lines, MaxLines)); line += 16)
        for (size_t first = 0; first < size_t(MaxColumns); first += 16) {
            __m128i block[16];
#pragma GCC unroll 16
            for (size_t k = 0; k < 16; ++k)
                block[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rows[line + k][first]));
            TransposeBlock(block);
            const size_t columns = std::min(size_t(16), size_t(MaxColumns) - first);
            for (size_t j = 0; j < columns; ++j)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&document.Text[first + j + 1][line]), block[j]);
        }
}

// Sixteen lines of the columns from first + 1 on, the count of them the row has, and blanks after
// them, in sixteen rows: the count known when compiling, so no column is tested at run time.
template <size_t Columns>
[[gnu::always_inline]] inline void LoadBlock(const DocumentBuffer& document, TextRows& rows, size_t line, size_t first)
{
    __m128i block[16];
#pragma GCC unroll 16
    for (size_t j = 0; j < 16; ++j)
        block[j] = j < Columns ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(&document.Text[first + j + 1][line]))
                               : _mm_set1_epi8(' ');
    TransposeBlock(block);
#pragma GCC unroll 16
    for (size_t k = 0; k < 16; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&rows[line + k][first]), block[k]);
}

// The same transpose back: sixteen columns (blanks past column 44) of sixteen lines each become
// sixteen rows.
void LoadRows(const DocumentBuffer& document, TextRows& rows, int16_t lines)
{
    static_assert(MaxColumns == 44 && TextRowWidth == 48);
    for (size_t line = 1; line <= size_t(std::min(lines, MaxLines)); line += 16) {
        LoadBlock<16>(document, rows, line, 0);
        LoadBlock<16>(document, rows, line, 16);
        LoadBlock<12>(document, rows, line, 32);
    }
}

#else

namespace {

// Swaps the quarters of the two words of a round: the bytes of a's upper half of each block of
// 2 x shift bits change places with those of b's lower half.
void SwapQuarters(uint64_t& a, uint64_t& b, unsigned shift, uint64_t mask)
{
    const uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Swaps the bytes of eight words as the cells of an 8 x 8 table across its diagonal: byte j of word
// i becomes byte i of word j. Three rounds, each swapping the two off-diagonal quarters of every
// block of 2, 4 and 8 bytes square.
void TransposeBlock(uint64_t& w0, uint64_t& w1, uint64_t& w2, uint64_t& w3, uint64_t& w4, uint64_t& w5, uint64_t& w6,
                    uint64_t& w7)
{
    constexpr uint64_t Bytes = 0x00FF00FF00FF00FF, Pairs = 0x0000FFFF0000FFFF, Quads = 0x00000000FFFFFFFF;
    SwapQuarters(w0, w1, 8, Bytes);
    SwapQuarters(w2, w3, 8, Bytes);
    SwapQuarters(w4, w5, 8, Bytes);
    SwapQuarters(w6, w7, 8, Bytes);
    SwapQuarters(w0, w2, 16, Pairs);
    SwapQuarters(w1, w3, 16, Pairs);
    SwapQuarters(w4, w6, 16, Pairs);
    SwapQuarters(w5, w7, 16, Pairs);
    SwapQuarters(w0, w4, 32, Quads);
    SwapQuarters(w1, w5, 32, Quads);
    SwapQuarters(w2, w6, 32, Quads);
    SwapQuarters(w3, w7, 32, Quads);
}

uint64_t LoadWord(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

}   // namespace

// Eight loads, a transpose in registers and eight stores instead of 64 stores one text row
// apart; the last block of a line has four columns.
void StoreColumns(const TextRows& rows, DocumentBuffer& document, int16_t lines)
{
    static_assert(MaxLines % 8 == 0 && TextRowWidth % 8 == 0 && TextRowWidth >= size_t(MaxColumns));
    static_assert(TextRowBlock % 8 == 0);
    // Whole blocks of TextRowBlock lines, as the other branch copies them.
    const int16_t end = std::min<int16_t>(MaxLines, int16_t((lines + TextRowBlock - 1) / TextRowBlock * TextRowBlock));
    if constexpr (std::endian::native != std::endian::little) {
        for (int16_t column = 1; column <= MaxColumns; ++column)
            for (int16_t line = 1; line <= end; ++line)
                document.Text[column][line] = rows[line][column - 1];
        return;
    }
    for (size_t line = 1; line <= size_t(end); line += 8)
        for (size_t first = 0; first < size_t(MaxColumns); first += 8) {
            uint64_t w[8] = {LoadWord(&rows[line][first]),     LoadWord(&rows[line + 1][first]),
                             LoadWord(&rows[line + 2][first]), LoadWord(&rows[line + 3][first]),
                             LoadWord(&rows[line + 4][first]), LoadWord(&rows[line + 5][first]),
                             LoadWord(&rows[line + 6][first]), LoadWord(&rows[line + 7][first])};
            TransposeBlock(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
            const size_t columns = std::min(size_t(8), size_t(MaxColumns) - first);
            for (size_t i = 0; i < columns; ++i)
                std::memcpy(&document.Text[first + i + 1][line], &w[i], 8);
        }
}

// The same transpose back: eight columns (blanks past column 44) of eight lines each become eight
// rows.
void LoadRows(const DocumentBuffer& document, TextRows& rows, int16_t lines)
{
    const int16_t end = std::min<int16_t>(MaxLines, int16_t((lines + TextRowBlock - 1) / TextRowBlock * TextRowBlock));
    if constexpr (std::endian::native != std::endian::little) {
        for (int16_t line = 1; line <= end; ++line) {
            for (int16_t column = 1; column <= MaxColumns; ++column)
                rows[line][column - 1] = document.Text[column][line];
            std::memset(&rows[line][MaxColumns], ' ', TextRowWidth - size_t(MaxColumns));
        }
        return;
    }
    constexpr uint64_t Blanks = 0x2020202020202020;
    for (size_t line = 1; line <= size_t(end); line += 8)
        for (size_t first = 0; first < TextRowWidth; first += 8) {
            const size_t columns = std::min(size_t(8), size_t(MaxColumns) - first);
            uint64_t w[8];
            for (size_t i = 0; i < 8; ++i)
                w[i] = i < columns ? LoadWord(&document.Text[first + i + 1][line]) : Blanks;
            TransposeBlock(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
            for (size_t k = 0; k < 8; ++k)
                std::memcpy(&rows[line + k][first], &w[k], 8);
        }
}

#endif
