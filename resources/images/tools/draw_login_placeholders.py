#!/usr/bin/env python3
"""Draws the placeholder pictures of the login plug-in's widgets, at the sizes the widgets show
them (":/login_widget/commonLogin/images/"):
    python3 resources/images/tools/draw_login_placeholders.py
The app-download code is not a picture here: the pop-up encodes the download page version.ini
names.
"""
import os
import struct
import zlib

from draw_placeholders import (arrow, avatar, circle, cross, hex_colour, ring, rounded_rect,
                               segment)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "login_widget", "commonLogin", "images")


def render(width, height, layers):
    """Like draw_placeholders.render, for any width and height; shapes use 0..1 on both axes."""
    n = 4
    rows = []
    for py in range(height):
        row = bytearray([0])
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / width
                    y = (py + (sy + 0.5) / n) / height
                    colour = (0, 0, 0, 0)
                    for shape, rgba in layers:
                        if shape(x, y):
                            colour = rgba
                    a = colour[3] / 255.0
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            rgb = [int(round(acc[i] / acc[3])) for i in range(3)] if alpha > 0 else [0, 0, 0]
            row += bytes(rgb + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(rows), 9)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def tick(colour, width=0.1):
    return [(segment(0.22, 0.52, 0.42, 0.72, width), colour), (segment(0.42, 0.72, 0.8, 0.3, width), colour)]


def main():
    grey, white = hex_colour("#999999"), hex_colour("#ffffff")
    pictures = {
        "head_boy.png": (32, 32, avatar(hex_colour("#dfe6ee"), hex_colour("#8fa3b8"))),
        "delete.png": (16, 16, cross(grey)),
        "switch.png": (14, 14, [(ring(0.5, 0.5, 0.45, 0.12), hex_colour("#666666")),
                                (segment(0.5, 0.05, 0.85, 0.3, 0.12), hex_colour("#666666"))]),
        "whiteOk.png": (34, 34, [(ring(0.5, 0.5, 0.48, 0.07), white)] + tick(white)),
        "tickOff.png": (22, 22, [(circle(0.5, 0.5, 0.5), hex_colour("#f5a623")),
                                 (segment(0.5, 0.22, 0.5, 0.6, 0.12), white), (circle(0.5, 0.77, 0.07), white)]),
        "capsLock.png": (20, 20, [(rounded_rect(0.05, 0.05, 0.95, 0.95, 0.15), grey),
                                  (segment(0.5, 0.25, 0.28, 0.5, 0.1), white),
                                  (segment(0.5, 0.25, 0.72, 0.5, 0.1), white),
                                  (segment(0.32, 0.75, 0.68, 0.75, 0.1), white)]),
        "arrow_down_moreinfo.png": (22, 7, arrow(False, grey)),
    }
    for state, colour in (("", "#999999"), ("_hover", "#666666"), ("_press", "#333333")):
        pictures["main_top_close%s.png" % state] = (42, 34, cross(hex_colour(colour)))
        pictures["alert_top_close%s.png" % state] = (22, 22, cross(hex_colour(colour)))

    for name, (width, height, layers) in sorted(pictures.items()):
        write_png(os.path.join(OUT, name), width, height, render(width, height, layers))
        print(name)


if __name__ == "__main__":
    main()
