#!/usr/bin/env python3
"""Draws the editor toolbar's zoom images: four symbols in three states (normal, hover,
pressed), each at 24 px and at two and three times that for dense screens.

Run from this folder: python3 draw-zoom-images.py. Needs nothing but the standard library.
"""
import math
import struct
import zlib

BASE = 24
SAMPLES = 4  # per axis, for smooth edges

STATES = {
    # symbol colour, background colour (None: transparent)
    "normal": ((0x5A, 0x5F, 0x6B), None),
    "hover": ((0x2A, 0x66, 0xC9), (0xE3, 0xE8, 0xF2)),
    "pressed": ((0xFF, 0xFF, 0xFF), (0x2A, 0x66, 0xC9)),
}


def capsule(px, py, ax, ay, bx, by, r):
    """Signed distance to a line segment of radius r."""
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def ring(px, py, cx, cy, radius, half_width):
    return abs(math.hypot(px - cx, py - cy) - radius) - half_width


def box(px, py, x0, y0, x1, y1):
    dx = max(x0 - px, 0.0, px - x1)
    dy = max(y0 - py, 0.0, py - y1)
    inside = min(max(x0 - px, px - x1, y0 - py, py - y1), 0.0)
    return math.hypot(dx, dy) + inside


def rounded_box(px, py, x0, y0, x1, y1, r):
    return box(px, py, x0 + r, y0 + r, x1 - r, y1 - r) - r


LINE = 0.9  # half the stroke width, in 24-px units


def magnifier(px, py):
    lens = ring(px, py, 10.0, 10.0, 5.6, LINE)
    handle = capsule(px, py, 14.3, 14.3, 19.5, 19.5, 1.3)
    return min(lens, handle)


def zoom_minus(px, py):
    return min(magnifier(px, py), capsule(px, py, 7.6, 10.0, 12.4, 10.0, LINE))


def zoom_plus(px, py):
    return min(magnifier(px, py), capsule(px, py, 7.6, 10.0, 12.4, 10.0, LINE),
               capsule(px, py, 10.0, 7.6, 10.0, 12.4, LINE))


def zoom_page(px, py):
    # A page inside four corner marks: fit the page into the view.
    page = abs(rounded_box(px, py, 8.0, 6.5, 16.0, 17.5, 1.0)) - LINE * 0.8
    marks = []
    for (cx, cy, sx, sy) in ((3.5, 3.5, 1, 1), (20.5, 3.5, -1, 1), (3.5, 20.5, 1, -1), (20.5, 20.5, -1, -1)):
        marks.append(capsule(px, py, cx, cy, cx + 3.5 * sx, cy, LINE * 0.8))
        marks.append(capsule(px, py, cx, cy, cx, cy + 3.5 * sy, LINE * 0.8))
    return min([page] + marks)


def zoom_actual(px, py):
    # "1:1"
    one_a = min(capsule(px, py, 7.0, 7.0, 7.0, 17.0, LINE), capsule(px, py, 7.0, 7.0, 5.0, 9.0, LINE))
    one_b = min(capsule(px, py, 17.0, 7.0, 17.0, 17.0, LINE), capsule(px, py, 17.0, 7.0, 15.0, 9.0, LINE))
    dots = min(math.hypot(px - 12.0, py - 9.5) - 1.1, math.hypot(px - 12.0, py - 14.5) - 1.1)
    return min(one_a, one_b, dots)


SYMBOLS = {"minus": zoom_minus, "plus": zoom_plus, "page": zoom_page, "actual": zoom_actual}


def coverage(shape, x, y, scale):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = (x + (sx + 0.5) / SAMPLES) / scale
            py = (y + (sy + 0.5) / SAMPLES) / scale
            if shape(px, py) <= 0:
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def background(x, y, scale):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = (x + (sx + 0.5) / SAMPLES) / scale
            py = (y + (sy + 0.5) / SAMPLES) / scale
            if rounded_box(px, py, 0.5, 0.5, 23.5, 23.5, 4.0) <= 0:
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def over(top, top_alpha, bottom, bottom_alpha):
    alpha = top_alpha + bottom_alpha * (1 - top_alpha)
    if alpha == 0:
        return (0, 0, 0), 0.0
    colour = tuple((t * top_alpha + b * bottom_alpha * (1 - top_alpha)) / alpha
                   for t, b in zip(top, bottom))
    return colour, alpha


def render(shape, state, scale):
    ink, fill = STATES[state]
    size = BASE * scale
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            colour, alpha = (0, 0, 0), 0.0
            if fill is not None:
                colour, alpha = fill, background(x, y, scale)
            colour, alpha = over(ink, coverage(shape, x, y, scale), colour, alpha)
            row += bytes(int(round(c)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return size, b"".join(rows)


def png(size, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    for name, shape in SYMBOLS.items():
        for state in STATES:
            for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
                size, raw = render(shape, state, scale)
                with open("zoom-%s-%s%s.png" % (name, state, suffix), "wb") as out:
                    out.write(png(size, raw))


if __name__ == "__main__":
    main()
