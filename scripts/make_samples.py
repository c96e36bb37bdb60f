#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Makes the sample pages in samples/: barcodes drawn by the zint command, placed
# on white pages and written as PNG and multi-page TIFF by the small writers below.
# Run once from anywhere; the output is committed, so barscan needs no zint.
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "samples")

# Page size and where the barcode's top-left corner goes: the barcode sits in
# the top-left quarter, so a rectangle reported upside down is easy to spot.
PAGE_W, PAGE_H = 600, 360
MARGIN = 40


def zint_bitmap(tmp, symbology, data, rotate=0, scale=1, escapes=False):
    """Renders one symbol with zint as BMP; returns rows of 0/1 (1 = black), top row first.
    escapes: data holds zint's backslash escapes (\\0 for NUL, \\e for ESC, \\xNN ...)."""
    path = os.path.join(tmp, "symbol.bmp")
    args = ["zint", "-b", symbology, "-d", data, "--filetype=BMP", "-o", path]
    if escapes:
        args.append("--esc")
    if rotate:
        args.append("--rotate=%d" % rotate)
    if scale != 1:
        args.append("--scale=%g" % scale)
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        raw = f.read()
    offset, = struct.unpack_from("<I", raw, 10)
    header, width, height, _planes, bits = struct.unpack_from("<IiiHH", raw, 14)
    if bits != 1:
        sys.exit("zint wrote a %d-bit BMP; expected 1 bit per pixel" % bits)
    palette = raw[14 + header:offset]
    black_index = 0 if sum(palette[0:3]) < sum(palette[4:7]) else 1
    stride = ((width + 31) // 32) * 4
    rows = []
    for r in range(abs(height)):
        src = r if height < 0 else abs(height) - 1 - r
        line = raw[offset + src * stride: offset + (src + 1) * stride]
        rows.append([1 if ((line[x >> 3] >> (7 - (x & 7))) & 1) == black_index else 0
                     for x in range(width)])
    return rows


def page(width, height, symbol=None, at=(MARGIN, MARGIN)):
    rows = [[0] * width for _ in range(height)]
    if symbol:
        x0, y0 = at
        for r, line in enumerate(symbol):
            rows[y0 + r][x0:x0 + len(line)] = line
    return rows


def blank_page():
    """A page with a frame and blocks like paragraphs: black, but nothing like bars."""
    rows = page(PAGE_W, PAGE_H)
    for y in range(PAGE_H):
        for x in range(PAGE_W):
            frame = x < 6 or y < 6 or x >= PAGE_W - 6 or y >= PAGE_H - 6
            block = any(60 <= x < 540 and top <= y < top + 30 for top in (60, 140, 220))
            rows[y][x] = 1 if frame or block else 0
    return rows


def png_bytes(rows, depth):
    """Grey PNG of 1 or 8 bits per pixel; black is 0 in both."""
    width, height = len(rows[0]), len(rows)
    data = bytearray()
    for line in rows:
        data.append(0)  # filter: none
        if depth == 8:
            data.extend(0 if v else 255 for v in line)
        else:
            data.extend(pack_bits_row(line, white_is_one=True))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(data), 9))
            + chunk(b"IEND", b""))


def pack_bits_row(line, white_is_one):
    out = bytearray((len(line) + 7) // 8)
    for x, v in enumerate(line):
        if (v == 0) == white_is_one:
            out[x >> 3] |= 0x80 >> (x & 7)
    return bytes(out)


def packbits(row):
    """PackBits compression of one row (TIFF compression 32773)."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run > 1:
            out += bytes([257 - run, row[i]])
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and not (i + 1 < len(row) and row[i + 1] == row[i]):
            i += 1
        out += bytes([i - start - 1]) + row[start:i]
    return bytes(out)


def tiff_bytes(pages, dpi=200):
    """Multi-page TIFF, 1 bit per pixel, 0 = white (the fax convention), PackBits."""
    out = bytearray(b"II*\x00\x00\x00\x00\x00")
    prev_link = 4  # where the offset of the next IFD goes
    for rows in pages:
        width, height = len(rows[0]), len(rows)
        strip = b"".join(packbits(pack_bits_row(line, white_is_one=False)) for line in rows)
        strip_at = len(out)
        out += strip
        if len(out) % 2:
            out += b"\x00"
        res_at = len(out)
        out += struct.pack("<II", dpi, 1)
        tags = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, 32773), (262, 3, 0),
                (273, 4, strip_at), (277, 3, 1), (278, 4, height), (279, 4, len(strip)),
                (282, 5, res_at), (283, 5, res_at), (296, 3, 2)]
        ifd_at = len(out)
        struct.pack_into("<I", out, prev_link, ifd_at)
        out += struct.pack("<H", len(tags))
        for tag, kind, value in tags:
            if kind == 3:  # SHORT: the value sits left-justified in the 4-byte field
                out += struct.pack("<HHIHH", tag, kind, 1, value, 0)
            else:  # LONG, or the offset of a RATIONAL
                out += struct.pack("<HHII", tag, kind, 1, value)
        prev_link = len(out)
        out += b"\x00\x00\x00\x00"
    return bytes(out)


def spoil_strips(tiff, index):
    """The TIFF with the strips of page index (from 0) placed beyond the end of
    the file, so that the page cannot be decoded while the others can."""
    out = bytearray(tiff)
    ifd, = struct.unpack_from("<I", out, 4)
    for _ in range(index):
        entries, = struct.unpack_from("<H", out, ifd)
        ifd, = struct.unpack_from("<I", out, ifd + 2 + 12 * entries)
    entries, = struct.unpack_from("<H", out, ifd)
    for e in range(entries):
        at = ifd + 2 + 12 * e
        tag, kind = struct.unpack_from("<HH", out, at)
        if tag == 273:  # StripOffsets, one LONG
            assert kind == 4, "expected a LONG strip offset"
            struct.pack_into("<I", out, at + 8, len(out) + 100)
    return bytes(out)


def write(name, content):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(content)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="barscan-samples-") as tmp:
        # (file, zint symbology, data, bits per pixel of the PNG)
        singles = [
            ("code39.png", "CODE39", "BARSCAN-39", 1),
            ("code128.png", "CODE128", "Barscan-128", 1),
            ("ean13.png", "EANX", "590123412345", 1),
            ("ean8.png", "EANX", "9638507", 1),
            ("upca.png", "UPCA", "01234567890", 8),
            ("upce.png", "UPCE", "123456", 8),
            ("code25.png", "C25INTER", "1234567890", 8),
            ("codabar.png", "CODABAR", "A40156B", 8),
        ]
        for name, symbology, data, depth in singles:
            write(name, png_bytes(page(PAGE_W, PAGE_H, zint_bitmap(tmp, symbology, data)), depth))
        # A portrait page with the symbol turned a quarter clockwise: read along columns.
        turned = zint_bitmap(tmp, "CODE128", "ROTATED-90", rotate=90)
        write("rotated.png", png_bytes(page(PAGE_H, PAGE_W, turned), 8))
        write("blank.png", png_bytes(blank_page(), 8))
        write("multipage.tif", tiff_bytes([
            page(PAGE_W, PAGE_H, zint_bitmap(tmp, "CODE39", "PAGE-ONE")),
            blank_page(),
            page(PAGE_W, PAGE_H, zint_bitmap(tmp, "CODE128", "Page-3")),
        ]))


if __name__ == "__main__":
    main()
