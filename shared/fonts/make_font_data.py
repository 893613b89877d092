#!/usr/bin/env python3
"""Writes the C++ source that embeds the product's typefaces.

Embeds Inter Regular and SemiBold as they are, and a tabular-figure variant of each: the digit
code points are mapped to the glyphs of the font's 'tnum' substitution, all ten digits get the
same advance width, and the family is renamed so that the renderer's glyph caches (which tell
fonts apart by name, style and size) never mix the two kinds of digits.

usage: make_font_data.py OUTPUT.cpp REGULAR SEMIBOLD
"""

import io
import sys

from fontTools.ttLib import TTFont

TABULAR_FAMILY = "Inter Tabular"


def tabular_digit_glyphs(font):
    """The glyphs that the 'tnum' feature substitutes for the ten digits."""
    cmap = font.getBestCmap()
    gsub = font["GSUB"].table
    lookups = {index
               for record in gsub.FeatureList.FeatureRecord if record.FeatureTag == "tnum"
               for index in record.Feature.LookupListIndex}
    mapping = {}

    for index in sorted(lookups):
        for subtable in gsub.LookupList.Lookup[index].SubTable:
            if hasattr(subtable, "mapping"):
                mapping.update(subtable.mapping)

    glyphs = [mapping.get(cmap[ord(d)]) for d in "0123456789"]

    if None in glyphs:
        sys.exit("make_font_data: the font has no tabular figures for every digit")

    return glyphs


def derive_tabular(data):
    font = TTFont(io.BytesIO(data))
    glyphs = tabular_digit_glyphs(font)

    for table in font["cmap"].tables:
        if table.isUnicode():
            for digit, glyph in zip("0123456789", glyphs):
                if ord(digit) in table.cmap:
                    table.cmap[ord(digit)] = glyph

    # A few tabular digits of some weights are a unit or two narrower than the rest.
    hmtx = font["hmtx"]
    width = max(hmtx[g][0] for g in glyphs)

    for glyph in glyphs:
        hmtx[glyph] = (width, hmtx[glyph][1])

    names = font["name"]
    style = names.getDebugName(17) or names.getDebugName(2) or "Regular"
    full = TABULAR_FAMILY + ("" if style == "Regular" else " " + style)
    renamed = { 1: full, 4: TABULAR_FAMILY + " " + style, 6: (TABULAR_FAMILY + "-" + style).replace(" ", ""),
                16: TABULAR_FAMILY }

    for record in list(names.names):
        if record.nameID in renamed:
            names.setName(renamed[record.nameID], record.nameID,
                          record.platformID, record.platEncID, record.langID)

    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def array_source(name, data):
    lines = []

    for start in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[start:start + 24]) + ",")

    return ("const unsigned char " + name + "[] = {\n" + "\n".join(lines) + "\n};\n"
            "const std::size_t " + name + "Size = " + str(len(data)) + ";\n\n")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)

    output, regular_path, semibold_path = sys.argv[1:]

    with open(regular_path, "rb") as f:
        regular = f.read()

    with open(semibold_path, "rb") as f:
        semibold = f.read()

    source = ("// Generated at build time by shared/fonts/make_font_data.py; do not edit.\n\n"
              "#include \"shared/FontData.h\"\n\nnamespace vl::fontdata\n{\n\n"
              + array_source("interRegular", regular)
              + array_source("interSemiBold", semibold)
              + array_source("interRegularTabular", derive_tabular(regular))
              + array_source("interSemiBoldTabular", derive_tabular(semibold))
              + "} // namespace vl::fontdata\n")

    with open(output, "w") as f:
        f.write(source)


if __name__ == "__main__":
    main()
