#!/usr/bin/env python3
"""Draws the remember-password check boxes of the account login page
(":/login_widget/commonLogin/images/"):
    python3 resources/images/tools/draw_account_placeholders.py
An empty grey square is the unchecked box; a filled square with a white tick the checked one, in
the green of style 1 (PNG), the blue of style 2 and the two greens of styles 3 and 4 (SVG).
"""
import os

from draw_login_placeholders import OUT, render, tick, write_png
from draw_placeholders import hex_colour, rounded_rect

SIZE = 32
SVG_BOX = """<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="0.5" y="0.5" width="15" height="15" rx="2" fill="{fill}" stroke="{stroke}"/>{mark}
</svg>
"""
SVG_TICK = '\n<path d="M3.5 8.2 L6.7 11.2 L12.5 4.8" fill="none" stroke="#ffffff" stroke-width="1.8"/>'


def write_svg(name, fill, stroke, checked):
    with open(os.path.join(OUT, name), "w") as out:
        out.write(SVG_BOX.format(fill=fill, stroke=stroke, mark=SVG_TICK if checked else ""))
    print(name)


def main():
    write_svg("checkbox1.svg", "#ffffff", "#cfcfcf", False)
    for name, colour in (("checkbox2_blue.svg", "#2f7de1"), ("checkbox2_vardelt_green.svg", "#13a88a"),
                         ("checkbox2_vardelt_orange.svg", "#f08c28")):
        write_svg(name, colour, colour, True)
    layers = [(rounded_rect(0.03, 0.03, 0.97, 0.97, 0.12), hex_colour("#3cb371"))] + tick(hex_colour("#ffffff"))
    write_png(os.path.join(OUT, "checkbox2_green.png"), SIZE, SIZE, render(SIZE, SIZE, layers))
    print("checkbox2_green.png")


if __name__ == "__main__":
    main()
