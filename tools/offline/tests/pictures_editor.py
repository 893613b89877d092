#!/usr/bin/env python3
"""Pictures of the whole plug-in window (--editor) over a table: scales 1, 1.5 and 2.2, skins 0, 3
and 5, text sizes 1, 3 and 6, the graph off (through a restored state), a two-row width, with and
without a reference, match on (with the reference), the AAX send panel, and the window with its menu's skin swatches
and its advanced panel open. Each picture is checked on its geometry (the children's bounds from
--layout-json: hand-derived rectangles where the window's sizes give them, every child inside the
window, the top bar's items apart) and on pixel probes (top bar and background colours, the logo's
rings in the skin's mix and reference colours, the curves' colours, the reference colour absent
from the graph without a reference), never against a stored image. Every PNG stays in
GALLERY_DIR/editor to look at.

usage: pictures_editor.py TONMIRRA_OFFLINE GALLERY_DIR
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
MIX = (0xee, 0xf0, 0xf4)
# reference (= accent), referenceMore, mixMore of the six skins
SKINS = [(0xffb32e, 0xf53d42, 0x388fff), (0x2fc6d6, 0xff7a59, 0x7b6cff), (0xff4fd8, 0xff9f1c, 0x3fb8ff),
         (0x6fdc8c, 0xff6b4a, 0x5aa9ff), (0xb18cff, 0xff8a65, 0x36c5e8), (0xf0e442, 0xe69f00, 0x56b4e9)]
TEXT_SCALES = [0.82, 0.9, 1.0, 1.15, 1.3, 1.5]
TOP_BAR_ITEMS = ["menuButton", "phoneButton", "sendButton", "updateButton", "stereoButton", "dynamicsButton",
                 "bandSummaryButton", "spectrumButton", "refPill", "listenSegments", "monoButton", "sideButton",
                 "matchStatus", "slotButton1", "slotButton2", "slotButton3"]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def rgb(value):
    return ((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff)


def close_to(pixel, colour, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour))


def count(picture, test, area, step=1):
    """Pixels in the area (every step-th row and column) for which test holds."""
    x0, y0, x1, y1 = area
    return sum(1 for y in range(max(0, y0), min(picture.height, y1), step)
               for x in range(max(0, x0), min(picture.width, x1), step) if test(picture.pixel(x, y)))


def inside(outer, inner):
    x, y, w, h = inner
    return x >= outer[0] and y >= outer[1] and x + w <= outer[0] + outer[2] and y + h <= outer[1] + outer[3]


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class Pictures:
    def __init__(self, tool, folder, gallery):
        self.tool, self.folder, self.gallery = tool, folder, gallery
        self.pictures = {}
        self.env = dict(os.environ, HOME=folder)
        self.mix = os.path.join(folder, "mix.wav")
        self.reference = os.path.join(folder, "reference.wav")
        # A wide mix (two independent noises) and a darker, mono reference.
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", self.mix, "synth", "1", "pinknoise",
                        "pinknoise", "vol", "0.3"], check=True)
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", self.reference, "synth", "1", "brownnoise",
                        "vol", "0.5"], check=True)

    def state(self, name, ui=None, link=None):
        """A plug-in state (its XML) with the given layout keys and link settings."""
        path = os.path.join(self.folder, name + ".xml")
        attributes = lambda keys: " ".join(f'{k}="{v}"' for k, v in keys.items())
        with open(path, "w") as f:
            f.write("<TonmirraState>")
            if ui:
                f.write(f"<UI {attributes(ui)}/>")
            if link:
                f.write(f"<Link {attributes(link)}/>")
            f.write("</TonmirraState>")
        return path

    def render(self, name, *args, reference=False):
        out = os.path.join(self.gallery, name + ".png")
        layout = os.path.join(self.folder, name + ".json")
        command = [self.tool, "--mix", self.mix, *(["--reference", self.reference] if reference else []),
                   "--editor", out, "--layout-json", layout, *args]
        result = subprocess.run(command, capture_output=True, text=True, env=self.env, cwd=self.folder)
        if result.returncode != 0:
            fail(f"{name}: exit {result.returncode}: {result.stderr}")
        line = json.loads(result.stdout.splitlines()[0])
        with open(layout) as f:
            children = {c["name"]: c["bounds"] for c in json.load(f)["children"]}
        return read_png(out), line, children


def check_window(name, picture, line, children, skin, text_size, reference):
    width, height = line["size"]
    s, t = line["scale"], TEXT_SCALES[text_size - 1]
    if (picture.width, picture.height) != (width, height):
        fail(f"{name}: the picture is {picture.width} x {picture.height}, the window {width} x {height}")
    window = (0, 0, width, height)
    for child, bounds in children.items():
        if not inside(window, bounds):
            fail(f"{name}: {child} {bounds} reaches out of the {width} x {height} window")

    # The top bar's items apart from each other.
    items = [(n, children[n]) for n in TOP_BAR_ITEMS if n in children]
    for i, (a, ra) in enumerate(items):
        for b, rb in items[i + 1:]:
            if overlap(ra, rb):
                fail(f"{name}: {a} {ra} and {b} {rb} overlap")

    # The top bar's ground and the window's below it (the grain varies the latter a little).
    top = children["menuButton"][1] + children["menuButton"][3]
    if not close_to(picture.pixel(2, 2), BACKGROUND, 1):
        fail(f"{name}: the top bar's ground is {picture.pixel(2, 2)[:3]}, expected {BACKGROUND}")
    if not close_to(picture.pixel(2, height - 3), BACKGROUND_DARK, 8):
        fail(f"{name}: the window's ground is {picture.pixel(2, height - 3)[:3]}, expected about {BACKGROUND_DARK}")

    # The logo: two rings, the mix's and the reference's, left in the first row.
    reference_colour, _, _ = SKINS[skin]
    d = 13 * s * t
    row = min(top + round(6 * s), round(34 * s * t))
    logo = (round(14 * s) - 2, max(0, round(row / 2 - d / 2) - 3), round(14 * s + 1.55 * d) + 3, round(row / 2 + d / 2) + 3)
    for colour, what in [(MIX, "mix"), (rgb(reference_colour), "reference")]:
        if count(picture, lambda c, colour=colour: close_to(c, colour, 24), logo) < 3:
            fail(f"{name}: no {what} ring {colour} in the logo's area {logo}")

    # The curves: the mix's always, the reference's exactly with a reference (below the graph's
    # title row, whose legend names both).
    if "graph" in children:
        x, y, w, h = children["graph"]
        plot = (x, y + round(30 * s * t), x + w, y + h)
        step = 2 if s > 1.2 else 1   # the curves are at least 2 pixels wide there
        mix = count(picture, lambda c: close_to(c, MIX, 16), plot, step)
        ref = count(picture, lambda c: close_to(c, rgb(reference_colour), 16), plot, step)
        if mix < 50:
            fail(f"{name}: {mix} pixels of the mix curve's colour in the graph")
        if reference and ref < 50:
            fail(f"{name}: {ref} pixels of the reference curve's colour in the graph")
        if not reference and ref > 0:
            fail(f"{name}: {ref} pixels of the reference colour in the graph without a reference")
    return s, t


def check_table(p):
    # name, picture options, reference, skin, text size, expected window size, hand-derived rectangles
    table = [
        ("default", [], False, 0, 3, (1220, 540),
         {"menuButton": [1176, 6, 30, 22], "graph": [8, 42, 787, 432], "bandStrip": [8, 480, 787, 52],
          "dynamicsPanel": [803, 42, 156, 490], "stereoScope": [967, 42, 245, 490]}),
        ("reference-match", ["--set", "match=1"], True, 0, 3, (1220, 664),
         {"refStrip": [0, 34, 1220, 124], "graph": [8, 166, 787, 432], "dynamicsPanel": [803, 166, 156, 490]}),
        ("x1.5-skin3-text1", ["--scale", "1.5", "--skin", "3", "--text-size", "1"], True, 3, 1, None, {}),
        ("x2.2-skin5", ["--scale", "2.2", "--skin", "5"], False, 5, 3, (2684, 1188),
         {"graph": [18, 93, 1731, 950]}),
        ("text6", ["--text-size", "6"], False, 0, 6, None, {}),
    ]
    for name, args, reference, skin, text_size, size, rectangles in table:
        picture, line, children = p.pictures[name] = p.render(name, *args, reference=reference)
        if size is not None and tuple(line["size"]) != size:
            fail(f"{name}: the window is {line['size']}, expected {size}")
        s, t = check_window(name, picture, line, children, skin, text_size, reference)
        for child, expected in rectangles.items():
            if children.get(child) != expected:
                fail(f"{name}: {child} is {children.get(child)}, expected {expected}")

        # The content starts R(8s) below the top bar (and the strip, when shown).
        strip = children["refStrip"][3] if "refStrip" in children else 0
        bar = children["graph"][1] - round(8 * s) - strip
        if bar not in (round(34 * s * t), round(68 * s * t)):
            fail(f"{name}: the top bar is {bar} pixels high, expected {round(34 * s * t)} or {round(68 * s * t)}")
        if ("refStrip" in children) != reference:
            fail(f"{name}: the reference strip is {'shown' if 'refStrip' in children else 'hidden'}")
        if name == "text6" and bar != round(68 * s * t):
            fail(f"{name}: the top bar has one row ({bar} pixels) at text size 6 in a 1220 pixel window")


def check_two_rows(p):
    # At text size 5 one row needs about 1160 pixels; the window may be 1060 wide.
    picture, line, children = p.render("two-rows", "--size", "1100x540", "--text-size", "5")
    s, t = check_window("two-rows", picture, line, children, 0, 5, False)
    bar = children["graph"][1] - round(8 * s)
    if bar != round(68 * s * t):
        fail(f"two-rows: the top bar is {bar} pixels high, expected two rows of {round(34 * s * t)}")
    # Row 2 holds the listen group, row 1 the titles, pill, panel buttons, phone and menu.
    for item in ["listenSegments", "monoButton", "sideButton", "matchStatus"]:
        if item in children and children[item][1] < bar // 2:
            fail(f"two-rows: {item} {children[item]} is not in the second row")
    for item in ["menuButton", "phoneButton", "spectrumButton"]:
        if children[item][1] + children[item][3] > bar // 2:
            fail(f"two-rows: {item} {children[item]} is not in the first row")


def check_graph_off(p):
    state = p.state("graph-off", ui={"layout": "4", "showGraph": "0", "width": "1220", "height": "540"})
    picture, line, children = p.render("graph-off", "--state", state)
    check_window("graph-off", picture, line, children, 0, 3, False)
    if "graph" in children:
        fail(f"graph-off: the graph is shown at {children.get('graph')}")
    # Dynamics and scope as one group centred in the window.
    left = children["dynamicsPanel"][0]
    right = line["size"][0] - (children["stereoScope"][0] + children["stereoScope"][2])
    if abs(left - right) > 1 or children["dynamicsPanel"][0] > children["stereoScope"][0]:
        fail(f"graph-off: dynamics {children['dynamicsPanel']} and scope {children['stereoScope']} are not centred")


def check_match(p):
    picture, line, children = p.pictures["reference-match"]
    x, y, w, h = children["matchStatus"]
    lit = count(picture, lambda c: close_to(c, rgb(SKINS[0][0]), 12), (x, y, x + w, y + h))
    if w != 164 or lit < w * h // 2:
        fail(f"match: the match status {children['matchStatus']} has {lit} accent pixels")


def check_send_panel(p):
    state = p.state("send", link={"send": "1", "sendSlot": "0", "refSlot": "0"})
    picture, line, children = p.render("aax-send", "--wrapper", "aax", "--state", state)
    if line["wrapper"] != "aax":
        fail(f"aax-send: the processor runs as {line['wrapper']}")
    width, height = line["size"]
    bar = round(34 * line["scale"])
    if children.get("sendPanel") != [0, bar, width, height - bar]:
        fail(f"aax-send: the send panel is {children.get('sendPanel')}, expected {[0, bar, width, height - bar]}")
    for hidden in ["listenSegments", "monoButton", "sideButton", "matchStatus", "phoneButton", "spectrumButton",
                   "refPill", "controlsButton", "holdButton", "resetButton"]:
        if hidden in children:
            fail(f"aax-send: {hidden} {children[hidden]} is shown while sending")
    # The panel lies in front of the views it covers.
    order = list(children)
    if any(view in children and order.index(view) > order.index("sendPanel") for view in ["graph", "stereoScope"]):
        fail(f"aax-send: the send panel is behind a view: {order}")
    if "sendButton" not in children or children["sendButton"][0] + children["sendButton"][2] > children["menuButton"][0]:
        fail(f"aax-send: Send {children.get('sendButton')} is not beside the menu {children['menuButton']}")


def check_opened(p, default_picture):
    picture, _, _ = p.render("menu-skins", "--open", "skins")
    for index, (_, reference_more, mix_more) in enumerate(SKINS):
        for colour in (reference_more, mix_more):
            if count(picture, lambda c, colour=rgb(colour): close_to(c, colour, 3), (0, 0, picture.width, picture.height)) < 20:
                fail(f"menu-skins: no swatch circle {rgb(colour)} of skin {index}")

    picture, line, children = p.render("advanced", "--open", "advanced")
    # A call-out below the Menu button: that corner of the window now differs from the plain window.
    x, y, w, h = children["menuButton"]
    area = (max(0, x - 300), y + h, picture.width, min(picture.height, y + h + 220))
    changed = count(picture, lambda c: True, area) - sum(
        1 for yy in range(area[1], area[3]) for xx in range(area[0], area[2])
        if close_to(picture.pixel(xx, yy), default_picture.pixel(xx, yy)[:3], 2))
    if changed < 5000:
        fail(f"advanced: only {changed} pixels below the Menu button changed; no panel opened there")


def check_errors(p):
    """Command lines the window's channel refuses, each with its code and a message naming the cause,
    and no picture written. A state is read as the plug-in reads one: XML with a document type (whose
    entity here names itself, which sends the framework's parser round for ever) is refused, and a
    named pipe is not waited on."""
    garbage = os.path.join(p.folder, "garbage.state")
    with open(garbage, "wb") as f:
        f.write(b"\x00\x01 not a state")
    entity = os.path.join(p.folder, "entity.state")
    with open(entity, "wb") as f:
        f.write(b'<!DOCTYPE x [<!ENTITY a "&xa;">]><TonmirraState b="&a;"/>')
    fifo = os.path.join(p.folder, "fifo.state")
    os.mkfifo(fifo)
    out = os.path.join(p.folder, "refused.png")
    cases = [
        (["--editor", out, "--wrapper", "vst2"], 2, "--wrapper"),
        (["--editor", out, "--open", "everything"], 2, "--open"),
        (["--editor", out, "--hover", "1,1"], 2, "--hover"),
        (["--layout-json", "x.json", "--json"], 2, "--layout-json"),
        (["--editor", out, "--render-view", "graph", "y.png"], 2, "--editor"),
        (["--editor", out, "--state", "missing.state"], 1, "missing.state"),
        (["--editor", out, "--state", garbage], 1, "garbage.state"),
        (["--editor", out, "--state", entity], 1, "entity.state"),
        (["--editor", out, "--state", fifo], 1, "fifo.state"),
        (["--editor"], 2, "--editor"),
    ]
    for args, code, mentioned in cases:
        try:
            result = subprocess.run([p.tool, "--mix", p.mix, *args], capture_output=True, text=True, env=p.env,
                                    cwd=p.folder, timeout=240)
        except subprocess.TimeoutExpired:
            fail(f"{args}: still running after 240 s")
        if result.returncode != code or result.stdout or mentioned not in result.stderr or os.path.exists(out):
            fail(f"{args}: exit {result.returncode} (expected {code}), stdout {result.stdout!r}, stderr {result.stderr!r}")


def main():
    tool, gallery = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "editor")
    os.makedirs(gallery, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        p = Pictures(tool, folder, gallery)
        check_table(p)
        check_two_rows(p)
        check_graph_off(p)
        check_match(p)
        check_send_panel(p)
        check_opened(p, p.pictures["default"][0])
        check_errors(p)
    print("ok: editor")


if __name__ == "__main__":
    main()
