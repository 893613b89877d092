#!/usr/bin/env python3
"""Pictures of the editor's panels: the loudness-match status fed by the real processor (its
readout colour, its clip light where the audio clips, its idle and hovered forms, its widths) and
the advanced panel (its size for the scale and text size, and the lit text-size button). Every PNG
stays in GALLERY_DIR/panels to look at.

usage: pictures_panels.py TONMIRRA_OFFLINE GALLERY_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import read_png  # noqa: E402

ACCENT = (0xff, 0xb3, 0x2e)
CONTROL = (0x2a, 0x2e, 0x35)
CLIP_RED = (0xff, 0x3b, 0x3b)
BACKGROUND = (0x1b, 0x1e, 0x23)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def near(name, pixel, expected, tolerance=3):
    if any(abs(a - b) > tolerance for a, b in zip(pixel[:3], expected)):
        fail(f"{name}: pixel {pixel[:3]}, expected {expected} +- {tolerance}")


def over(ground, colour, alpha):
    """colour drawn with alpha over an opaque ground, as 8-bit blending gives it."""
    return tuple(round(g + (c - g) * alpha) for g, c in zip(ground, colour))


class Pictures:
    def __init__(self, tool, folder, gallery):
        self.tool, self.folder, self.gallery = tool, folder, gallery
        self.env = dict(os.environ, HOME=folder)

    def audio(self, name, *synth):
        path = os.path.join(self.folder, name)
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", path, "synth", "3", *synth], check=True)
        return path

    def render(self, view, name, *args):
        """args: the run's options (--mix ...), then the picture's options."""
        out = os.path.join(self.gallery, name + ".png")
        result = subprocess.run([self.tool, "--render-view", view, out, *args], capture_output=True, text=True,
                                env=self.env, cwd=self.folder)
        if result.returncode != 0:
            fail(f"{name}: exit {result.returncode}: {result.stderr}")
        line = json.loads(result.stdout.splitlines()[0])
        return read_png(out), line


def check_match_status(p):
    mix = p.audio("mix.wav", "sine", "440", "vol", "0.5")
    quiet = p.audio("quiet.wav", "sine", "440", "vol", "0.25")
    loud = p.audio("loud.wav", "square", "440", "vol", "0.9")

    # On, 6 dB down to the quieter reference: the accent pill, the dot unlit (0x55 black over it).
    # At scale 1 the 164 x 24 status sits 8 pixels in; its dot's middle is 151, 12 inside it.
    picture, line = p.render("matchstatus", "match-on", "--mix", mix, "--sidechain", quiet, "--set", "match=1")
    if (picture.width, picture.height) != (180, 40):
        fail(f"match-on is {picture.width} x {picture.height}, expected 180 x 40")
    near("pill", picture.pixel(12, 20), ACCENT)
    near("unlit dot", picture.pixel(159, 20), over(ACCENT, (0, 0, 0), 0x55 / 255))
    near("top bar", picture.pixel(2, 2), BACKGROUND)

    # The sine matched up to a square wave's loudness clips: the dot is red, its glow around it.
    picture, _ = p.render("matchstatus", "match-clipping", "--mix", mix, "--sidechain", loud, "--set", "match=1")
    near("clip light", picture.pixel(159, 20), CLIP_RED)
    near("glow", picture.pixel(159, 15), over(ACCENT, CLIP_RED, 115 / 255), 5)

    # Off: the control pill with the accent ring (hollow) at its left; lighter under the mouse.
    picture, _ = p.render("matchstatus", "match-off", "--mix", mix)
    if (picture.width, picture.height) != (116, 40):
        fail(f"match-off is {picture.width} x {picture.height}, expected 116 x 40")
    near("idle pill", picture.pixel(12, 20), CONTROL)
    near("ring", picture.pixel(21, 16), ACCENT, 40)
    near("ring's hollow", picture.pixel(21, 20), CONTROL, 8)
    picture, _ = p.render("matchstatus", "match-off-hovered", "--mix", mix, "--hover", "50,20")
    near("hovered pill", picture.pixel(12, 20), (0x45, 0x49, 0x4f))

    # Widths 100, 164 and 92 design pixels times the scale and the text factor, in a margin of 8.
    for args, name, width, height in [
            (["--scale", "2.2"], "match-on-x2.2", 361 + 36, 53 + 36),
            (["--scale", "1.5", "--text-size", "6", "--skin", "5"], "match-on-x1.5-text6", 369 + 36, 54 + 36),
            (["--text-size", "1"], "match-on-text1", 134 + 14, 20 + 14),
            (["--scale", "1.5", "--size", "200x60"], "match-on-compact", 200, 60)]:
        picture, _ = p.render("matchstatus", name, "--mix", mix, "--sidechain", quiet, "--set", "match=1", *args)
        if (picture.width, picture.height) != (width, height):
            fail(f"{name} is {picture.width} x {picture.height}, expected {width} x {height}")

    # The compact status is 92 x 1.5 = 138 wide from 12: its right end shows the dot at 138 - 22.
    near("compact dot", picture.pixel(12 + 138 - 22, 30), over(ACCENT, (0, 0, 0), 0x55 / 255))
    near("past the compact status", picture.pixel(12 + 138 + 4, 30), BACKGROUND)


def button_runs(picture, y, x0, x1):
    """The runs of button body (control or accent) along a row: (start, length, lit)."""
    runs, current = [], None
    for x in range(x0, x1):
        pixel = picture.pixel(x, y)[:3]
        kind = "lit" if max(abs(a - b) for a, b in zip(pixel, ACCENT)) <= 3 else \
               "body" if max(abs(a - b) for a, b in zip(pixel, CONTROL)) <= 3 else None
        if current and current[2] == kind:
            current[1] += 1
            continue
        if current and current[2]:
            runs.append(tuple(current))
        current = [x, 1, kind]
    if current and current[2]:
        runs.append(tuple(current))
    return runs


def check_advanced(p):
    mix = p.audio("mix.wav", "sine", "440", "vol", "0.5")

    # The picture holds the panel (290 x 216 design pixels without the send link) with 100 pixels
    # of width and 60 + 9 + 22 design pixels of height to spare for the box and the Menu button.
    for args, name, scale, text, lit in [
            ([], "advanced", 1.0, 1.0, 3),
            (["--scale", "1.5"], "advanced-x1.5", 1.5, 1.0, 3),
            (["--scale", "2.2", "--text-size", "6"], "advanced-x2.2-text6", 2.2, 1.5, 6),
            (["--text-size", "5", "--skin", "5"], "advanced-text5-skin5", 1.0, 1.3, 5)]:
        picture, _ = p.render("advanced", name, "--mix", mix, *args)
        s = scale * text
        r = lambda length: int(length * s + 0.5)
        width = r(290) + 100
        height = int(9 * scale + 0.5) + int(22 * s + 0.5) + r(216) + 60
        if abs(picture.width - width) > 1 or abs(picture.height - height) > 1:
            fail(f"{name} is {picture.width} x {picture.height}, expected {width} x {height}")

        if "--skin" in args:
            continue   # the runs below look for the first skin's accent

        # Three pixels below the size buttons' top edge (past their rounded corners, above their
        # digits): six buttons of (W - 24 - 20) / 6 design pixels, the cached size lit. Their
        # bodies fill all but the anti-aliased outermost pixel on either side.
        button = (r(290) - r(24) - 5 * r(4)) / 6
        sized = lambda y: [run for run in button_runs(picture, y, 0, picture.width) if abs(run[1] - button) < 6]
        size_row = None
        for y in range(picture.height // 2, picture.height - 3):
            if len(sized(y)) == 6:
                size_row = sized(y + 3)
                break
        if size_row is None or len(size_row) != 6:
            fail(f"{name}: no row of six size buttons")
        lit_indices = [i for i, run in enumerate(size_row) if run[2] == "lit"]
        if lit_indices != [lit - 1]:
            fail(f"{name}: lit size buttons {lit_indices}, expected [{lit - 1}]")
        for run in size_row:
            if abs(run[1] - (button - 2)) > 1.5:
                fail(f"{name}: a size button is {run[1]} wide, expected {button:.1f}")


def main():
    tool, gallery = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "panels")
    os.makedirs(gallery, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        p = Pictures(tool, folder, gallery)
        check_match_status(p)
        check_advanced(p)
    print("ok: panels")


if __name__ == "__main__":
    main()
