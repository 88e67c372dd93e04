#!/usr/bin/env python3
"""Writes the small test images of the GDI tests.

Every image shows the same picture: pixel (x, y) has red 40*x + 10,
green 60*y + 20 and blue 200 - 30*x (indexed images use a palette that
holds exactly those colours). The tests compute the same formula.
"""
import struct
import zlib

W, H = 5, 3


def colour(x, y):
    return (40 * x + 10, 60 * y + 20, 200 - 30 * x)


def png(path, alpha):
    rows = b""
    for y in range(H):
        rows += b"\x00"
        for x in range(W):
            r, g, b = colour(x, y)
            rows += bytes([r, g, b] + ([255 - 50 * y] if alpha else []))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", W, H, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)


def bmp(path, bits, top_down=False):
    palette = b""
    if bits <= 8:
        entries = [colour(x, y) for y in range(H) for x in range(W)]
        entries += [(0, 0, 0)] * ((1 << bits) - len(entries)) if bits > 1 else []
        palette = b"".join(bytes([b, g, r, 0]) for r, g, b in entries[: 1 << bits])
    stride = (W * bits + 31) // 32 * 4
    pixels = b""
    order = range(H) if top_down else reversed(range(H))
    for y in order:
        row = bytearray(stride)
        for x in range(W):
            r, g, b = colour(x, y)
            if bits == 24:
                row[3 * x : 3 * x + 3] = bytes([b, g, r])
            elif bits == 32:
                row[4 * x : 4 * x + 4] = bytes([b, g, r, 0])
            else:
                index = (y * W + x) % (1 << bits)
                bit = x * bits
                row[bit // 8] |= index << (8 - bits - bit % 8)
        pixels += bytes(row)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<IiiHHIIiiII", 40, W, -H if top_down else H, 1, bits, 0, len(pixels), 3780, 3780, 0, 0)
    data = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + palette + pixels
    open(path, "wb").write(data)


png("rgb-5x3.png", alpha=False)
png("rgba-5x3.png", alpha=True)
bmp("rgb24-5x3.bmp", 24)
bmp("rgb32-topdown-5x3.bmp", 32, top_down=True)
bmp("pal8-5x3.bmp", 8)
bmp("pal4-5x3.bmp", 4)
