#!/usr/bin/env python3
"""Draws the placeholder pictures of the recorder's main window and its first-use guide.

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


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w):
    return lambda x, y: rect(x0, y0, x1, y1)(x, y) and not rect(x0 + w, y0 + w, x1 - w, y1 - w)(x, y)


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


def tri(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s = (side(a, b, x, y), side(b, c, x, y), side(c, a, x, y))
        return all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return inside


def dashed(x0, y0, x1, y1, w, step):
    outline = frame(x0, y0, x1, y1, w)
    return lambda x, y: outline(x, y) and int((x + y) / step) % 2 == 0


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


# Unit-square glyphs of the tool and title buttons.
GLYPHS = {
    "video_edit": union(ring(0.35, 0.66, 0.1, 0.05), ring(0.65, 0.66, 0.1, 0.05), line(0.4, 0.58, 0.66, 0.25, 0.06),
                        line(0.6, 0.58, 0.34, 0.25, 0.06)),
    "full_screen": union(frame(0.25, 0.3, 0.75, 0.7, 0.05), line(0.3, 0.35, 0.42, 0.35, 0.05),
                         line(0.3, 0.35, 0.3, 0.45, 0.05), line(0.7, 0.65, 0.58, 0.65, 0.05),
                         line(0.7, 0.65, 0.7, 0.55, 0.05)),
    "area": dashed(0.25, 0.28, 0.75, 0.72, 0.05, 0.08),
    "camera": union(ring(0.5, 0.45, 0.17, 0.05), circle(0.5, 0.45, 0.06), line(0.38, 0.72, 0.62, 0.72, 0.06),
                    line(0.5, 0.62, 0.5, 0.72, 0.05)),
    "record_btn": circle(0.5, 0.5, 0.2),
    "main_file_btn": union(frame(0.15, 0.3, 0.85, 0.8, 0.1), rect(0.15, 0.2, 0.45, 0.32)),
    "main_menu_btn": union(line(0.2, 0.3, 0.8, 0.3, 0.1), line(0.2, 0.5, 0.8, 0.5, 0.1), line(0.2, 0.7, 0.8, 0.7, 0.1)),
    "main_min_btn": line(0.2, 0.55, 0.8, 0.55, 0.1),
    "main_close_btn": union(line(0.22, 0.22, 0.78, 0.78, 0.1), line(0.78, 0.22, 0.22, 0.78, 0.1)),
}

TOOL_STATES = {"link": "#cccccc", "hover": "#4fb3ff", "active": "#2a7fd0", "disable": "#555555"}


def tool_button(name, state):
    glyph = GLYPHS[name]
    colour = rgba(TOOL_STATES[state])
    if name == "record_btn":
        fill = {"link": "#eb5656", "hover": "#ff7070", "active": "#eb5656", "disable": "#555555"}[state]
        layers = [(ring(0.5, 0.5, 0.46, 0.05), rgba(fill)), (glyph, rgba(fill))]
    else:
        back = "#3a3a3a" if state in ("hover", "active") else "#2c2c2c"
        layers = [(circle(0.5, 0.5, 0.46), rgba(back)), (glyph, colour)]
    picture("%s_%s.png" % (name, state), 66, 66, layers)


def title_button(name, state):
    colour = {"link": "#cccccc", "hover": "#ffffff", "active": "#4fb3ff", "disable": "#555555"}[state]
    picture("%s_%s.png" % (name, state), 32, 32, [(GLYPHS[name], rgba(colour))])


def sound_switch(name, state):
    colour = rgba("#e1e1e1" if state == "active" else "#565656")
    if name == "microphone":
        glyph = union(rounded(0.38, 0.12, 0.62, 0.58, 0.12), line(0.5, 0.72, 0.5, 0.88, 0.07),
                      line(0.3, 0.88, 0.7, 0.88, 0.07), line(0.26, 0.5, 0.5, 0.74, 0.06),
                      line(0.74, 0.5, 0.5, 0.74, 0.06))
    else:
        glyph = union(rect(0.15, 0.38, 0.35, 0.62), tri((0.3, 0.38), (0.6, 0.15), (0.6, 0.85)),
                      tri((0.3, 0.62), (0.6, 0.15), (0.6, 0.85)), ring(0.6, 0.5, 0.3, 0.06))
    layers = [(glyph, colour)]
    if state == "disable":
        layers.append((line(0.15, 0.15, 0.85, 0.85, 0.08), rgba("#eb5656")))
    picture("%s_%s.png" % (name, state), 48, 48, layers)


def list_button(state):
    colour = {"active": "#cccccc", "hover": "#4fb3ff", "disable": "#555555"}[state]
    picture("main_list_btn_%s.png" % state, 28, 28,
            [(circle(0.5, 0.5, 0.48), rgba("#1b1b1b", 220)), (tri((0.28, 0.4), (0.72, 0.4), (0.5, 0.68)), rgba(colour))])


def main():
    for name in ("video_edit", "full_screen", "area", "camera", "record_btn"):
        for state in TOOL_STATES:
            tool_button(name, state)
    for name in ("main_file_btn", "main_menu_btn", "main_min_btn", "main_close_btn"):
        for state in ("link", "hover", "active", "disable"):
            # The close button's pressed picture comes with the window bases.
            if name == "main_close_btn" and state == "active":
                continue
            title_button(name, state)
    for name in ("microphone", "audio"):
        for state in ("active", "disable"):
            sound_switch(name, state)
    for state in ("active", "hover", "disable"):
        list_button(state)
    picture("seperator_short.png", 8, 96, [(rect(0.35, 0.0, 0.65, 1.0), rgba("#444444"))])
    picture("seperator_long.png", 8, 144, [(rect(0.35, 0.0, 0.65, 1.0), rgba("#444444"))])
    picture("seperator_dots.png", 10, 92, [(union(*[circle(0.5, (i + 0.5) / 8, 0.25) for i in range(8)]),
                                            rgba("#555555"))])
    picture("ID_ITEM_CHECK.png", 18, 18, [(union(line(0.15, 0.55, 0.42, 0.8, 0.16), line(0.42, 0.8, 0.88, 0.2, 0.16)),
                                           rgba("#7de9ff"))])
    picture("ID_TOOPTIP_TOP.png", 40, 24, [(rounded(0.0, 0.0, 1.0, 1.0, 0.2), rgba("#000000", 200))])

    # The guide's pages and buttons carry its words: each page names its step and says what to
    # do, beside a small sign of the buttons it means.
    panel = rounded(0.0, 0.0, 1.0, 1.0, 0.07)
    picture("ID_ZEB_REC_ONE.png", 556, 162, [
        (panel, rgba("#101820", 225)),
        (dashed(0.04, 0.3, 0.13, 0.7, 0.008, 0.02), rgba("#4fb3ff"))])
    caption("ID_ZEB_REC_ONE.png", [
        ("第一步：选择录制范围", 18, "#ffffff", 90, 40),
        ("点击“全屏”录制整个屏幕，", 14, "#cccccc", 90, 76),
        ("或点击“区域”框选要录制的部分", 14, "#cccccc", 90, 100)])
    picture("ID_ZEB_REC_TWO.png", 556, 162, [
        (panel, rgba("#101820", 225)),
        (ring(0.085, 0.5, 0.05, 0.008), rgba("#eb5656")), (circle(0.085, 0.5, 0.028), rgba("#eb5656"))])
    caption("ID_ZEB_REC_TWO.png", [
        ("第二步：开始录制", 18, "#ffffff", 90, 40),
        ("点击红色按钮开始录制，", 14, "#cccccc", 90, 76),
        ("按 Ctrl+F9 结束录制", 14, "#cccccc", 90, 100)])
    # Twice the shown size, for scaled screens.
    picture("ID_ZEB_REC_NEXT_BUTTON.png", 196, 96, [(rounded(0.0, 0.0, 1.0, 1.0, 0.2), rgba("#2a7fd0"))])
    caption("ID_ZEB_REC_NEXT_BUTTON.png", [("下一步", 32, "#ffffff", None, None)])
    picture("ID_ZEB_REC_FINISHED_BUTTON.png", 196, 96, [(rounded(0.0, 0.0, 1.0, 1.0, 0.2), rgba("#2fa36b"))])
    caption("ID_ZEB_REC_FINISHED_BUTTON.png", [("完成", 32, "#ffffff", None, None)])

if __name__ == "__main__":
    main()
