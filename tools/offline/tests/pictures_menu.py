#!/usr/bin/env python3
"""Pictures of the main menu and what it opens: the Skins sub-menu (each skin's swatch, four circles
of diameter 12 and 16 apart in the skin's mix, reference, referenceMore and mixMore colours, the
skin in use ticked) at scales 1 and 2.2 in skins 0 and 5, the Presets sub-menu with the run's
preset files, the save-preset dialog centred on the window, and the about panel in its call-out
below the Menu button at the window's scale. Every PNG stays in GALLERY_DIR/menu to look at.

usage: pictures_menu.py TONMIRRA_OFFLINE GALLERY_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import read_png  # noqa: E402

BACKGROUND_DARK = (0x11, 0x13, 0x17)
BACKGROUND = (0x1b, 0x1e, 0x23)
CONTROL = (0x2a, 0x2e, 0x35)
MIX = 0xeef0f4
# accent (= reference), referenceMore, mixMore of the six skins
SKINS = [(0xffb32e, 0xf53d42, 0x388fff), (0x2fc6d6, 0xff7a59, 0x7b6cff), (0xff4fd8, 0xff9f1c, 0x3fb8ff),
         (0x6fdc8c, 0xff6b4a, 0x5aa9ff), (0xb18cff, 0xff8a65, 0x36c5e8), (0xf0e442, 0xe69f00, 0x56b4e9)]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def rgb(value):
    return ((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff)


def close_to(pixel, colour, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour))


def bounds(picture, test, area=None):
    """(left, top, right, bottom) of the pixels for which test holds, right and bottom exclusive."""
    x0, y0, x1, y1 = area or (0, 0, picture.width, picture.height)
    xs, ys = [], []
    for y in range(max(0, y0), min(picture.height, y1)):
        for x in range(max(0, x0), min(picture.width, x1)):
            if test(picture.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


class Pictures:
    def __init__(self, tool, folder, gallery):
        self.tool, self.folder, self.gallery = tool, folder, gallery
        self.env = dict(os.environ, HOME=folder)
        self.mix = os.path.join(folder, "mix.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", self.mix, "synth", "1", "sine", "440",
                        "vol", "0.5"], check=True)

    def render(self, view, name, *args):
        out = os.path.join(self.gallery, name + ".png")
        result = subprocess.run([self.tool, "--mix", self.mix, "--render-view", view, out, *args],
                                capture_output=True, text=True, env=self.env, cwd=self.folder)
        if result.returncode != 0:
            fail(f"{name}: exit {result.returncode}: {result.stderr}")
        return read_png(out), json.loads(result.stdout.splitlines()[0])


def check_skins(p):
    for args, name, scale, in_use in [([], "menu-skins", 1.0, 0),
                                      (["--skin", "5"], "menu-skins-skin5", 1.0, 5),
                                      (["--scale", "2.2"], "menu-skins-x2.2", 2.2, 0),
                                      (["--scale", "2.2", "--skin", "5"], "menu-skins-x2.2-skin5", 2.2, 5)]:
        picture, _ = p.render("menu", name, *args)
        diameter, step = 12 * scale, 16 * scale
        rows = []
        for index, (reference, reference_more, mix_more) in enumerate(SKINS):
            # Each skin's referenceMore circle, then the other three beside it at steps of 16.
            circle = bounds(picture, lambda c, colour=rgb(reference_more): close_to(c, colour))
            if circle is None:
                fail(f"{name}: no swatch of skin {index}")
            left, top, right, bottom = circle
            if abs((right - left) - diameter) > 3 or abs((bottom - top) - diameter) > 3:   # edges blend
                fail(f"{name}: skin {index}'s circle is {right - left} x {bottom - top}, expected {diameter:.0f}")
            middle_y = (top + bottom) // 2
            centre_x = (left + right) / 2
            for colour, offset in [(MIX, -2), (reference, -1), (mix_more, 1)]:
                x = int(centre_x + offset * step)
                if not close_to(picture.pixel(x, middle_y), rgb(colour)):
                    fail(f"{name}: skin {index}: {picture.pixel(x, middle_y)[:3]} at {x}, {middle_y}, "
                         f"expected {rgb(colour)}")
            rows.append((middle_y, int(centre_x - 2 * step - diameter / 2)))

        # One row per skin, in table order, one item height apart; the swatches line up.
        ys = [y for y, _ in rows]
        if ys != sorted(ys) or len({x for _, x in rows}) > 2:
            fail(f"{name}: swatch rows {rows}")

        # The tick stands in its column, left of the swatch, only on the skin in use.
        for index, (y, mix_left) in enumerate(rows):
            # Light on the menu's ground, black on the highlighted (accent) row.
            column = (mix_left - int(16 * scale), y - int(5 * scale), mix_left - int(3 * scale), y + int(5 * scale))
            ink = bounds(picture, lambda c: min(c[:3]) > 0xc0 or close_to(c, (0, 0, 0), 0x18), column)
            if (ink is not None) != (index == in_use):
                fail(f"{name}: tick beside skin {index}: {ink}, expected it only beside skin {in_use}")


def check_presets(p):
    presets = os.path.join(p.folder, ".config", "Valdoren Audio", "Ton Mirra", "Presets")
    os.makedirs(presets, exist_ok=True)
    for file in ["b.tnpreset", "A.tnpreset", "notes.txt"]:
        with open(os.path.join(presets, file), "w") as f:
            f.write("x")
    picture, _ = p.render("menupresets", "menu-presets")
    if (picture.width, picture.height) != (480, 230):
        fail(f"menu-presets is {picture.width} x {picture.height}")


def check_save_dialog(p):
    for args, name in [([], "save-preset"), (["--scale", "2.2", "--skin", "5"], "save-preset-x2.2-skin5")]:
        picture, _ = p.render("savepreset", name, *args)
        body = bounds(picture, lambda c: close_to(c, BACKGROUND, 1))
        if body is None:
            fail(f"{name}: no dialog")
        left, top, right, bottom = body
        if abs((left + right) - picture.width) > 2 or abs((top + bottom) - picture.height) > 2:
            fail(f"{name}: the dialog {body} is not centred on the {picture.width} x {picture.height} window")


def check_about(p):
    heights = {}
    for args, name, scale, accent in [([], "about", 1.0, 0xffb32e),
                                      (["--skin", "5"], "about-skin5", 1.0, 0xf0e442),
                                      (["--scale", "2.2"], "about-x2.2", 2.2, 0xffb32e),
                                      (["--scale", "2.2", "--skin", "5"], "about-x2.2-skin5", 2.2, 0xf0e442)]:
        picture, _ = p.render("about", name, *args)

        # The Menu button, 14 from the right edge and 9 from the top, 30 x 22, times the scale.
        button = bounds(picture, lambda c: close_to(c, CONTROL, 1), (0, 0, picture.width, int(40 * scale)))
        expected = (picture.width - round(14 * scale) - round(30 * scale), round(9 * scale))
        if button is None or abs(button[0] - expected[0]) > 1 or abs(button[1] - expected[1]) > 1:
            fail(f"{name}: the Menu button is at {button}, expected its top left at {expected}")

        # The box hangs below it: its light outline's topmost rows (the arrow's tip) just below the
        # button, within its width.
        outline = lambda c: min(c[:3]) > 0x60
        top = bounds(picture, outline, (0, button[3] + 1, picture.width, picture.height))[1]
        tip = bounds(picture, outline, (0, top, picture.width, top + 2))
        if not button[0] <= (tip[0] + tip[2]) / 2 <= button[2] or top - button[3] > 4:
            fail(f"{name}: the arrow's tip {tip} does not point at the button {button}")

        # The product name and the links in the skin's accent, their rows at the window's scale.
        ink = bounds(picture, lambda c: close_to(c, rgb(accent), 12))
        other = SKINS[0][0] if accent != SKINS[0][0] else SKINS[5][0]
        if ink is None or bounds(picture, lambda c: close_to(c, rgb(other), 12)) is not None:
            fail(f"{name}: the accent ink is {ink}")
        heights[name] = ink[3] - ink[1]

    for one, big in [("about", "about-x2.2"), ("about-skin5", "about-x2.2-skin5")]:
        if abs(heights[big] / heights[one] - 2.2) > 0.1:
            fail(f"{big}: the accent rows span {heights[big]} pixels, {heights[one]} at scale 1")


def main():
    tool, gallery = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "menu")
    os.makedirs(gallery, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        p = Pictures(tool, folder, gallery)
        check_skins(p)
        check_presets(p)
        check_save_dialog(p)
        check_about(p)
    print("ok: menu")


if __name__ == "__main__":
    main()
