#pragma once

#include <juce_core/juce_core.h>

namespace vl
{

/** The fixed neutral colours every component draws with (32-bit ARGB). */
namespace colours
{
    inline constexpr juce::uint32 background        = 0xff1b1e23;
    inline constexpr juce::uint32 backgroundDark    = 0xff111317;
    inline constexpr juce::uint32 control           = 0xff2a2e35;
    inline constexpr juce::uint32 controlHover      = 0xff343941;
    inline constexpr juce::uint32 controlSoft       = 0xff4a515c;
    inline constexpr juce::uint32 outline           = 0xff3a3f47;
    inline constexpr juce::uint32 tooltipBackground = 0xff24272d;
    inline constexpr juce::uint32 text              = 0xffe6e8ec;
    inline constexpr juce::uint32 textDim           = 0xff9aa0aa;
    inline constexpr juce::uint32 textBright        = 0xffffffff;
    inline constexpr juce::uint32 textOnAccent      = 0xff15171a;
    inline constexpr juce::uint32 black             = 0xff000000;
}

/** One colour skin the user can choose: the accent and the colours of mix, reference and
    of the two directions of their difference (32-bit ARGB). */
struct Skin
{
    const char* name;
    juce::uint32 accent;
    juce::uint32 mix;
    juce::uint32 reference;
    juce::uint32 referenceMore;
    juce::uint32 mixMore;
};

inline constexpr int numSkins = 6;

/** The skin of the cached "skin" setting. */
const Skin& getSkin();

/** The table of all skins (numSkins rows), in the order of the "skin" setting. */
const Skin* getSkins();

/** The text factor of the cached "textSize" setting (step 3 is 1.0). */
float getTextScale();

} // namespace vl
