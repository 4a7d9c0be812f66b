#!/usr/bin/env python3
"""Draws the placeholder pictures of the login plug-in's USB-disk key pages, at the sizes the
pages show them (":/login_widget/commonLogin/images/"):
    python3 resources/images/tools/draw_upan_placeholders.py
"""
import os

from draw_login_placeholders import render, write_png
from draw_placeholders import circle, hex_colour, rounded_rect, segment

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "login_upan", "commonLogin", "images")


def stick(x0, y0, x1, y1, body, metal):
    """A USB stick standing upright inside the box (x0, y0)-(x1, y1)."""
    w = x1 - x0
    cap = y0 + (y1 - y0) * 0.3
    return [(rounded_rect(x0 + w * 0.28, y0, x1 - w * 0.28, cap + 0.02, 0.01), metal),
            (rounded_rect(x0 + w * 0.36, y0 + 0.04, x0 + w * 0.46, y0 + 0.1, 0.0), body),
            (rounded_rect(x0 + w * 0.54, y0 + 0.04, x0 + w * 0.64, y0 + 0.1, 0.0), body),
            (rounded_rect(x0 + w * 0.15, cap, x1 - w * 0.15, y1, 0.04), body),
            (circle(x0 + w * 0.5, y1 - (y1 - cap) * 0.25, 0.035), hex_colour("#ffffff"))]


def main():
    blue, metal, grey = hex_colour("#3b8cf5"), hex_colour("#b8c2cc"), hex_colour("#c8ced6")
    pictures = {
        "upan.png": (64, 64, stick(0.2, 0.05, 0.8, 0.95, blue, metal)),
        # Nothing plugged in: a grey stick beside an empty port.
        "upan_data_null.png": (248, 152, [(rounded_rect(0.05, 0.1, 0.95, 0.9, 0.06), hex_colour("#f4f6f8"))]
                               + stick(0.3, 0.15, 0.5, 0.85, grey, hex_colour("#dde1e6"))
                               + [(rounded_rect(0.6, 0.45, 0.8, 0.6, 0.01), hex_colour("#9aa4ae")),
                                  (rounded_rect(0.63, 0.49, 0.77, 0.56, 0.0), hex_colour("#f4f6f8"))]),
        # Key login: a stick and a tick.
        "upan_auto_login.png": (248, 152, [(rounded_rect(0.05, 0.1, 0.95, 0.9, 0.06), hex_colour("#eef5ff"))]
                                + stick(0.3, 0.15, 0.5, 0.85, blue, metal)
                                + [(circle(0.7, 0.5, 0.13), hex_colour("#2fb56a")),
                                   (segment(0.64, 0.5, 0.69, 0.57, 0.03), hex_colour("#ffffff")),
                                   (segment(0.69, 0.57, 0.77, 0.43, 0.03), hex_colour("#ffffff"))]),
    }
    for name, (width, height, layers) in sorted(pictures.items()):
        write_png(os.path.join(OUT, name), width, height, render(width, height, layers))
        print(name)


if __name__ == "__main__":
    main()
