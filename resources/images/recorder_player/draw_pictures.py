#!/usr/bin/env python3
"""Draws the plain pictures of the recorder's player window (its shadow) and share dialog; the
player's button icons come from icons.txt at build time.

Uses the shapes of ../tools/draw_placeholders.py:
    python3 resources/images/recorder_player/draw_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))

from draw_placeholders import circle, hex_colour, render, rounded_rect, segment, write_png  # noqa: E402

def close(c):
    return [(segment(0.28, 0.28, 0.72, 0.72, 0.08), c), (segment(0.72, 0.28, 0.28, 0.72, 0.08), c)]


def check(c):
    return [(circle(0.5, 0.5, 0.48), c), (segment(0.28, 0.52, 0.45, 0.68, 0.1), (255, 255, 255, 255)),
            (segment(0.45, 0.68, 0.74, 0.36, 0.1), (255, 255, 255, 255))]


def qr_placeholder(c):
    layers = [(rounded_rect(0.0, 0.0, 1.0, 1.0, 0.0), (255, 255, 255, 255))]
    for x0, y0 in ((0.08, 0.08), (0.62, 0.08), (0.08, 0.62)):
        layers.append((rounded_rect(x0, y0, x0 + 0.3, y0 + 0.3, 0.0), c))
        layers.append((rounded_rect(x0 + 0.05, y0 + 0.05, x0 + 0.25, y0 + 0.25, 0.0), (255, 255, 255, 255)))
        layers.append((rounded_rect(x0 + 0.1, y0 + 0.1, x0 + 0.2, y0 + 0.2, 0.0), c))
    return layers


def shadow(size):
    # A soft dark border that fades into the window's transparent margin.
    layers = []
    for i in range(8):
        inset = i * 0.012
        layers.append((rounded_rect(inset, inset, 1 - inset, 1 - inset, 0.06), (0, 0, 0, 10 + 6 * i)))
    return layers


def main():
    player = {"player_shadow.png": (64, shadow(64))}
    share = {
        "ID_CLOSE.png": (32, close(hex_colour("#8c8c8c"))),
        "ID_CHECK.png": (32, check(hex_colour("#52c41a"))),
        "ID_SHARE_QR.png": (96, qr_placeholder(hex_colour("#d9d9d9"))),
    }
    for folder, pictures in (("player", player), ("share", share)):
        for relative, (size, layers) in sorted(pictures.items()):
            write_png(os.path.join(HERE, folder, relative), size, render(size, layers))
            print(folder + "/" + relative)


if __name__ == "__main__":
    main()
