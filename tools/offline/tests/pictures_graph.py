#!/usr/bin/env python3
"""Pictures of the spectrum graph through `tonmirra-offline --render-view graph`: a small gallery
to look at (two sizes, all six skins, text sizes 1 and 6, hover and zoom), and the check that the
colour of the difference shows where the audio puts it.

usage: pictures_graph.py TONMIRRA_OFFLINE GALLERY_DIR
"""

import colorsys
import json
import math
import os
import subprocess
import sys
import tempfile

from png_pixels import read_png

# Skins by index: the colours of "the reference has more" and "the mix has more".
SKIN_COLOURS = {
    0: (0xf53d42, 0x388fff),
    1: (0xff7a59, 0x7b6cff),
    2: (0xff9f1c, 0x3fb8ff),
    3: (0xff6b4a, 0x5aa9ff),
    4: (0xff8a65, 0x36c5e8),
    5: (0xe69f00, 0x56b4e9),
}


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def hue_of(rgb):
    r, g, b = rgb
    return colorsys.rgb_to_hsv(r / 255.0, g / 255.0, b / 255.0)


def hue_distance(a, b):
    d = abs(a - b) % 1.0
    return min(d, 1.0 - d) * 360.0


def argb_hue(value):
    return hue_of(((value >> 16) & 255, (value >> 8) & 255, value & 255))[0]


class Pictures:
    def __init__(self, tool, folder, gallery):
        self.tool = tool
        self.folder = folder
        self.gallery = gallery
        self.env = dict(os.environ, HOME=folder)

    def sox(self, output, *command):
        """Runs sox with the command, in which "OUT" stands for the output file; returns its path."""
        path = os.path.join(self.folder, output)
        subprocess.run(["sox", *[path if c == "OUT" else c for c in command]], check=True, cwd=self.folder,
                       stderr=subprocess.DEVNULL)
        return path

    def render(self, name, mix, reference, *options):
        out = os.path.join(self.gallery, name)
        result = subprocess.run([self.tool, "--mix", mix, "--reference", reference,
                                 "--render-view", "graph", out, *options],
                                capture_output=True, text=True, env=self.env, cwd=self.folder)
        if result.returncode != 0:
            fail(f"{name}: exit {result.returncode}: {result.stderr}")
        line = json.loads(result.stdout.strip().splitlines()[-1])
        if line["view"] != "graph" or not os.path.exists(out):
            fail(f"{name}: no picture ({result.stdout})")
        return out, line


def bar_region(width, height, low_hz=7000.0, high_hz=9000.0):
    """The bottom bar's rows and the columns from low_hz to high_hz of a graph of that size,
    worked out by hand from its layout: scale clamp (min (h / 225, w / 470), 1.15, 2.2); plot
    right w - round (9 s) - 2; plot bottom h - round (9 s) - round (13 s) at text size 3; the full
    view 30 Hz .. 20 kHz on a log axis; the bar 3 s tall along the plot's bottom."""
    s = min(max(min(height / 225.0, width / 470.0), 1.15), 2.2)
    right = width - round(9 * s) - 2
    bottom = height - round(9 * s) - round(13 * s)
    column = lambda hz: math.log(hz / 30.0) / math.log(20000.0 / 30.0) * right
    rows = range(int(bottom - 3 * s) + 1, int(bottom))
    return range(int(column(low_hz)) + 1, int(column(high_hz))), rows


