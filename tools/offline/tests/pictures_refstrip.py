#!/usr/bin/env python3
"""Pictures of the reference strip, the reference pill and the drop overlay, painted by
`tonmirra-offline --render-view` with a real reference file (sox), kept in a gallery to look at,
and checked where the audio and the layout say what they must show.

The reference: ten seconds of a 1 kHz sine at -6 dBFS, then ten at -46 dBFS (44.1 kHz); the
mix: three seconds, so the reference has played three seconds when the picture is painted.

usage: pictures_refstrip.py TONMIRRA_OFFLINE GALLERY_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

from png_pixels import read_png

ACCENT = (0xff, 0xb3, 0x2e)
TEXT = (0xe6, 0xe8, 0xec)
REFERENCE_MORE = (0xf5, 0x3d, 0x42)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def check(name, condition, detail=""):
    if not condition:
        fail(f"{name} {detail}")


def sox(*args):
    subprocess.run(["sox", *args], check=True)


def is_accent(p):
    r, g, b, a = p
    return a > 200 and r > 150 and r > g + 20 and g > b + 40


def is_white(p):
    return all(c > 0xf0 for c in p[:3])


def is_dark(p):
    return max(p[:3]) < 60


def near(p, colour, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(p[:3], colour))


class Pictures:
    def __init__(self, tool, folder, gallery):
        self.tool, self.folder, self.gallery = tool, folder, gallery
        self.env = dict(os.environ, HOME=folder)

    def render(self, view, name, *args, reference="ref.wav", section=None):
        out = os.path.join(self.gallery, name + ".png")
        command = [self.tool, "--mix", "mix.wav"]
        if reference:
            command += ["--reference", reference]
        if section:
            command += ["--section", section]
        command += ["--render-view", view, out, *args]
        result = subprocess.run(command, capture_output=True, text=True, env=self.env, cwd=self.folder)
        check(f"{name}: exit code", result.returncode == 0, f"{result.returncode}: {result.stderr}")
        line = json.loads(result.stdout.strip().splitlines()[-1])
        check(f"{name}: the JSON names the view", line["view"] == view, str(line))
        return read_png(out)


def x_of(seconds, length=20.0, area_x=14, area_w=972, view=(0.0, None)):
    start, end = view[0], view[1] if view[1] is not None else length
    return area_x + area_w * (seconds - start) / (end - start)


def check_strip(p):
    # At scale 1 and 1000 x 124 the wave area is (14, 38, 972, 58): its middle at y 67, the
    # waveform's half height 24; 48.6 pixels a second of the twenty.
    whole = p.render("refstrip", "strip-loaded")
    check("strip size", (whole.width, whole.height) == (1000, 124))
    y = 67 - 20
    check("loud half drawn in the accent (whole song)", is_accent(whole.pixel(int(x_of(2.5)), y)),
          str(whole.pixel(int(x_of(2.5)), y)))
    check("quiet half flat", is_dark(whole.pixel(int(x_of(15.0)), y)), str(whole.pixel(int(x_of(15.0)), y)))
    check("quiet half on the centre line", not is_dark(whole.pixel(int(x_of(15.0)), 67))
          or is_accent(whole.pixel(int(x_of(15.0)), 67)))
    # Three seconds of the mix played three seconds of the reference (loop of the whole song).
    check("play position at 3 s", is_white(whole.pixel(int(round(x_of(3.0))) - 1, 50))
          or is_white(whole.pixel(int(round(x_of(3.0))), 50)), str(whole.pixel(int(round(x_of(3.0))), 50)))
    check("no play position elsewhere", not is_white(whole.pixel(int(x_of(6.0)), 50)))

    # The section 4 s to 8 s: dimmed around it, handles at its edges, and the reference loops
    # in it: three seconds after its start the play position stands at 7 s.
    section = p.render("refstrip", "strip-section", section="4,8")
    for t in (1.5, 15.0):
        a, b = whole.pixel(int(x_of(t)), 90), section.pixel(int(x_of(t)), 90)
        check(f"dimmed outside the section at {t} s", all(bb < aa for aa, bb in zip(a[:3], b[:3])) or max(a[:3]) < 12,
              f"{a} -> {b}")
    for t in (4.0, 8.0):
        check(f"handle at {t} s", near(section.pixel(int(round(x_of(t))) - 1, 67), ACCENT) or
              near(section.pixel(int(round(x_of(t))), 67), ACCENT), str(section.pixel(int(round(x_of(t))), 67)))
    check("play position at 7 s", is_white(section.pixel(int(round(x_of(7.0))) - 1, 50))
          or is_white(section.pixel(int(round(x_of(7.0))), 50)))
    check("grey waveform outside the section", not is_accent(section.pixel(int(x_of(2.5)), y)))
    check("accent waveform inside the section", is_accent(section.pixel(int(x_of(5.5)), y)))

    # Zoomed to 9 s .. 11 s: loud on the left half, quiet on the right, and the zoom bar's thumb
    # over 0.45 .. 0.55 of its track (20 .. 980, 3 pixels high, its bottom 3 above the area's).
    zoomed = p.render("refstrip", "strip-zoomed", "--time-view", "9,11")
    view = (9.0, 11.0)
    check("zoomed: loud before 10 s", is_accent(zoomed.pixel(int(x_of(9.5, view=view)), y)))
    check("zoomed: quiet after 10 s", is_dark(zoomed.pixel(int(x_of(10.5, view=view)), y)))
    thumb = [x for x in range(20, 980) if all(c > 0x80 for c in zoomed.pixel(x, 91)[:3])]
    check("zoom thumb", thumb and abs(thumb[0] - 452) <= 1 and abs(thumb[-1] - 547) <= 1,
          f"{thumb[:1]}..{thumb[-1:]}")
    check("no zoom bar unzoomed", not any(all(c > 0x80 for c in whole.pixel(x, 91)[:3]) for x in range(400, 600)))

    # While the section is analysed again the caption reaches further left.
    loading = p.render("refstrip", "strip-loading", "--loading", section="4,8")

    def caption_left(picture):
        xs = [x for x in range(500, 680) for yy in range(12, 28)
              if near(picture.pixel(x, yy), (0x9a, 0xa0, 0xaa), 40) and max(picture.pixel(x, yy)[:3]) > 0x70]
        return min(xs) if xs else 680

    check("Analysing... while loading", caption_left(loading) < caption_left(section) - 50,
          f"{caption_left(loading)} vs {caption_left(section)}")

    # The larger sizes, scales, skins and text sizes of the gallery.
    big = p.render("refstrip", "strip-2.2-text6", "--scale", "2.2", "--text-size", "6", "--size", "3600x321",
                   section="4,8")
    check("largest size", (big.width, big.height) == (3600, 321))
    tall = p.render("refstrip", "strip-1.75-text6", "--scale", "1.75", "--text-size", "6", section="2,6")
    check("preferred height at 1.75 and text size 6", (tall.width, tall.height) == (1750, 256))
    small = p.render("refstrip", "strip-text1", "--text-size", "1")
    check("preferred height at text size 1", small.height == 116)
    p.render("refstrip", "strip-narrow", "--size", "520x124", section="4,8")
    for skin in range(6):
        p.render("refstrip", f"strip-skin{skin}", "--skin", str(skin), section="4,8")


def check_narrow_header(p):
    # Narrow strips at scale 1 (124 high): the header row runs from y 8 to 32 and its texts from
    # x 14 to 12 before "Loop section" (at 412: 92 - 12 = 80; at 368: 48 - 12 = 36); the line
    # under the waveform from y 99 to 116. Nothing of the header lies in the 14 pixels of margin
    # or between the texts' end and the button, the file's name (in the text colour) stays on
    # screen and the section (in the accent) too.
    def lit(c):
        return max(c[:3]) > 0x60
    for width, texts_end, loop_x in [(412, 80, 92), (368, 36, 48)]:
        strip = p.render("refstrip", f"strip-{width}-long-name", "--size", f"{width}x124", section="4,8",
                         reference="A Long Reference Song Name, Final Master.wav")
        margin = [(x, y) for x in range(0, 14) for y in range(8, 32) if lit(strip.pixel(x, y))]
        check(f"{width}: nothing of the header in its left margin", not margin, str(margin[:4]))
        gap = [(x, y) for x in range(texts_end + 1, loop_x - 1) for y in range(8, 32) if lit(strip.pixel(x, y))]
        check(f"{width}: nothing of the header before Loop section", not gap, str(gap[:4]))
        name = [x for x in range(14, width - 14) for y in range(99, 116) if near(strip.pixel(x, y), TEXT, 40)]
        check(f"{width}: the name under the waveform", len(name) > 40 and min(name) <= 16, str(name[:3]))
        header = [(x, y) for x in range(14, texts_end + 1) for y in range(8, 32)]
        below = [(x, y) for x in range(14, width - 14) for y in range(99, 116)]
        accent = [xy for xy in header + below if near(strip.pixel(*xy), ACCENT, 40)]
        check(f"{width}: the section in the accent", len(accent) > 20, str(len(accent)))


def check_pill(p):
    loaded = p.render("refpill", "pill-loaded", "--scale", "2")
    # The outline is 1.2 pixels wide around y = 1: six tenths of row 1, over the faint body.
    r, g, b, a = loaded.pixel(loaded.width // 2, 1)
    check("loaded pill: accent outline", near((r, g, b), ACCENT, 4) and 150 < a < 185, str((r, g, b, a)))
    failed = p.render("refpill", "pill-error", "--scale", "2", reference="bad.wav")
    check("failed pill: outline in referenceMore", near(failed.pixel(failed.width // 2, 1), REFERENCE_MORE, 6),
          str(failed.pixel(failed.width // 2, 1)))
    check("failed pill: as wide as its label", failed.width > 200)
    empty = p.render("refpill", "pill-empty", "--scale", "2", reference=None)
    check("empty pill: no accent", not any(is_accent(empty.pixel(x, 24)) for x in range(empty.width)))
    p.render("refpill", "pill-loading", "--scale", "2", "--loading")
    p.render("refpill", "pill-text6", "--scale", "1.5", "--text-size", "6")
    p.render("refpill", "pill-text1", "--scale", "1", "--text-size", "1")
    p.render("refpill", "pill-skin3", "--scale", "2", "--skin", "3")


def check_overlay(p):
    overlay = p.render("dropoverlay", "overlay-named", "--scale", "2", "--size", "1600x1048")
    runs, lit, length = [], None, 0
    for x in range(40, 1560):
        now = is_accent(overlay.pixel(x, 4))
        if now == lit:
            length += 1
        else:
            if lit is not None:
                runs.append((lit, length))
            lit, length = now, 1
    runs = runs[1:]
    check("dashes along the top edge", len(runs) > 40, str(len(runs)))
    for is_dash, n in runs:
        check("dash or gap length", abs(n - (16 if is_dash else 10)) <= 1, f"{is_dash} {n}")
    p.render("dropoverlay", "overlay-formats", reference=None)
    p.render("dropoverlay", "overlay-text6", "--text-size", "6")


def main():
    tool, gallery = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "refstrip")
    os.makedirs(gallery, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        os.chdir(folder)
        sox("-n", "-r", "44100", "-c", "2", "-b", "24", "loud.wav", "synth", "10", "sine", "1000", "vol", "0.5")
        sox("-n", "-r", "44100", "-c", "2", "-b", "24", "quiet.wav", "synth", "10", "sine", "1000", "vol", "0.005")
        sox("loud.wav", "quiet.wav", "ref.wav")
        sox("ref.wav", "A Long Reference Song Name, Final Master.wav")
        sox("-n", "-r", "48000", "-c", "2", "-b", "24", "mix.wav", "synth", "3", "sine", "440", "vol", "0.3")
        with open("bad.wav", "w") as f:
            f.write("not audio at all")
        pictures = Pictures(tool, folder, gallery)
        check_strip(pictures)
        check_narrow_header(pictures)
        check_pill(pictures)
        check_overlay(pictures)
    print("ok: pictures of the reference strip, pill and drop overlay in " + gallery)


if __name__ == "__main__":
    main()
