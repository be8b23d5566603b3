#!/usr/bin/env python3
"""One-time conversion of an X11 misc-fixed PCF font into the calculator font source.

Usage: pcf_to_font_txt.py FONT.pcf.gz > font.txt
Reads the bitmaps and the Unicode encoding of the PCF file, picks for each calculator
character code (0-255) the glyph of its Unicode code point, and prints it as a block of
6 columns x 8 rows ('#' set, '.' clear; leftmost column first). The glyph's baseline is put
under row 7, so that rows 2-7 hold capitals and row 1 accents; the second descender row of
the source is dropped. Codes with no glyph are left blank; codes 0-30 get a control picture
made of their hex digit. The output was only a starting point: assets/font/font.txt was then
edited by hand (descenders cut to one row, tall symbols moved up so that row 8 holds
descenders only, lost pixels and missing symbols redrawn) and is the source from then on.
"""
import gzip
import struct
import sys

PCF_PROPERTIES, PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS = 1, 4, 8, 32


def read_pcf(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    assert data[:4] == b"\x01fcp"
    (count,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for i in range(count):
        ttype, fmt, size, offset = struct.unpack_from("<IIII", data, 8 + 16 * i)
        tables[ttype] = (fmt, offset)

    def header(ttype):
        fmt, off = tables[ttype]
        (fmt2,) = struct.unpack_from("<I", data, off)
        big = bool(fmt2 & 4)
        return fmt2, off + 4, (">" if big else "<")

    # Metrics
    fmt, off, e = header(PCF_METRICS)
    metrics = []
    if fmt & 0x100:  # compressed
        (n,) = struct.unpack_from(e + "H", data, off)
        off += 2
        for i in range(n):
            l, r, w, a, d = struct.unpack_from("BBBBB", data, off + 5 * i)
            metrics.append((l - 0x80, r - 0x80, w - 0x80, a - 0x80, d - 0x80))
    else:
        (n,) = struct.unpack_from(e + "I", data, off)
        off += 4
        for i in range(n):
            l, r, w, a, d, _ = struct.unpack_from(e + "hhhhhH", data, off + 12 * i)
            metrics.append((l, r, w, a, d))

    # Bitmaps
    fmt, off, e = header(PCF_BITMAPS)
    (n,) = struct.unpack_from(e + "I", data, off)
    off += 4
    offsets = struct.unpack_from(e + "%dI" % n, data, off)
    off += 4 * n
    sizes = struct.unpack_from(e + "4I", data, off)
    off += 16
    pad = 1 << (fmt & 3)
    bitmaps_base = off
    msb_bit = bool(fmt & 8)
    assert (fmt >> 4) & 3 == 0, "unit size 1 expected"

    def glyph_rows(i):
        l, r, w, a, d = metrics[i]
        width = r - l
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for y in range(a + d):
            bits = []
            for x in range(width):
                byte = data[bitmaps_base + offsets[i] + y * stride + x // 8]
                bit = (byte >> (7 - x % 8)) & 1 if msb_bit else (byte >> (x % 8)) & 1
                bits.append(bit)
            rows.append(bits)
        return rows

    # Encodings
    fmt, off, e = header(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, default = struct.unpack_from(e + "5H", data, off)
    off += 10
    cols = max2 - min2 + 1
    enc = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            (g,) = struct.unpack_from(e + "H", data, off + 2 * ((b1 - min1) * cols + (b2 - min2)))
            if g != 0xFFFF:
                enc[(b1 << 8) | b2] = g
    return metrics, glyph_rows, enc


CALC_128_159 = [0x2220, 0x0078, 0x2207, 0x221A, 0x222B, 0x03A3, 0x25B6, 0x03C0,
                0x2202, 0x2264, 0x2265, 0x2260, 0x03B1, 0x2192, 0x2190, 0x2193,
                0x2191, 0x03B3, 0x03B4, 0x03B5, 0x03B7, 0x03B8, 0x03BB, 0x03C1,
                0x03C3, 0x03C4, 0x03C9, 0x0394, 0x03A0, 0x03A9, 0x25A0, 0x221E]


HEX_DIGITS = [
    ("###", "#.#", "#.#", "#.#", "###"), (".#.", "##.", ".#.", ".#.", "###"),
    ("###", "..#", "###", "#..", "###"), ("###", "..#", ".##", "..#", "###"),
    ("#.#", "#.#", "###", "..#", "..#"), ("###", "#..", "###", "..#", "###"),
    ("###", "#..", "###", "#.#", "###"), ("###", "..#", "..#", ".#.", ".#."),
    ("###", "#.#", "###", "#.#", "###"), ("###", "#.#", "###", "..#", "###"),
    (".#.", "#.#", "###", "#.#", "#.#"), ("##.", "#.#", "##.", "#.#", "##."),
    (".##", "#..", "#..", "#..", ".##"), ("##.", "#.#", "#.#", "#.#", "##."),
    ("###", "#..", "##.", "#..", "###"), ("###", "#..", "##.", "#..", "#.."),
]


def control_picture(code):
    """Codes 0-30: the low hex digit in 3 x 5 pixels; for 0-15 cut out of a solid 5 x 7
    block, for 16-30 drawn plain on rows 1-5 and underlined on row 7."""
    digit = HEX_DIGITS[code % 16]
    grid = [["."] * 6 for _ in range(8)]
    for row in range(8):
        for col in range(5):
            inside = 1 <= row <= 5 and 1 <= col <= 3
            bit = inside and digit[row - 1][col - 1] == "#"
            if code < 16:
                grid[row][col] = "#" if row < 7 and not bit else "."
            else:
                plain = 0 <= row <= 4 and 1 <= col <= 3 and digit[row][col - 1] == "#"
                grid[row][col] = "#" if plain or row == 6 else "."
    return grid


def code_point(code):
    if code == 31:
        return 0x2026
    if code < 32:
        return None
    if code == 127:
        return 0x2592
    if 128 <= code < 160:
        return CALC_128_159[code - 128]
    return code


def main():
    import unicodedata
    metrics, glyph_rows, enc = read_pcf(sys.argv[1])
    for code in range(256):
        cp = code_point(code)
        grid = [["."] * 6 for _ in range(8)]
        if cp is None:
            grid = control_picture(code)
        elif cp in enc:
            i = enc[cp]
            l, r, w, a, d = metrics[i]
            rows = glyph_rows(i)
            for y, bits in enumerate(rows):
                row = 7 - a + y  # baseline below row 7 (index 6)
                for x, bit in enumerate(bits):
                    col = l + x
                    if bit and 0 <= row < 8 and 0 <= col < 6:
                        grid[row][col] = "#"
        try:
            name = unicodedata.name(chr(cp))
        except (ValueError, TypeError):
            name = "CONTROL %d" % code
        print("%d %s" % (code, name))
        for row in grid:
            print("".join(row))
        print()


if __name__ == "__main__":
    main()
