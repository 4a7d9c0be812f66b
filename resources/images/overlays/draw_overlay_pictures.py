#!/usr/bin/env python3
"""Draws the plain pictures of the recording overlays (count-down movie, the control bar's plate);
the bar's and the camera window's buttons come from icons.txt at build time. Standard library only:
    python3 resources/images/overlays/draw_overlay_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# 5x7 digits for the count-down numbers.
DIGITS = {
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
}


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


def colour(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def layers(*pairs):
    """pairs of (inside(x, y), rgba); later pairs paint over earlier ones."""
    def pixel(x, y):
        result = (0, 0, 0, 0)
        for inside, rgba in pairs:
            if inside(x + 0.5, y + 0.5):
                result = rgba
        return result
    return pixel


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def digit(ch, x0, y0, cell):
    rows = DIGITS[ch]
    def inside(x, y):
        col = int((x - x0) // cell)
        row = int((y - y0) // cell)
        return 0 <= row < 7 and 0 <= col < 5 and rows[row][col] == "1"
    return inside


def arc(cx, cy, r, width, fraction):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (r - width <= d <= r):
            return False
        angle = (math.atan2(x - cx, -(y - cy)) / (2 * math.pi)) % 1.0
        return angle <= fraction
    return inside


def countdown():
    # Drawn at the size the count-down shows them (300 x 300 at scale 1), so they are not
    # blown up from a small picture.
    size = 300
    k = size / 120.0
    for i in range(75):
        number = str(3 - i // 25)
        fraction = 1.0 - (i % 25) / 25.0
        cell = 8 * k
        centre = 60 * k
        pixel = layers(
            (circle(centre, centre, 56 * k), (0, 0, 0, 140)),
            (arc(centre, centre, 56 * k, 6 * k, fraction), colour("#f24644")),
            (digit(number, centre - 2.5 * cell, centre - 3.5 * cell, cell), colour("#ffffff")),
        )
        write_png(os.path.join(HERE, "countdownmovie", "countdown%02d.png" % i), size, size, pixel)


def control_bar():
    rec = os.path.join(HERE, "record")
    write_png(os.path.join(rec, "ctrl_bg.png"), 281, 60, layers((rounded(13, 6, 268, 42, 6), colour("#1e1e1e", 235))))
    write_png(os.path.join(rec, "ctrl_bg_transparent.png"), 281, 60,
              layers((rounded(13, 6, 268, 42, 6), colour("#1e1e1e", 60))))


if __name__ == "__main__":
    countdown()
    control_bar()
