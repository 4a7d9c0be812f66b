#!/usr/bin/env python3
"""Draws the step pictures of the password pages (":/login_widget/commonLogin/images/"):
    python3 resources/images/tools/draw_regpages_placeholders.py
A numbered disc marks the current step, a grey ring the step to come, a disc with a tick the step
done; styles 3 and 4 are two further greens.
"""
import os

from draw_login_placeholders import OUT, render, tick, write_png
from draw_placeholders import circle, hex_colour, ring, segment

SIZE = 64
WHITE = hex_colour("#ffffff")
GREY = hex_colour("#bfbfbf")


def one(colour, width=0.09):
    return [(segment(0.5, 0.28, 0.5, 0.72, width), colour), (segment(0.38, 0.38, 0.5, 0.28, width), colour)]


def two(colour, width=0.09):
    points = [(0.37, 0.38), (0.43, 0.3), (0.57, 0.3), (0.63, 0.38), (0.61, 0.48), (0.37, 0.72), (0.65, 0.72)]
    return [(segment(x0, y0, x1, y1, width), colour) for (x0, y0), (x1, y1) in zip(points, points[1:])]


def disc(colour):
    return [(circle(0.5, 0.5, 0.48), hex_colour(colour))]


def main():
    greens = {"green": "#3cb371", "blue": "#2f7de1", "green_style3": "#13a88a", "green_style4": "#5aa02c"}
    pictures = {
        "two.png": [(ring(0.5, 0.5, 0.48, 0.06), GREY)] + two(GREY),
        "ok_green.png": disc(greens["green"]) + tick(WHITE),
        "ok_blue.png": disc(greens["blue"]) + tick(WHITE),
    }
    for name in ("green", "blue", "green_style3", "green_style4"):
        pictures["one_select_%s.png" % name] = disc(greens[name]) + one(WHITE)
        pictures["two_select_%s.png" % name] = disc(greens[name]) + two(WHITE)
    for name, layers in sorted(pictures.items()):
        write_png(os.path.join(OUT, name), SIZE, SIZE, render(SIZE, SIZE, layers))
        print(name)


if __name__ == "__main__":
    main()
