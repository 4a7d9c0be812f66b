#!/usr/bin/env python3
"""Draws the placeholder pictures of the recorder's settings, feedback and about dialogs.

Reuses the shape and PNG helpers of ../tools/draw_placeholders.py:
    python3 resources/images/recorder_dialogs/draw_dialog_pictures.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("draw", os.path.join(HERE, "..", "tools", "draw_placeholders.py"))
draw = importlib.util.module_from_spec(spec)
spec.loader.exec_module(draw)
hx = draw.hex_colour


def square(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def mouse(body, button, left):
    x0, x1 = (0.25, 0.5) if left else (0.5, 0.75)
    return [
        (draw.rounded_rect(0.25, 0.12, 0.75, 0.88, 0.22), hx(body)),
        (lambda x, y: draw.rounded_rect(0.25, 0.12, 0.75, 0.88, 0.22)(x, y) and square(x0, 0.12, x1, 0.45)(x, y),
         hx(button)),
        (square(0.49, 0.12, 0.51, 0.45), hx("#222222")),
    ]


def main():
    pictures = {}
    for state, (body, button) in (("link", ("#d9d9d9", "#7de9ff")), ("disable", ("#666666", "#4f4f4f"))):
        pictures["other/mouse_left_button_%s.png" % state] = (24, mouse(body, button, True))
        pictures["other/mouse_right_button_%s.png" % state] = (24, mouse(body, button, False))
        pictures["other/mouse_effect_%s.png" % state] = (24, [
            (draw.circle(0.5, 0.5, 0.45), hx(button, 150)),
            (draw.circle(0.5, 0.5, 0.22), hx(body)),
        ])
    pictures["other/check_unchecked.png"] = (14, [(draw.rounded_rect(0.05, 0.05, 0.95, 0.95, 0.15), hx("#979797")),
                                                  (draw.rounded_rect(0.14, 0.14, 0.86, 0.86, 0.1), hx("#222222"))])
    pictures["other/check_checked.png"] = (14, [(draw.rounded_rect(0.05, 0.05, 0.95, 0.95, 0.15), hx("#61cee4")),
                                                (draw.segment(0.25, 0.5, 0.45, 0.7, 0.12), hx("#ffffff")),
                                                (draw.segment(0.45, 0.7, 0.78, 0.3, 0.12), hx("#ffffff"))])
    pictures["other/check_uncheckable.png"] = (14, [(draw.rounded_rect(0.05, 0.05, 0.95, 0.95, 0.15), hx("#4f4f4f")),
                                                    (draw.rounded_rect(0.14, 0.14, 0.86, 0.86, 0.1), hx("#333333"))])
    pictures["other/radio_unchecked.png"] = (14, [(draw.ring(0.5, 0.5, 0.46, 0.1), hx("#979797"))])
    pictures["other/radio_checked.png"] = (14, [(draw.ring(0.5, 0.5, 0.46, 0.1), hx("#61cee4")),
                                                (draw.circle(0.5, 0.5, 0.22), hx("#61cee4"))])
    pictures["other/sign_add.png"] = (10, [(square(0.42, 0.05, 0.58, 0.95), hx("#d9d9d9")),
                                           (square(0.05, 0.42, 0.95, 0.58), hx("#d9d9d9"))])
    pictures["other/slider_bubble_bg.png"] = (64, [
        (draw.rounded_rect(0.02, 0.02, 0.98, 0.82, 0.12), hx("#3c3c3c")),
        (draw.triangle((0.4, 0.8), (0.6, 0.8), (0.5, 0.97)), hx("#3c3c3c")),
    ])
    pictures["other/zeb_icon_about.png"] = (80, [
        (draw.rounded_rect(0.1, 0.1, 0.9, 0.9, 0.2), hx("#3a3a3a")),
        (draw.ring(0.5, 0.5, 0.3, 0.06), hx("#72ddf2")),
        (draw.circle(0.5, 0.5, 0.15), hx("#ff5a5a")),
    ])
    pictures["effect_title/title_combox_select.png"] = (24, draw.arrow(False, hx("#d9d9d9")))

    for relative, (size, layers) in sorted(pictures.items()):
        draw.write_png(os.path.join(HERE, relative), size, draw.render(size, layers))
        print(relative)


if __name__ == "__main__":
    main()
