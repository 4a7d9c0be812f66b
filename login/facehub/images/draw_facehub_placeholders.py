#!/usr/bin/env python3
"""Draws the face plug-in's placeholder pictures (":/images/faceLogin_*.png") at the sizes the
pages show them:
    python3 login/facehub/images/draw_facehub_placeholders.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "resources", "images", "tools"))

from draw_placeholders import circle, cross, hex_colour, ring, rounded_rect, segment  # noqa: E402
from draw_login_placeholders import render, tick, write_png  # noqa: E402


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring piece between two angles (degrees, clockwise from the right on screen)."""
    inside_ring = ring(cx, cy, r, width)

    def inside(x, y):
        if not inside_ring(x, y):
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start_deg <= angle <= end_deg

    return inside


def main():
    blue, pale, white = hex_colour("#2f7bf5"), hex_colour("#a9c8fb"), hex_colour("#ffffff")
    pictures = {
        # The ring around the camera picture: a bright arc that shows the turning.
        "faceLogin_showFace.png": (280, [(ring(0.5, 0.5, 0.49, 0.025), pale),
                                         (arc(0.5, 0.5, 0.49, 0.025, 0, 110), blue)]),
        "faceLogin_loading.png": (48, [(arc(0.5, 0.5, 0.45, 0.1, 0, 270), white)]),
        "faceLogin_success.png": (48, [(circle(0.5, 0.5, 0.46), hex_colour("#2fb15a"))] + tick(white)),
        "faceLogin_checkFaceFailed.png": (64, [(circle(0.5, 0.5, 0.46), hex_colour("#f56c6c"))] + cross(white)),
        "faceLogin_camera.png": (180, [(rounded_rect(0.12, 0.3, 0.88, 0.8, 0.06), hex_colour("#9aa3ad")),
                                       (rounded_rect(0.36, 0.22, 0.64, 0.34, 0.02), hex_colour("#9aa3ad")),
                                       (circle(0.5, 0.55, 0.17), white),
                                       (circle(0.5, 0.55, 0.1), hex_colour("#9aa3ad"))]),
    }
    for name, (size, layers) in pictures.items():
        write_png(os.path.join(HERE, name), size, size, render(size, size, layers))


if __name__ == "__main__":
    main()
