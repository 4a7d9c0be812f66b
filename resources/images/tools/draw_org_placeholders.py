#!/usr/bin/env python3
"""Draws the pictures of the organisation login page and the bind window
(":/login_widget/commonLogin/images/"):
    python3 resources/images/tools/draw_org_placeholders.py
"jump_to_org.png" shows a person walking through a door to a building; "BIND_HEADER_BACK.png" is
the bind window's blue header with two linked rings; the close buttons are a cross on a clear or
a red square.
"""
import os

from draw_login_placeholders import OUT, render, write_png
from draw_placeholders import circle, hex_colour, rounded_rect, segment

WHITE = hex_colour("#ffffff")


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def jump_to_org():
    blue = hex_colour("#3c96ff")
    pale = hex_colour("#d6e8ff")
    return [
        (rect(0.52, 0.2, 0.9, 0.92), pale),
        (rect(0.6, 0.3, 0.67, 0.45), blue), (rect(0.75, 0.3, 0.82, 0.45), blue),
        (rect(0.64, 0.6, 0.78, 0.92), blue),
        (segment(0.46, 0.1, 0.96, 0.1, 0.05), blue),
        (circle(0.22, 0.3, 0.06), blue),
        (segment(0.22, 0.38, 0.22, 0.68, 0.05), blue),
        (segment(0.22, 0.68, 0.15, 0.9, 0.04), blue), (segment(0.22, 0.68, 0.3, 0.9, 0.04), blue),
        (segment(0.22, 0.48, 0.34, 0.56, 0.035), blue),
        (segment(0.36, 0.55, 0.5, 0.55, 0.03), blue), (segment(0.45, 0.48, 0.5, 0.55, 0.03), blue),
        (segment(0.45, 0.62, 0.5, 0.55, 0.03), blue),
    ]


def round_ring(cx, cy, r, width, aspect):
    """A ring that stays round in a picture aspect times wider than high (shapes use 0..1 on both axes)."""
    def inside(x, y):
        d2 = ((x - cx) * aspect) ** 2 + (y - cy) ** 2
        return (r - width) ** 2 <= d2 <= r * r
    return inside


def header(aspect):
    return [
        (rect(0, 0, 1, 1), hex_colour("#3c96ff")),
        (rect(0, 0.7, 1, 1), hex_colour("#4aa0ff")),
        (round_ring(0.475, 0.42, 0.26, 0.06, aspect), WHITE),
        (round_ring(0.525, 0.42, 0.26, 0.06, aspect), WHITE),
    ]


def close(back):
    layers = [(segment(0.35, 0.35, 0.65, 0.65, 0.05), WHITE), (segment(0.65, 0.35, 0.35, 0.65, 0.05), WHITE)]
    if back:
        layers.insert(0, (rounded_rect(0, 0, 1, 1, 0.08), hex_colour(back)))
    else:
        layers = [(segment(0.35, 0.35, 0.65, 0.65, 0.05), hex_colour("#ffffff", 220)),
                  (segment(0.65, 0.35, 0.35, 0.65, 0.05), hex_colour("#ffffff", 220))]
    return layers


def main():
    pictures = {
        "jump_to_org.png": (248, 126, jump_to_org()),
        "BIND_HEADER_BACK.png": (400, 90, header(400 / 90)),
        "ID_CLOSE_NORMAL_52.png": (52, 52, close(None)),
        "ID_CLOSE_PRESSED_52.png": (52, 52, close("#e81123")),
    }
    for name, (width, height, layers) in sorted(pictures.items()):
        write_png(os.path.join(OUT, name), width, height, render(width, height, layers))
        print(name)


if __name__ == "__main__":
    main()
