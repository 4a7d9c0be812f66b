#!/usr/bin/env python3
"""Draws the plain pictures of the cloud file dialog's widgets (":/rc/icon/": check boxes, the two
notices, the waiting animation) at twice the size the widgets show them at scale 1.0, so they stay
sharp at scale 2.0; its button and place icons come from ../filedialog/icons.txt at build time:
    python3 resources/images/tools/draw_filedialog_placeholders.py
The loading animation "ID_WAIT.gif" is drawn as PNG frames and joined with ffmpeg.
"""
import os
import subprocess
import tempfile

from draw_login_placeholders import render, write_png
from draw_placeholders import circle, hex_colour, ring, rounded_rect, segment

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "filedialog", "rc", "icon")

GREEN = hex_colour("#00b266")
GREY = hex_colour("#999999")
PALE = hex_colour("#cccccc")
WHITE = hex_colour("#ffffff")


def save(name, width, height, layers):
    write_png(os.path.join(OUT, name), width, height, render(width, height, layers))


def check_box(checked):
    if not checked:
        return [(rounded_rect(0.05, 0.05, 0.95, 0.95, 0.12), PALE), (rounded_rect(0.12, 0.12, 0.88, 0.88, 0.08), WHITE)]
    return [(rounded_rect(0.05, 0.05, 0.95, 0.95, 0.12), GREEN),
            (segment(0.25, 0.52, 0.43, 0.7, 0.12), WHITE), (segment(0.43, 0.7, 0.76, 0.32, 0.12), WHITE)]


def cloud(colour):
    return [(circle(0.38, 0.52, 0.16), colour), (circle(0.58, 0.45, 0.2), colour),
            (rounded_rect(0.22, 0.5, 0.78, 0.68, 0.08), colour)]


def main():
    save("unselect.png", 32, 32, check_box(False))
    save("selected.png", 32, 32, check_box(True))
    save("ID_UNLOGIN.png", 232, 164, [(rounded_rect(0.3, 0.15, 0.7, 0.85, 0.05), hex_colour("#e6f7f0")),
                                      (circle(0.5, 0.4, 0.1), GREEN), (rounded_rect(0.38, 0.55, 0.62, 0.72, 0.06), GREEN)])
    save("ID_OFFLINE.png", 232, 164, cloud(hex_colour("#e3e3e3")) + [(segment(0.3, 0.85, 0.7, 0.15, 0.03), GREY)])

    # The loading animation: a ring with a green arc turning in eight steps.
    with tempfile.TemporaryDirectory() as tmp:
        import math
        for i in range(8):
            a0 = i * math.pi / 4

            def arc(x, y, a0=a0):
                a = math.atan2(y - 0.5, x - 0.5) % (2 * math.pi)
                return ring(0.5, 0.5, 0.42, 0.12)(x, y) and (a - a0) % (2 * math.pi) < math.pi / 2

            write_png(os.path.join(tmp, "f%d.png" % i), 32, 32,
                      render(32, 32, [(lambda x, y: True, WHITE), (ring(0.5, 0.5, 0.42, 0.12), hex_colour("#e6f7f0")),
                                      (arc, GREEN)]))
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-framerate", "10", "-i", os.path.join(tmp, "f%d.png"),
                        "-loop", "0", os.path.join(OUT, "ID_WAIT.gif")], check=True)


if __name__ == "__main__":
    main()
