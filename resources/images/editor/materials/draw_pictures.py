#!/usr/bin/env python3
"""Draws the placeholder pictures of the editor's materials panel and preview controls.

Uses the shapes of ../../tools/draw_placeholders.py; the loading animation is made by ffmpeg:
    python3 resources/images/editor/materials/draw_pictures.py
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools"))

from draw_placeholders import (circle, hex_colour, render, ring, rounded_rect, segment,  # noqa: E402
                               triangle, write_png)

STATES = {"": "#bbbbbb", "_hover": "#ffffff", "_press": "#7de9ff"}


def back(c):
    return [(triangle((0.5, 0.25), (0.5, 0.75), (0.15, 0.5)), c), (triangle((0.85, 0.25), (0.85, 0.75), (0.5, 0.5)), c)]


def forward(c):
    return [(triangle((0.15, 0.25), (0.15, 0.75), (0.5, 0.5)), c), (triangle((0.5, 0.25), (0.5, 0.75), (0.85, 0.5)), c)]


def play(c):
    return [(ring(0.5, 0.5, 0.45, 0.05), c), (triangle((0.4, 0.3), (0.4, 0.7), (0.72, 0.5)), c)]


def pause(c):
    return [(ring(0.5, 0.5, 0.45, 0.05), c), (rounded_rect(0.36, 0.3, 0.46, 0.7, 0.02), c),
            (rounded_rect(0.54, 0.3, 0.64, 0.7, 0.02), c)]


def sound(c):
    return [(rounded_rect(0.15, 0.38, 0.35, 0.62, 0.02), c), (triangle((0.3, 0.5), (0.55, 0.2), (0.55, 0.8)), c),
            (segment(0.68, 0.35, 0.68, 0.65, 0.06), c), (segment(0.8, 0.25, 0.8, 0.75, 0.06), c)]


def mute(c):
    return [(rounded_rect(0.15, 0.38, 0.35, 0.62, 0.02), c), (triangle((0.3, 0.5), (0.55, 0.2), (0.55, 0.8)), c),
            (segment(0.65, 0.38, 0.88, 0.62, 0.06), c), (segment(0.88, 0.38, 0.65, 0.62, 0.06), c)]


def fullscreen(c):
    layers = []
    for (x, y, dx, dy) in ((0.2, 0.2, 1, 1), (0.8, 0.2, -1, 1), (0.2, 0.8, 1, -1), (0.8, 0.8, -1, -1)):
        layers.append((segment(x, y, x + dx * 0.2, y, 0.06), c))
        layers.append((segment(x, y, x, y + dy * 0.2, 0.06), c))
    return layers


def restore(c):
    return [(rounded_rect(0.3, 0.3, 0.7, 0.7, 0.04), c), (rounded_rect(0.36, 0.36, 0.64, 0.64, 0.02), (0, 0, 0, 0))]


def framed(frame, mark, mark_colour):
    return [(rounded_rect(0.02, 0.02, 0.98, 0.98, 0.05), frame)] + [(shape, mark_colour) for shape in mark]


def plus(cx, cy, r, width):
    return [segment(cx - r, cy, cx + r, cy, width), segment(cx, cy - r, cx, cy + r, width)]


def title_corner(x, y, selected):
    back = hex_colour("#333333")
    edge = hex_colour("#72ddf2" if selected else "#555555")
    return [(rounded_rect(0.02, 0.02, 0.98, 0.98, 0.04), edge), (rounded_rect(0.05, 0.05, 0.95, 0.95, 0.03), back),
            (rounded_rect(x, y, x + 0.3, y + 0.12, 0.02), hex_colour("#d9d9d9"))]


def main():
    pictures = {}
    for state, colour in STATES.items():
        c = hex_colour(colour)
        for name, shape in (("av_back", back), ("av_forward", forward), ("av_play", play), ("av_pause", pause),
                            ("av_sound", sound), ("av_mute", mute), ("av_fullscreen", fullscreen),
                            ("av_restorescreen", restore)):
            pictures["player/%s%s.png" % (name, state)] = (32, shape(c))
    pictures["main_widget/ID_TOOPTIP_TOP.png"] = (32, [(rounded_rect(0.0, 0.0, 1.0, 1.0, 0.1), hex_colour("#000000", 200))])

    e = "effect_title/"
    grey = hex_colour("#2b2b2b")
    pictures[e + "add_effect_cross.png"] = (64, [(rounded_rect(0, 0, 1, 1, 0.0), grey),
                                                (circle(0.38, 0.5, 0.25), hex_colour("#72ddf2", 160)),
                                                (circle(0.62, 0.5, 0.25), hex_colour("#ffbe00", 160))])
    pictures[e + "add_effect_from_left.png"] = (64, [(rounded_rect(0, 0, 1, 1, 0.0), grey),
                                                    (triangle((0.2, 0.3), (0.2, 0.7), (0.7, 0.5)), hex_colour("#72ddf2"))])
    pictures[e + "add_effect_from_right.png"] = (64, [(rounded_rect(0, 0, 1, 1, 0.0), grey),
                                                     (triangle((0.8, 0.3), (0.8, 0.7), (0.3, 0.5)), hex_colour("#72ddf2"))])
    pictures[e + "add_btn.png"] = (32, [(circle(0.5, 0.5, 0.48), hex_colour("#72ddf2"))]
                                   + [(s, hex_colour("#ffffff")) for s in plus(0.5, 0.5, 0.25, 0.1)])
    for i, colour in enumerate(("#FFFFFF", "#FFBE00", "#FF0000", "#80D332", "#00B2F6"), start=1):
        pictures[e + "color_%d.png" % i] = (32, [(circle(0.5, 0.5, 0.36), hex_colour(colour))])
        pictures[e + "color_%d_selected.png" % i] = (32, [(ring(0.5, 0.5, 0.48, 0.08), hex_colour("#72ddf2")),
                                                          (circle(0.5, 0.5, 0.36), hex_colour(colour))])
    for name, (x, y) in (("tl", (0.1, 0.12)), ("tr", (0.6, 0.12)), ("bl", (0.1, 0.76)), ("br", (0.6, 0.76))):
        pictures[e + "title_%s.png" % name] = (64, title_corner(x, y, False))
        pictures[e + "title_%s_pressed.png" % name] = (64, title_corner(x, y, True))
    pictures[e + "title_combox_select.png"] = (24, [(triangle((0.25, 0.35), (0.75, 0.35), (0.5, 0.65)),
                                                      hex_colour("#bfbfbf"))])
    for tab, mark in (("add_source", plus(0.5, 0.35, 0.15, 0.05)),
                      ("add_effect", [circle(0.42, 0.35, 0.12), circle(0.58, 0.35, 0.12)]),
                      ("add_title", [segment(0.35, 0.25, 0.65, 0.25, 0.05), segment(0.5, 0.25, 0.5, 0.48, 0.05)])):
        for state, colour in (("", "#999999"), ("_hover", "#ffffff"), ("_pressed", "#72ddf2")):
            pictures[e + tab + state + ".png"] = (48, [(s, hex_colour(colour)) for s in mark])

    v = "video_material/"
    pictures[v + "source_add.png"] = (64, [(rounded_rect(0.02, 0.02, 0.98, 0.98, 0.04), hex_colour("#2b2b2b"))]
                                      + [(s, hex_colour("#999999")) for s in plus(0.5, 0.5, 0.15, 0.04)])
    pictures[v + "source_add_hover_press.png"] = (64, [(rounded_rect(0.02, 0.02, 0.98, 0.98, 0.04), hex_colour("#333333"))]
                                                  + [(s, hex_colour("#72ddf2")) for s in plus(0.5, 0.5, 0.15, 0.04)])
    for state, colour in (("", "#bbbbbb"), ("_hover", "#ffffff"), ("_active", "#72ddf2")):
        pictures[v + "retry%s.png" % state] = (32, [(ring(0.5, 0.5, 0.4, 0.08), hex_colour(colour)),
                                                    (triangle((0.75, 0.2), (0.95, 0.45), (0.65, 0.45)), hex_colour(colour))])
    pictures[v + "video_flag.png"] = (32, [(rounded_rect(0.1, 0.2, 0.7, 0.8, 0.05), hex_colour("#d9d9d9")),
                                           (triangle((0.7, 0.5), (0.95, 0.25), (0.95, 0.75)), hex_colour("#d9d9d9"))])
    pictures[v + "add_to_timeline.png"] = (32, [(circle(0.5, 0.5, 0.48), hex_colour("#72ddf2"))]
                                           + [(s, hex_colour("#ffffff")) for s in plus(0.5, 0.5, 0.25, 0.1)])
    pictures[v + "del_video.png"] = (32, [(circle(0.5, 0.5, 0.48), hex_colour("#eb5656")),
                                          (segment(0.3, 0.3, 0.7, 0.7, 0.1), hex_colour("#ffffff")),
                                          (segment(0.7, 0.3, 0.3, 0.7, 0.1), hex_colour("#ffffff"))])
    for relative, (size, layers) in sorted(pictures.items()):
        write_png(os.path.join(HERE, relative), size, render(size, layers))
        print(relative)
    gif = os.path.join(HERE, v + "video_loading.gif")
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "color=c=#333333:size=32x32:rate=10:duration=1,drawbox=x='4+t*20':y=12:w=8:h=8:color=#72ddf2:t=fill",
                    "-loop", "0", gif], check=True)
    print(v + "video_loading.gif")


if __name__ == "__main__":
    main()
