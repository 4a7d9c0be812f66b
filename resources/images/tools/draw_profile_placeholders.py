#!/usr/bin/env python3
"""Draws the pictures of the profile forms (":/login_widget/commonLogin/images/" and the pop-up's
close button under ":/images/"):
    python3 resources/images/tools/draw_profile_placeholders.py
The plain arrow comes from draw_login_placeholders.py; here its hover state, the magnifier of the
school search in two states and the pop-up's close cross.
"""
import os

from draw_login_placeholders import OUT, render, write_png
from draw_placeholders import arrow, cross, hex_colour, ring, segment


def magnifier(colour):
    return [(ring(0.42, 0.42, 0.3, 0.08), colour), (segment(0.62, 0.62, 0.85, 0.85, 0.1), colour)]


def main():
    pictures = {
        "arrow_down_moreinfo_hover.png": (22, 7, arrow(False, hex_colour("#1890FF"))),
        "search.png": (32, 32, magnifier(hex_colour("#999999"))),
        "search_hover.png": (32, 32, magnifier(hex_colour("#1890FF"))),
        "pop_top_close.png": (32, 32, cross(hex_colour("#999999"))),
        "pop_top_close_press.png": (32, 32, cross(hex_colour("#333333"))),
    }
    for name, (width, height, layers) in sorted(pictures.items()):
        write_png(os.path.join(OUT, name), width, height, render(width, height, layers))
        print(name)


if __name__ == "__main__":
    main()
