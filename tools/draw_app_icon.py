#!/usr/bin/python3
"""Draws the application icon: a dark rounded tile holding a small LED wall (a grid of
glowing modules, one column lit in the accent blue and one in the export orange) on its
steel frame. Pure standard library, so the icon can be rebuilt anywhere.

Usage: draw_app_icon.py OUT.png [SIZE]      (a PNG)
       draw_app_icon.py OUT.ico              (the seven images of the Windows icon resource)
"""
import math
import struct
import sys
import zlib

BG_TOP = (0x1B, 0x26, 0x3B)
BG_BOTTOM = (0x0E, 0x14, 0x20)
FRAME = (0x8A, 0x98, 0xB0)
BLUE = (0x3D, 0x8B, 0xFD)
ORANGE = (0xF5, 0xA6, 0x23)
PANEL = (0x26, 0x30, 0x44)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def rounded_box_coverage(x, y, x0, y0, x1, y1, r):
    """Coverage of pixel centre (x, y) by a rounded rectangle, anti-aliased over one pixel."""
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    d = math.hypot(x - cx, y - cy) - r
    return min(max(0.5 - d, 0.0), 1.0)


def pixel(x, y, size):
    s = size / 256.0
    alpha = rounded_box_coverage(x, y, 8 * s, 8 * s, 248 * s, 248 * s, 48 * s)
    if alpha <= 0:
        return (0, 0, 0, 0)
    color = mix(BG_TOP, BG_BOTTOM, y / size)
    # Steel frame behind the wall.
    if rounded_box_coverage(x, y, 40 * s, 58 * s, 216 * s, 190 * s, 6 * s) > 0.5:
        color = FRAME
    # The LED wall: 6 x 4 modules.
    cols, rows = 6, 4
    wx0, wy0, mw, mh, gap = 46 * s, 64 * s, 26 * s, 28 * s, 2 * s
    for c in range(cols):
        for r in range(rows):
            mx0 = wx0 + c * (mw + gap)
            my0 = wy0 + r * (mh + gap)
            cov = rounded_box_coverage(x, y, mx0, my0, mx0 + mw, my0 + mh, 3 * s)
            if cov > 0:
                lit = BLUE if c in (1, 2, 3) else (ORANGE if c == 4 and r < 2 else PANEL)
                glow = 0.25 * (1 - abs((y - my0) / mh - 0.5))
                color = mix(color, mix(lit, (255, 255, 255), glow), cov)
    # Stand under the wall.
    if 118 * s <= x <= 138 * s and 190 * s <= y <= 214 * s:
        color = FRAME
    if 84 * s <= x <= 172 * s and 210 * s <= y <= 218 * s:
        color = FRAME
    return (*color, round(alpha * 255))


def png_bytes(size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw.extend(pixel(x + 0.5, y + 0.5, size))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_ico(path, sizes):
    """A Windows icon whose images are PNG-compressed, one per size."""
    images = [png_bytes(size) for size in sizes]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in zip(sizes, images):
        dim = size if size < 256 else 0
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    if sys.argv[1].endswith(".ico"):
        write_ico(sys.argv[1], [16, 24, 32, 48, 64, 128, 256])
    else:
        with open(sys.argv[1], "wb") as out:
            out.write(png_bytes(int(sys.argv[2]) if len(sys.argv) > 2 else 256))
