/*
 * Picks the active skin and text factor from the cached settings, clamping each stored value into
 * its table so that any setting still picks a row.
 */
#include "Palette.h"

#include "Settings.h"

namespace vl
{

namespace
{
    constexpr Skin skins[numSkins] {
        { "Valdoren",   0xffffb32e, 0xffeef0f4, 0xffffb32e, 0xfff53d42, 0xff388fff },
        { "Ocean",      0xff2fc6d6, 0xffeef0f4, 0xff2fc6d6, 0xffff7a59, 0xff7b6cff },
        { "Neon",       0xffff4fd8, 0xffeef0f4, 0xffff4fd8, 0xffff9f1c, 0xff3fb8ff },
        { "Forest",     0xff6fdc8c, 0xffeef0f4, 0xff6fdc8c, 0xffff6b4a, 0xff5aa9ff },
        { "Lavender",   0xffb18cff, 0xffeef0f4, 0xffb18cff, 0xffff8a65, 0xff36c5e8 },
        { "Colorblind", 0xfff0e442, 0xffeef0f4, 0xfff0e442, 0xffe69f00, 0xff56b4e9 },
    };

    // Factors of the text-size steps 1..6.
    constexpr float textScales[6] { 0.82f, 0.9f, 1.0f, 1.15f, 1.3f, 1.5f };
}

const Skin& getSkin()
{
    // An index out of range takes the nearest end: 9 gives the last skin and -1 the first.
    return skins[juce::jlimit (0, numSkins - 1, getSkinIndex())];
}

const Skin* getSkins()
{
    return skins;
}

float getTextScale()
{
    // Steps 1..6 map to rows 0..5, so a stored 0 reads as step 1 (0.82) and a 7 as step 6 (1.5).
    return textScales[juce::jlimit (1, 6, getTextSize()) - 1];
}

} // namespace vl
