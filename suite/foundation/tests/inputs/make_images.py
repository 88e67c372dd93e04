#!/usr/bin/env python3
"""Writes the test images of the foundation's drawing toolkit tests.

icon-strip-32.png and icon-strip-64.png hold eight icons side by side, one
per hub tab, on magenta RGB(255, 0, 255), the key colour that is left out
when they are blitted. arrow-right-10x22.bmp and arrow-right-20x44.bmp are
the pane's scroll arrow, also on magenta. Each picture is drawn from the
same shapes at 96 dpi and at twice that; edges are hard, because a blended
edge would leave pink pixels around every icon once the key is removed.

Run it in this folder after changing a picture; the outputs are committed.
"""
import math
import struct
import zlib

MAGENTA = (255, 0, 255)


def inside_rect(u, v, left, top, right, bottom):
    return left <= u < right and top <= v < bottom


def near_segment(u, v, a, b, half_width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - (ax + t * dx), v - (ay + t * dy)) <= half_width


def in_triangle(u, v, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (v - p[1]) - (q[1] - p[1]) * (u - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


# Each icon maps a point of its 32 x 32 cell to a colour, or None for the key.
def battery(u, v):
    if inside_rect(u, v, 26, 12, 29, 20):
        return (70, 70, 70)
    if inside_rect(u, v, 3, 8, 26, 24):
        if inside_rect(u, v, 5, 10, 24, 22):
            return (40, 170, 60) if inside_rect(u, v, 7, 12, 19, 20) else (235, 235, 235)
        return (70, 70, 70)
    return None


def clock(u, v):
    r = math.hypot(u - 16, v - 16)
    if r > 14:
        return None
    if r > 11.5:
        return (30, 70, 160)
    if near_segment(u, v, (16, 16), (16, 7), 1.2) or near_segment(u, v, (16, 16), (23, 19), 1.2):
        return (20, 20, 20)
    return (250, 250, 250)


def clean(u, v):
    if inside_rect(u, v, 13, 4, 19, 7):
        return (40, 120, 130)
    if inside_rect(u, v, 6, 7, 26, 10):
        return (40, 120, 130)
    if 11 <= v < 28:
        slant = (v - 11) * 0.18
        if 8 + slant <= u < 24 - slant:
            if any(abs(u - x) < 0.8 for x in (12.5, 16, 19.5)) and v < 26:
                return (30, 90, 100)
            return (70, 170, 180)
    return None


def alert(u, v):
    a, b, c = (16, 3), (30, 28), (2, 28)
    if not in_triangle(u, v, a, b, c):
        return None
    if inside_rect(u, v, 14.5, 10, 17.5, 20) or inside_rect(u, v, 14.5, 22, 17.5, 25):
        return (20, 20, 20)
    inner = in_triangle(u, v, (16, 7), (26.5, 26), (5.5, 26))
    return (250, 200, 0) if inner else (200, 40, 30)


def adjust(u, v):
    for row, knob in ((8, 10), (16, 22), (24, 14)):
        if math.hypot(u - knob, v - row) <= 3.5:
            return (30, 90, 200)
        if inside_rect(u, v, 4, row - 1, 28, row + 1):
            return (90, 90, 90)
    return None


def light(u, v):
    if inside_rect(u, v, 12, 22, 20, 28):
        return (110, 110, 110) if int(v) % 2 == 0 else (160, 160, 160)
    r = math.hypot(u - 16, v - 13)
    if r <= 10:
        return (120, 90, 0) if r > 8.5 else (255, 230, 60)
    return None


def help_icon(u, v):
    r = math.hypot(u - 16, v - 16)
    if r > 14:
        return None
    if math.hypot(u - 16, v - 9) <= 2.2 or inside_rect(u, v, 14.3, 13, 17.7, 25):
        return (255, 255, 255)
    return (40, 100, 200)


def settings(u, v):
    r = math.hypot(u - 16, v - 16)
    angle = math.atan2(v - 16, u - 16)
    tooth = math.cos(8 * angle) > 0.3
    if r <= 4.5:
        return None
    if r <= 10 or (tooth and r <= 13.5):
        return (100, 100, 110)
    return None


ICONS = [battery, clock, clean, alert, adjust, light, help_icon, settings]


def right_arrow(u, v):
    # A 10 x 22 cell: a triangle pointing right.
    return (60, 60, 60) if in_triangle(u, v, (1, 2), (9, 11), (1, 20)) else None


def render(shape, width, height, scale, origin=0):
    """Rows of (r, g, b), shape evaluated at each pixel's centre."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = shape((x + 0.5) / scale - origin, (y + 0.5) / scale)
            row.append(colour if colour is not None else MAGENTA)
        rows.append(row)
    return rows


def strip(scale):
    size = 32 * scale
    rows = [[] for _ in range(size)]
    for icon in ICONS:
        for y, row in enumerate(render(icon, size, size, scale)):
            rows[y].extend(row)
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def write_bmp(path, rows):
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (r, g, b) in enumerate(row):
            line[3 * x : 3 * x + 3] = bytes([b, g, r])
        pixels += bytes(line)
    offset = 14 + 40
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + pixels)


write_png("icon-strip-32.png", strip(1))
write_png("icon-strip-64.png", strip(2))
write_bmp("arrow-right-10x22.bmp", render(right_arrow, 10, 22, 1))
write_bmp("arrow-right-20x44.bmp", render(right_arrow, 20, 44, 2))
