#!/usr/bin/env python3
"""Pictures of the stereo scope, the band strip and the dynamics panel, painted by tonmirra-offline
as the window would show them after real audio (made with sox). Keeps a gallery to look at and
checks what the audio implies: a colour where the audio says, at a place derived by hand.

usage: pictures_scope.py TONMIRRA_OFFLINE GALLERY_DIR
"""

import json
import math
import os
import subprocess
import sys
import tempfile

from offline_e2e import Run, fail
from png_pixels import read_png

SKINS = {  # mix, referenceMore, mixMore of skins 0 and 5
    0: {"mix": (0xee, 0xf0, 0xf4), "refMore": (0xf5, 0x3d, 0x42), "mixMore": (0x38, 0x8f, 0xff),
        "reference": (0xff, 0xb3, 0x2e)},
    5: {"mix": (0xee, 0xf0, 0xf4), "refMore": (0xe6, 0x9f, 0x00), "mixMore": (0x56, 0xb4, 0xe9),
        "reference": (0xf0, 0xe4, 0x42)},
}


def distance(a, b):
    return max(abs(a[i] - b[i]) for i in range(3))


class Pictures(Run):
    def __init__(self, tool, folder, gallery):
        super().__init__(tool, folder)
        self.gallery = gallery

    def sox(self, *args):
        subprocess.run(["sox", *args], check=True, cwd=self.folder, capture_output=True)

    def audio(self):
        """Pink noise with independent channels, the same through a treble shelf (+6 dB from
        4 kHz) as the reference, its mono mix, its left channel alone, and a 1 kHz sine peaking
        at -20 dBFS."""
        for name in ("left", "right"):
            self.sox("-n", "-r", "48000", "-c", "1", "-b", "24", f"pink_{name}.wav",
                     "synth", "6", "pinknoise", "vol", "0.25")
        self.sox("-M", "pink_left.wav", "pink_right.wav", "pink.wav")
        self.sox("pink.wav", "treble.wav", "treble", "+6", "4k")
        self.sox("pink.wav", "mono.wav", "remix", "1", "1")
        self.sox("pink.wav", "leftonly.wav", "remix", "1", "0")
        self.sox("-n", "-r", "48000", "-c", "2", "-b", "24", "sine.wav", "synth", "6", "sine", "1000", "vol", "0.1")

    def render(self, name, view, mix, *args, sidechain=None):
        """Paints a view into the gallery and reads the picture back."""
        out = os.path.join(self.gallery, name + ".png")
        command = ["--mix", os.path.join(self.folder, mix)]
        if sidechain:
            command += ["--sidechain", os.path.join(self.folder, sidechain)]
        result = self.call(*command, "--render-view", view, out, *args)
        if result.returncode != 0:
            fail(f"{name}: exit {result.returncode}: {result.stderr}")
        line = json.loads(result.stdout.splitlines()[-1])
        return read_png(out), line


def air_tile(run, skin):
    """The reference through a treble shelf has more air: the 7-band strip's "Air" tile at
    800 x 52 (band area from x 60, 736 wide, tiles 101.71 wide 4 apart: Air from 694.29) shows
    its bar right of its track's centre (745.14) in referenceMore. With mix and reference swapped,
    left of it in mixMore."""
    colours = SKINS[skin]
    for swapped in (False, True):
        mix, reference = ("treble.wav", "pink.wav") if swapped else ("pink.wav", "treble.wav")
        name = f"bands_air{'_swapped' if swapped else ''}_skin{skin}"
        picture, _ = run.render(name, "bands", mix, "--skin", str(skin), sidechain=reference)
        colour = colours["mixMore" if swapped else "refMore"]
        other = colours["refMore" if swapped else "mixMore"]
        centre = 745.14
        row = 45  # inside the track (43 to 48)
        right = [x for x in range(700, 790) if distance(picture.pixel(x, row), colour) <= 12]
        if not right:
            fail(f"{name}: no bar in the Air tile's track")
        if swapped and max(right) > centre + 1.5:
            fail(f"{name}: the mix has more air, but the bar reaches right of the centre to x {max(right)}")
        if not swapped and min(right) < centre - 1.5:
            fail(f"{name}: the reference has more air, but the bar starts left of the centre at x {min(right)}")
        if any(distance(picture.pixel(x, row), other) <= 40 for x in range(694, 796)):
            fail(f"{name}: the Air tile shows the other direction's colour")
        value = sum(1 for y in range(23, 43) for x in range(700, 790) if distance(picture.pixel(x, y), colour) <= 30)
        if value < 10:
            fail(f"{name}: the Air value is not written in its colour")


def scope_dots(picture, scale, cx, cy, radius, colour):
    """The mix's dots: bright, neutral pixels inside the disc (the guides and the glow are far
    dimmer)."""
    dots = []
    for y in range(int(cy - radius), int(cy + radius) + 1):
        for x in range(int(cx - radius), int(cx + radius) + 1):
            if math.hypot(x + 0.5 - cx, y + 0.5 - cy) > radius - 2 * scale:
                continue
            p = picture.pixel(x, y)
            if min(p[:3]) > 100 and distance(p, colour) <= 150 and max(p[:3]) - min(p[:3]) < 24:
                dots.append((x, y))
    return dots