def check_colour(pictures, mix, reference, skin, expect_reference_more, size=(1200, 600)):
    name = f"graph-colour-skin{skin}-{'treble-reference' if expect_reference_more else 'treble-mix'}.png"
    out, _ = pictures.render(name, mix, reference, "--size", f"{size[0]}x{size[1]}", "--skin", str(skin),
                             "--text-size", "3")
    picture = read_png(out)
    columns, rows = bar_region(*size)
    reference_more, mix_more = (argb_hue(c) for c in SKIN_COLOURS[skin])
    wanted, unwanted = (reference_more, mix_more) if expect_reference_more else (mix_more, reference_more)

    hits = misses = 0
    for y in rows:
        for x in columns:
            r, g, b, _ = picture.pixel(x, y)
            h, sat, v = hue_of((r, g, b))
            if sat < 0.25 or v < 0.25:
                misses += 1
                continue
            if hue_distance(h, unwanted) < 25:
                fail(f"{name}: ({x}, {y}) is rgb({r}, {g}, {b}), the hue of the other side")
            if hue_distance(h, wanted) < 25:
                hits += 1
    if hits < 0.9 * len(columns) * len(rows):
        fail(f"{name}: only {hits} of {len(columns) * len(rows)} pixels around 8 kHz carry the hue "
             f"({misses} without colour)")


def check_band_limited(pictures, mix, size=(1200, 600)):
    """A reference at 22.05 kHz holds nothing above 11 kHz: the bar shows no difference from 12
    to 19 kHz, in either colour, where a copy of its highest bin once stood in for a spectrum."""
    reference = pictures.sox("low-rate.wav", "-R", "-n", "-r", "22050", "-c", "2", "-b", "24", "OUT",
                             "synth", "10", "pinknoise", "vol", "0.3")
    name = "graph-reference-at-22050.png"
    out, _ = pictures.render(name, mix, reference, "--size", f"{size[0]}x{size[1]}", "--text-size", "3")
    picture = read_png(out)
    columns, rows = bar_region(*size, 12000.0, 19000.0)
    hues = [argb_hue(c) for c in SKIN_COLOURS[0]]
    for y in rows:
        for x in columns:
            r, g, b, _ = picture.pixel(x, y)
            h, sat, v = hue_of((r, g, b))
            if sat >= 0.25 and v >= 0.25 and any(hue_distance(h, wanted) < 25 for wanted in hues):
                fail(f"{name}: ({x}, {y}) is rgb({r}, {g}, {b}): a difference above the reference's band")


def main():
    tool, gallery = sys.argv[1], os.path.join(sys.argv[2], "graph")
    os.makedirs(gallery, exist_ok=True)

    with tempfile.TemporaryDirectory() as folder:
        pictures = Pictures(tool, folder, gallery)
        plain = pictures.sox("plain.wav", "-n", "-r", "48000", "-c", "2", "-b", "24", "OUT",
                             "synth", "10", "pinknoise", "vol", "0.3")
        treble = pictures.sox("treble.wav", plain, "OUT", "treble", "+6", "4k")

        # Colour where the audio says: the treble lift above 4 kHz is on the reference's side,
        # then, with the files swapped, on the mix's.
        for skin in (0, 5):
            check_colour(pictures, plain, treble, skin, True)
            check_colour(pictures, treble, plain, skin, False)

        check_band_limited(pictures, plain)

        # The gallery, to look at.
        for w, h in ((800, 400), (1600, 900)):
            pictures.render(f"graph-{w}x{h}.png", plain, treble, "--size", f"{w}x{h}")
        for skin in range(6):
            pictures.render(f"graph-skin{skin}.png", plain, treble, "--size", "1200x600", "--skin", str(skin),
                            "--set", "bandSolo=3")
        for text in (1, 6):
            pictures.render(f"graph-text{text}.png", plain, treble, "--size", "1200x600", "--text-size", str(text),
                            "--set", "mono=1", "--set", "bandSolo=4")
        pictures.render("graph-hover.png", plain, treble, "--size", "1200x600", "--hover", "700,300")
        pictures.render("graph-zoom.png", plain, treble, "--size", "1200x600", "--zoom", "100,4000,12,-24",
                        "--set", "relative=0")
        pictures.render("graph-small.png", plain, treble, "--size", "470x225", "--set", "bandSolo=1")

        # The user's settings file was never written.
        settings = os.path.join(folder, ".config")
        if os.path.exists(settings) and any(f.endswith(".settings") for _, _, files in os.walk(settings) for f in files):
            fail("a settings file was written")

    print("ok: graph pictures in " + gallery)


if __name__ == "__main__":
    main()
