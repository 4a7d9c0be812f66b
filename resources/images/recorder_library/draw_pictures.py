#!/usr/bin/env python3
"""Draws the placeholder pictures of the recorder's media library (list, rows, operation bar).

Uses the shapes of ../tools/draw_placeholders.py:
    python3 resources/images/recorder_library/draw_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))

from draw_placeholders import (circle, hex_colour, render, ring, rounded_rect, segment,  # noqa: E402
                               triangle, write_png)

STATES = {"": "#bbbbbb", "_hover": "#ffffff", "_press": "#7de9ff", "_disable": "#5a5a5a"}


def play(c):
    return [(triangle((0.3, 0.2), (0.3, 0.8), (0.8, 0.5)), c)]


def preview(c):
    return [(ring(0.5, 0.5, 0.3, 0.07), c), (circle(0.5, 0.5, 0.12), c)]


def edit(c):
    return [(segment(0.25, 0.75, 0.72, 0.28, 0.12), c), (segment(0.2, 0.82, 0.4, 0.82, 0.06), c)]


def cloud(c):
    return [(circle(0.38, 0.58, 0.16), c), (circle(0.58, 0.5, 0.2), c), (rounded_rect(0.2, 0.58, 0.82, 0.74, 0.08), c)]


def locate(c):
    return [(rounded_rect(0.15, 0.3, 0.85, 0.78, 0.06), c), (rounded_rect(0.15, 0.22, 0.45, 0.34, 0.04), c)]


def delete(c):
    return [(rounded_rect(0.28, 0.32, 0.72, 0.85, 0.06), c), (segment(0.2, 0.24, 0.8, 0.24, 0.07), c)]


def back(c):
    return [(segment(0.35, 0.5, 0.65, 0.2, 0.12), c), (segment(0.35, 0.5, 0.65, 0.8, 0.12), c)]


def rename(c):
    return [(segment(0.2, 0.8, 0.75, 0.25, 0.14), c)]


def cross(c):
    return [(segment(0.25, 0.25, 0.75, 0.75, 0.14), c), (segment(0.75, 0.25, 0.25, 0.75, 0.14), c)]


def upload_arrow(c):
    return [(triangle((0.5, 0.28), (0.32, 0.5), (0.68, 0.5)), c), (segment(0.5, 0.45, 0.5, 0.72, 0.1), c)]


def main():
    pictures = {}
    for state, colour in STATES.items():
        c = hex_colour(colour)
        for name, shape in (("av_play", play), ("picture_preview", preview), ("av_edit", edit),
                            ("clound", cloud), ("locate", locate), ("del", delete)):
            pictures["%s%s.png" % (name, state)] = (32, shape(c))
        if state != "_disable":
            pictures["back%s.png" % state] = (32, back(c))
            pictures["rename%s.png" % state] = (30, rename(c))
            pictures["upload_cancel%s.png" % state] = (30, cross(c))
    pictures["file_upload.png"] = (32, upload_arrow(hex_colour("#7de9ff")))
    pictures["file_upload_hover_active.png"] = (32, upload_arrow(hex_colour("#ffffff")))
    pictures["file_upload_cancel.png"] = (32, cross(hex_colour("#ff7070")))
    pictures["list_background.png"] = (96, [(ring(0.5, 0.5, 0.3, 0.04), hex_colour("#2c2c2e")),
                                            (triangle((0.42, 0.36), (0.42, 0.64), (0.64, 0.5)),
                                             hex_colour("#2c2c2e"))])
    for relative, (size, layers) in sorted(pictures.items()):
        write_png(os.path.join(HERE, relative), size, render(size, layers))
        print(relative)


if __name__ == "__main__":
    main()
