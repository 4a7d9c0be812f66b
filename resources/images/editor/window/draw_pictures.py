#!/usr/bin/env python3
"""Draws the small plain pictures of the editor window (the guide's close button, the title bar's
buttons, track icon, radio buttons): flat shapes, written as RGBA PNG without outside packages.
The guide's step pictures are grabbed from the window itself at build time (tools/guideshots).
    python3 resources/images/editor/window/draw_pictures.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(pixel(x / width, y / height))
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
                + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)


def cross(colour, back=CLEAR):
    def pixel(u, v):
        if 0.15 < u < 0.85 and 0.15 < v < 0.85 and (abs(u - v) < 0.08 or abs(u + v - 1) < 0.08):
            return colour
        return back
    return pixel


def bar(colour):
    return lambda u, v: colour if 0.15 < u < 0.85 and 0.45 < v < 0.55 else CLEAR


def frame(colour, inner=None):
    def pixel(u, v):
        outer = 0.15 < u < 0.85 and 0.15 < v < 0.85
        core = 0.25 < u < 0.75 and 0.25 < v < 0.75
        if outer and not core:
            return colour
        if core and inner:
            return inner
        return CLEAR
    return pixel


def disc(colour, dot=None):
    def pixel(u, v):
        d = (u - 0.5) ** 2 + (v - 0.5) ** 2
        if dot and d < 0.04:
            return dot
        if 0.12 < d < 0.2:
            return colour
        return CLEAR
    return pixel


def retry(colour):
    def pixel(u, v):
        d = (u - 0.5) ** 2 + (v - 0.5) ** 2
        if 0.08 < d < 0.14 and not (u > 0.5 and v < 0.5):
            return colour
        if u > 0.5 and v < 0.45 and abs(v - 0.25) < 0.2 - (u - 0.5):
            return colour
        return CLEAR
    return pixel


def film(u, v):
    if 0.1 < u < 0.9 and 0.15 < v < 0.85:
        if (v < 0.27 or v > 0.73) and int(u * 10) % 2 == 0:
            return (34, 34, 34, 255)
        return (153, 153, 153, 255)
    return CLEAR


def logo(u, v):
    return (114, 221, 242, 255) if (u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.2 else CLEAR


def main():
    write_png(os.path.join(HERE, "main_widget", "ID_EDIT_GUIDE_CLOSE.png"), 76, 116,
              lambda u, v: cross((238, 238, 238, 255))(u, v * 116 / 76) if v < 76 / 116 else CLEAR)
    write_png(os.path.join(HERE, "track", "slice_video_icon.png"), 128, 112, film)
    write_png(os.path.join(HERE, "other", "radio_unchecked.png"), 28, 28, disc((217, 217, 217, 255)))
    write_png(os.path.join(HERE, "other", "radio_checked.png"), 28, 28,
              disc((114, 221, 242, 255), (114, 221, 242, 255)))
    write_png(os.path.join(HERE, "effect_title", "logo.png"), 60, 44, logo)
    states = {"": (153, 153, 153, 255), "_hover": (238, 238, 238, 255), "_press": (125, 233, 255, 255)}
    for suffix, colour in states.items():
        write_png(os.path.join(HERE, "effect_title", "min%s.png" % suffix), 32, 32, bar(colour))
        retry_name = "retry_pressed" if suffix == "_press" else "retry%s" % suffix
        write_png(os.path.join(HERE, "effect_title", "%s.png" % retry_name), 32, 32, retry(colour))
        write_png(os.path.join(HERE, "effect_title", "close%s.png" % suffix), 32, 32, cross(colour))
        write_png(os.path.join(HERE, "effect_title", "window_to_max%s.png" % suffix), 32, 32, frame(colour))
        write_png(os.path.join(HERE, "effect_title", "window_to_normal%s.png" % suffix), 32, 32,
                  frame(colour, colour))


if __name__ == "__main__":
    main()
