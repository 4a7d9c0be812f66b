#!/usr/bin/env python3
"""Draws the placeholder pictures of the cloud file dialog's widgets (":/rc/icon/"), at twice the
size the widgets show them at scale 1.0, so they stay sharp at scale 2.0:
    python3 resources/images/tools/draw_filedialog_placeholders.py
The loading animation "ID_WAIT.gif" is drawn as PNG frames and joined with ffmpeg.
"""
import os
import subprocess
import tempfile

from draw_login_placeholders import render, write_png
from draw_placeholders import circle, hex_colour, ring, rounded_rect, segment, triangle

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "filedialog", "rc", "icon")

GREEN = hex_colour("#00b266")
GREY = hex_colour("#999999")
PALE = hex_colour("#cccccc")
DARK = hex_colour("#333333")
WHITE = hex_colour("#ffffff")


def save(name, width, height, layers):
    write_png(os.path.join(OUT, name), width, height, render(width, height, layers))


def chevron_left(colour):
    return [(segment(0.62, 0.2, 0.32, 0.5, 0.12), colour), (segment(0.32, 0.5, 0.62, 0.8, 0.12), colour)]


def chevron_right(colour):
    return [(segment(0.3, 0.15, 0.7, 0.5, 0.16), colour), (segment(0.7, 0.5, 0.3, 0.85, 0.16), colour)]


def grid_icon(colour):
    cells = []
    for cx in (0.1, 0.55):
        for cy in (0.1, 0.55):
            cells.append((rounded_rect(cx, cy, cx + 0.35, cy + 0.35, 0.05), colour))
    return cells


def list_icon(colour):
    return [(rounded_rect(0.1, y, 0.9, y + 0.14, 0.04), colour) for y in (0.12, 0.43, 0.74)]


def cross(colour):
    return [(segment(0.38, 0.38, 0.62, 0.62, 0.04), colour), (segment(0.62, 0.38, 0.38, 0.62, 0.04), colour)]


def check_box(checked):
    if not checked:
        return [(rounded_rect(0.05, 0.05, 0.95, 0.95, 0.12), PALE), (rounded_rect(0.12, 0.12, 0.88, 0.88, 0.08), WHITE)]
    return [(rounded_rect(0.05, 0.05, 0.95, 0.95, 0.12), GREEN),
            (segment(0.25, 0.52, 0.43, 0.7, 0.12), WHITE), (segment(0.43, 0.7, 0.76, 0.32, 0.12), WHITE)]


def cloud(colour):
    return [(circle(0.38, 0.52, 0.16), colour), (circle(0.58, 0.45, 0.2), colour),
            (rounded_rect(0.22, 0.5, 0.78, 0.68, 0.08), colour)]


def places():
    """The drive bar's place icons: cloud, desktop, documents, pictures and disk."""
    blue = hex_colour("#3d8af7")
    save("ID_NET.png", 32, 32, cloud(GREEN))
    save("ID_SHORTCUT.png", 32, 32, [(rounded_rect(0.1, 0.15, 0.9, 0.7, 0.06), blue),
                                     (rounded_rect(0.35, 0.75, 0.65, 0.85, 0.03), GREY)])
    save("ID_DOC.png", 32, 32, [(rounded_rect(0.2, 0.08, 0.8, 0.92, 0.06), hex_colour("#f5a623"))]
         + [(rounded_rect(0.3, y, 0.7, y + 0.06, 0.02), WHITE) for y in (0.3, 0.48, 0.66)])
    save("ID_PIC.png", 32, 32, [(rounded_rect(0.08, 0.18, 0.92, 0.82, 0.06), blue),
                                (triangle((0.15, 0.75), (0.45, 0.4), (0.7, 0.75)), WHITE), (circle(0.7, 0.38, 0.08), WHITE)])
    save("ID_DISK.png", 32, 32, [(rounded_rect(0.08, 0.3, 0.92, 0.7, 0.08), GREY), (circle(0.78, 0.5, 0.06), GREEN)])


def main():
    places()
    save("ID_DOWN_ARROW.png", 20, 12, [(triangle((0.05, 0.1), (0.95, 0.1), (0.5, 0.9)), GREY)])
    save("ID_NET_Disable.png", 32, 32, cloud(PALE) + [(segment(0.2, 0.8, 0.8, 0.2, 0.08), GREY)])
    save("ID_BACK_BTN.png", 32, 32, chevron_left(DARK))
    save("ID_BACK_BTN_hover.png", 32, 32, chevron_left(GREEN))
    save("ID_BACK_BTN_DISABLE.png", 32, 32, chevron_left(PALE))
    save("unselect.png", 32, 32, check_box(False))
    save("selected.png", 32, 32, check_box(True))
    save("thumbnailmode.png", 32, 32, grid_icon(GREY))
    save("thumbnailmode_hover.png", 32, 32, grid_icon(GREEN))
    save("listmode.png", 32, 32, list_icon(GREY))
    save("listmode_hover.png", 32, 32, list_icon(GREEN))
    save("arrow.png", 14, 24, chevron_right(GREY))
    save("arrow_hover.png", 14, 24, chevron_right(GREEN))
    save("ID_CLOSED_TITLEBAR.png", 76, 76, cross(GREY))
    save("ID_CLOSED_TITLEBAR_hover.png", 76, 76, [(rounded_rect(0, 0, 1, 1, 0), hex_colour("#e81123"))] + cross(WHITE))
    save("ID_CLOSED_TITLEBAR_pressed.png", 76, 76, [(rounded_rect(0, 0, 1, 1, 0), hex_colour("#b50d1b"))] + cross(WHITE))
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
