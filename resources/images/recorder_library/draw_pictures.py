#!/usr/bin/env python3
"""Draws the empty media list's background picture of the recorder's media library; the rows'
button icons come from icons.txt at build time.

Uses the shapes of ../tools/draw_placeholders.py:
    python3 resources/images/recorder_library/draw_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))

from draw_placeholders import hex_colour, render, ring, triangle, write_png  # noqa: E402


def main():
    layers = [(ring(0.5, 0.5, 0.3, 0.04), hex_colour("#2c2c2e")),
              (triangle((0.42, 0.36), (0.42, 0.64), (0.64, 0.5)), hex_colour("#2c2c2e"))]
    write_png(os.path.join(HERE, "list_background.png"), 96, render(96, layers))
    print("list_background.png")


if __name__ == "__main__":
    main()
