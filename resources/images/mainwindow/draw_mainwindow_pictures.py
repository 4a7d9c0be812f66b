#!/usr/bin/env python3
"""Draws the small plain pictures of the recorder's main window (separators, the menu check and tooltip,
the guide's two buttons); the buttons' icons come from icons.txt and the guide's pages from
tools/guideshots, both at build time.

Standard library (zlib for PNG) and the ffmpeg program for the guide's words:  python3 resources/images/mainwindow/draw_mainwindow_pictures.py
Each picture is sampled 3x3 per pixel; later layers paint over earlier ones.
"""
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The face that "Microsoft YaHei" stands for on this desktop.
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def rgba(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def line(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2.0) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def write_png(path, width, height, pixel):
    n = 3
    raw = bytearray()
    for py in range(height):
        raw.append(0)
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = pixel((px + (sx + 0.5) / n) / width, (py + (sy + 0.5) / n) / height)
                    a = c[3] / 255.0
                    for i in range(3):
                        acc[i] += c[i] * a
                    acc[3] += a
            a = acc[3] / (n * n)
            if a > 0:
                raw += bytes([int(acc[0] / acc[3] + 0.5), int(acc[1] / acc[3] + 0.5), int(acc[2] / acc[3] + 0.5),
                              int(a * 255 + 0.5)])
            else:
                raw += bytes(4)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(png)


def caption(path, lines):
    """Writes text lines onto a picture with FFmpeg's text filter (the fonts the desktop shows):
    each line is (text, pixel size, colour, x, y); x and y None centre the line."""
    with tempfile.TemporaryDirectory() as folder:
        filters = []
        for i, (text, size, colour, x, y) in enumerate(lines):
            text_file = os.path.join(folder, "line%d.txt" % i)
            with open(text_file, "w", encoding="utf-8") as f:
                f.write(text)
            filters.append("drawtext=fontfile=%s:textfile=%s:fontsize=%d:fontcolor=%s:x=%s:y=%s" % (
                FONT, text_file, size, colour, "(w-text_w)/2" if x is None else x, "(h-text_h)/2" if y is None else y))
        out = os.path.join(folder, "out.png")
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", os.path.join(HERE, path),
                        "-vf", ",".join(filters), "-pix_fmt", "rgba", "-frames:v", "1", out], check=True)
        shutil.copyfile(out, os.path.join(HERE, path))


def picture(path, width, height, layers):
    def pixel(x, y):
        colour = (0, 0, 0, 0)
        for shape, c in layers:
            if shape(x, y):
                colour = c
        return colour
    write_png(path, width, height, pixel)


def main():
    picture("seperator_short.png", 8, 96, [(rect(0.35, 0.0, 0.65, 1.0), rgba("#444444"))])
    picture("seperator_long.png", 8, 144, [(rect(0.35, 0.0, 0.65, 1.0), rgba("#444444"))])
    picture("seperator_dots.png", 10, 92, [(union(*[circle(0.5, (i + 0.5) / 8, 0.25) for i in range(8)]),
                                            rgba("#555555"))])
    picture("ID_ITEM_CHECK.png", 18, 18, [(union(line(0.15, 0.55, 0.42, 0.8, 0.16), line(0.42, 0.8, 0.88, 0.2, 0.16)),
                                           rgba("#7de9ff"))])
    picture("ID_TOOPTIP_TOP.png", 40, 24, [(rounded(0.0, 0.0, 1.0, 1.0, 0.2), rgba("#000000", 200))])

    # Twice the shown size, for scaled screens.
    picture("ID_ZEB_REC_NEXT_BUTTON.png", 196, 96, [(rounded(0.0, 0.0, 1.0, 1.0, 0.2), rgba("#2a7fd0"))])
    caption("ID_ZEB_REC_NEXT_BUTTON.png", [("下一步", 32, "#ffffff", None, None)])
    picture("ID_ZEB_REC_FINISHED_BUTTON.png", 196, 96, [(rounded(0.0, 0.0, 1.0, 1.0, 0.2), rgba("#2fa36b"))])
    caption("ID_ZEB_REC_FINISHED_BUTTON.png", [("完成", 32, "#ffffff", None, None)])

if __name__ == "__main__":
    main()