def scope_lines(run, skin):
    """A mono mix rises straight up: every mix dot lies within 3 px x scale of the vertical
    diameter. A mix in its left channel alone lies on the diagonal from lower right to upper
    left. At 232 x 330 and scale 1 the disc is centred at (116, 140) with a radius of 82; at
    scale 2 (464 x 660) at (232, 280) with 164."""
    colour = SKINS[skin]["mix"]
    for scale, size, cx, cy, radius in ((1, "232x330", 116, 140, 82), (2, "464x660", 232, 280, 164)):
        cases = (("mono.wav", "vertical", lambda dx, dy: abs(dx)),
                 ("leftonly.wav", "diagonal", lambda dx, dy: abs(dx - dy) / math.sqrt(2)))
        for mix, line, off in cases:
            name = f"scope_{line}_skin{skin}_s{scale}"
            picture, _ = run.render(name, "scope", mix, "--skin", str(skin), "--scale", str(scale), "--size", size)
            dots = scope_dots(picture, scale, cx, cy, radius, colour)
            if len(dots) < 20 * scale:
                fail(f"{name}: only {len(dots)} dot pixels")
            worst = max(off(x + 0.5 - cx, y + 0.5 - cy) for x, y in dots)
            if worst > 3 * scale:
                fail(f"{name}: a dot lies {worst:.1f} px off the {line} line")


def sine_meter(run, skin):
    """A 1 kHz sine peaking at -20 dBFS: at 156 x 330 the meters span y 33 to 168.2, so -20 dB
    lies at 168.2 - 135.2 x 28 / 48 = 89.33; the mix meter (x 60 to 86) shows its hold line
    there (the sine's integrated loudness, -20 LUFS, draws its white line over the same rows) as
    the first bright rows from the top, apart from the RMS fill 3 dB lower; the reference meter
    (x 92 to 118) stays empty."""
    colours = SKINS[skin]
    name = f"dynamics_sine_skin{skin}"
    picture, _ = run.render(name, "dynamics", "sine.wav", "--skin", str(skin))
    bright = [distance(picture.pixel(73, y), colours["mix"]) <= 20 or min(picture.pixel(73, y)[:3]) >= 235
              for y in range(169)]
    if not any(bright[33:]):
        fail(f"{name}: no hold line in the mix meter")
    top = bright.index(True, 33)
    end = bright.index(False, top)
    centre = (top + end) / 2
    if abs(centre - 89.33) > 2:
        fail(f"{name}: the hold line covers rows {top} to {end - 1}, expected 89.33 within 2")
    if not any(bright[end:]) or bright.index(True, end) - end < 3:
        fail(f"{name}: no gap between the hold line and the RMS fill below it")
    for y in range(36, 166):
        for x in range(94, 117):
            p = picture.pixel(x, y)
            if max(p[:3]) > 50:
                fail(f"{name}: the reference meter is not empty at ({x}, {y}): {p}")


def gallery(run):
    """Pictures to look at: sizes, scales, skins, text sizes, with and without a reference, solo,
    mono and side, hover."""
    shots = [
        ("scope_pink_treble", "scope", "pink.wav", "treble.wav", []),
        ("scope_pink_alone", "scope", "pink.wav", None, []),
        ("scope_large_s2.2", "scope", "pink.wav", "treble.wav", ["--scale", "2.2", "--size", "880x1500"]),
        ("scope_solo_mono", "scope", "pink.wav", "treble.wav", ["--set", "bandSolo=6", "--set", "mono=1"]),
        ("scope_side_skin5", "scope", "pink.wav", "treble.wav", ["--set", "side=1", "--skin", "5"]),
        ("scope_text6", "scope", "pink.wav", "treble.wav", ["--text-size", "6"]),
        ("scope_text1_hover", "scope", "pink.wav", "treble.wav", ["--text-size", "1", "--hover", "16,18"]),
        ("scope_sine_hold", "scope", "sine.wav", "pink.wav", ["--set", "hold=1"]),
        ("bands7_pink_treble", "bands", "pink.wav", "treble.wav", []),
        ("bands3_pink_treble", "bands3", "pink.wav", "treble.wav", []),
        ("bands3_solo_low", "bands", "pink.wav", "treble.wav", ["--set", "bandSolo=1"]),
        ("bands3_large_s2.2", "bands3", "pink.wav", "treble.wav", ["--scale", "2.2", "--size", "3600x114"]),
        ("bands7_narrow", "bands", "pink.wav", "treble.wav", ["--size", "400x52"]),
        ("bands3_narrow", "bands3", "pink.wav", "treble.wav", ["--size", "500x52"]),
        ("bands7_text6_skin5", "bands", "pink.wav", "treble.wav", ["--text-size", "6", "--skin", "5", "--size", "800x60"]),
        ("bands7_no_reference", "bands", "pink.wav", None, []),
        ("bands7_hover", "bands", "pink.wav", "treble.wav", ["--hover", "500,30"]),
        ("dynamics_pink_treble", "dynamics", "pink.wav", "treble.wav", []),
        ("dynamics_large_s2.2", "dynamics", "pink.wav", "treble.wav", ["--scale", "2.2", "--size", "660x1500"]),
        ("dynamics_solo_side", "dynamics", "pink.wav", "treble.wav", ["--set", "bandSolo=2", "--set", "side=1"]),
        ("dynamics_text6_skin5", "dynamics", "pink.wav", "treble.wav", ["--text-size", "6", "--skin", "5", "--size", "200x420"]),
        ("dynamics_text1_hover", "dynamics", "pink.wav", None, ["--text-size", "1", "--hover", "20,18"]),
    ]
    for name, view, mix, sidechain, args in shots:
        run.render(name, view, mix, *args, sidechain=sidechain)


def main():
    tool, gallery_dir = sys.argv[1], sys.argv[2]
    folder_out = os.path.join(gallery_dir, "stereo-bands-dynamics")
    os.makedirs(folder_out, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        run = Pictures(tool, folder, folder_out)
        run.audio()
        for skin in (0, 5):
            air_tile(run, skin)
            scope_lines(run, skin)
            sine_meter(run, skin)
        gallery(run)
    print("ok: pictures in " + folder_out)


if __name__ == "__main__":
    main()
