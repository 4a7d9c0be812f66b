#!/usr/bin/env python3
"""Draws the placeholder pictures of the recorder's player window and share dialog.

Uses the shapes of ../tools/draw_placeholders.py:
    python3 resources/images/recorder_player/draw_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))

from draw_placeholders import (circle, hex_colour, render, ring, rounded_rect, segment,  # noqa: E402
                               triangle, write_png)

STATES = {"": "#bbbbbb", "_hover": "#ffffff", "_press": "#7de9ff", "_disable": "#5a5a5a"}


def rename(c):
    return [(segment(0.2, 0.8, 0.75, 0.25, 0.14), c)]


def minimise(c):
    return [(segment(0.2, 0.55, 0.8, 0.55, 0.1), c)]


def to_max(c):
    return [(ring(0.5, 0.5, 0.0, 0.0), c), (rounded_rect(0.2, 0.2, 0.8, 0.8, 0.04), c),
            (rounded_rect(0.3, 0.3, 0.7, 0.7, 0.02), (0, 0, 0, 0))]


def to_normal(c):
    return [(rounded_rect(0.3, 0.15, 0.85, 0.7, 0.04), c), (rounded_rect(0.38, 0.23, 0.77, 0.62, 0.02), (0, 0, 0, 0)),
            (rounded_rect(0.15, 0.3, 0.7, 0.85, 0.04), c), (rounded_rect(0.23, 0.38, 0.62, 0.77, 0.02), (0, 0, 0, 0))]


def seek_back(c):
    return [(triangle((0.5, 0.25), (0.5, 0.75), (0.15, 0.5)), c), (triangle((0.85, 0.25), (0.85, 0.75), (0.5, 0.5)), c)]


def seek_forward(c):
    return [(triangle((0.15, 0.25), (0.15, 0.75), (0.5, 0.5)), c), (triangle((0.5, 0.25), (0.5, 0.75), (0.85, 0.5)), c)]


def play_big(c):
    return [(ring(0.5, 0.5, 0.45, 0.05), c), (triangle((0.4, 0.3), (0.4, 0.7), (0.72, 0.5)), c)]


def pause_big(c):
    return [(ring(0.5, 0.5, 0.45, 0.05), c), (rounded_rect(0.36, 0.3, 0.46, 0.7, 0.02), c),
            (rounded_rect(0.54, 0.3, 0.64, 0.7, 0.02), c)]


def sound(c):
    return [(rounded_rect(0.15, 0.38, 0.35, 0.62, 0.02), c), (triangle((0.3, 0.5), (0.55, 0.2), (0.55, 0.8)), c),
            (segment(0.68, 0.35, 0.68, 0.65, 0.06), c), (segment(0.8, 0.25, 0.8, 0.75, 0.06), c)]


def mute(c):
    return [(rounded_rect(0.15, 0.38, 0.35, 0.62, 0.02), c), (triangle((0.3, 0.5), (0.55, 0.2), (0.55, 0.8)), c),
            (segment(0.65, 0.38, 0.88, 0.62, 0.06), c), (segment(0.88, 0.38, 0.65, 0.62, 0.06), c)]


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
    player = {}
    for state, colour in STATES.items():
        c = hex_colour(colour)
        for name, shape in (("av_back", seek_back), ("av_forward", seek_forward), ("av_sound", sound),
                            ("av_mute", mute)):
            player["%s%s.png" % (name, state)] = (32, shape(c))
        if state != "_disable":
            for name, shape in (("av_rename", rename), ("window_min", minimise), ("window_to_max", to_max),
                                ("window_to_normal", to_normal)):
                player["%s%s.png" % (name, state)] = (32, shape(c))
            for name, shape in (("av_play_big", play_big), ("av_pause_big", pause_big)):
                player["%s%s.png" % (name, state)] = (64, shape(c))
    player["player_shadow.png"] = (64, shadow(64))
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
