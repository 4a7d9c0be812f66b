#!/usr/bin/env python3
"""Draws the plain pictures of the common widgets and the recorder's window bases (combo box
arrows, the prompt and programme icons; the avatar and close buttons come from icons.txt
manifests at build time), and holds the shapes the other drawing scripts share.

Only the standard library is used (zlib for PNG), so the pictures can be redrawn anywhere:
    python3 resources/images/tools/draw_placeholders.py
Shapes are sampled 4x4 per pixel for smooth edges.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)  # resources/images


def hex_colour(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2

    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def half_disc_up(cx, cy, r):
    return lambda x, y: y <= cy and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def render(size, layers):
    """layers: list of (shape, rgba); later layers paint over earlier ones."""
    n = 4
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    colour = (0, 0, 0, 0)
                    for shape, rgba in layers:
                        if shape(x, y):
                            colour = rgba
                    a = colour[3] / 255.0
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if alpha > 0:
                rgb = [int(round(acc[i] / acc[3])) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(rows), 9)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def cross(colour):
    return [(segment(0.3, 0.3, 0.7, 0.7, 0.09), colour), (segment(0.7, 0.3, 0.3, 0.7, 0.09), colour)]


def avatar(back, figure):
    return [
        (circle(0.5, 0.5, 0.5), back),
        (circle(0.5, 0.38, 0.17), figure),
        (lambda x, y: circle(0.5, 0.5, 0.46)(x, y) and half_disc_up(0.5, 0.95, 0.32)(x, y), figure),
    ]


def arrow(up, colour):
    if up:
        return [(triangle((0.25, 0.65), (0.75, 0.65), (0.5, 0.35)), colour)]
    return [(triangle((0.25, 0.35), (0.75, 0.35), (0.5, 0.65)), colour)]


def main():
    pictures = {}
    for direction in ("down", "up"):
        for state, colour in (("link", "#bfbfbf"), ("hover", "#ffffff")):
            pictures["other/combobox_arrow_%s_%s.png" % (direction, state)] = (
                24, arrow(direction == "up", hex_colour(colour)))

    cyan = hex_colour("#72ddf2")
    pictures["prompticon.png"] = (112, [
        (ring(0.5, 0.5, 0.46, 0.07), cyan),
        (segment(0.5, 0.27, 0.5, 0.58, 0.09), cyan),
        (circle(0.5, 0.72, 0.05), cyan),
    ])
    pictures["zeb_icon.png"] = (64, [
        (rounded_rect(0.04, 0.04, 0.96, 0.96, 0.2), hex_colour("#292929")),
        (ring(0.5, 0.5, 0.34, 0.07), cyan),
        (circle(0.5, 0.5, 0.18), hex_colour("#ff5a5a")),
    ])

    for relative, (size, layers) in sorted(pictures.items()):
        write_png(os.path.join(ROOT, relative), size, render(size, layers))
        print(relative)


if __name__ == "__main__":
    main()
