/*
 * Checks the skin table, the neutral colour constants, and that vl::getSkin and vl::getTextScale
 * follow the skin and text size settings. The getters read a process-wide cache that these tests
 * change in place. DefaultsWithoutSettingsFile therefore depends on running before the tests below
 * it, which is gtest's default declaration order.
 */
#include "shared/Palette.h"
#include "shared/Settings.h"

#include <gtest/gtest.h>

namespace
{

TEST (Palette, SkinsTableIsExact)
{
    // Columns are name, accent, mix, reference, referenceMore, mixMore, matching the comparisons
    // below.
    const vl::Skin expected[] {
        { "Valdoren",   0xffffb32e, 0xffeef0f4, 0xffffb32e, 0xfff53d42, 0xff388fff },
        { "Ocean",      0xff2fc6d6, 0xffeef0f4, 0xff2fc6d6, 0xffff7a59, 0xff7b6cff },
        { "Neon",       0xffff4fd8, 0xffeef0f4, 0xffff4fd8, 0xffff9f1c, 0xff3fb8ff },
        { "Forest",     0xff6fdc8c, 0xffeef0f4, 0xff6fdc8c, 0xffff6b4a, 0xff5aa9ff },
        { "Lavender",   0xffb18cff, 0xffeef0f4, 0xffb18cff, 0xffff8a65, 0xff36c5e8 },
        { "Colorblind", 0xfff0e442, 0xffeef0f4, 0xfff0e442, 0xffe69f00, 0xff56b4e9 },
    };
    // Keeps this table and numSkins the same length at compile time.
    static_assert (std::size (expected) == vl::numSkins);

    const auto* skins = vl::getSkins();

    for (int i = 0; i < vl::numSkins; ++i)
    {
        EXPECT_STREQ (skins[i].name, expected[i].name) << i;
        EXPECT_EQ (skins[i].accent, expected[i].accent) << i;
        EXPECT_EQ (skins[i].mix, expected[i].mix) << i;
        EXPECT_EQ (skins[i].reference, expected[i].reference) << i;
        EXPECT_EQ (skins[i].referenceMore, expected[i].referenceMore) << i;
        EXPECT_EQ (skins[i].mixMore, expected[i].mixMore) << i;
    }
}

TEST (Palette, NeutralColoursAreExact)
{
    const std::pair<juce::uint32, juce::uint32> expected[] {
        { vl::colours::background,        0xff1b1e23 },
        { vl::colours::backgroundDark,    0xff111317 },
        { vl::colours::control,           0xff2a2e35 },
        { vl::colours::controlHover,      0xff343941 },
        { vl::colours::controlSoft,       0xff4a515c },
        { vl::colours::outline,           0xff3a3f47 },
        { vl::colours::tooltipBackground, 0xff24272d },
        { vl::colours::text,              0xffe6e8ec },
        { vl::colours::textDim,           0xff9aa0aa },
        { vl::colours::textBright,        0xffffffff },
        { vl::colours::textOnAccent,      0xff15171a },
        { vl::colours::black,             0xff000000 },
    };

    // Each pair compares a named constant with its literal ARGB value.
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (expected[i].first, expected[i].second) << i;
}

TEST (Palette, DefaultsWithoutSettingsFile)
{
    EXPECT_STREQ (vl::getSkin().name, "Valdoren");
    EXPECT_EQ (vl::getTextScale(), 1.0f);
}

TEST (Palette, TextScaleFollowsTheTextSizeSetting)
{
    const float factors[] { 0.82f, 0.9f, 1.0f, 1.15f, 1.3f, 1.5f };

    for (int size = 1; size <= 6; ++size)
    {
        vl::setTextSize (size);
        // Sizes 1 to 6 index the factors as size - 1, so size 4 gives 1.15.
        EXPECT_EQ (vl::getTextScale(), factors[size - 1]) << size;
    }

    // Out-of-range sizes clamp: 0 gives the smallest factor and 9 the largest.
    vl::setTextSize (0);
    EXPECT_EQ (vl::getTextScale(), 0.82f);
    vl::setTextSize (9);
    EXPECT_EQ (vl::getTextScale(), 1.5f);
}

TEST (Palette, SkinFollowsTheCachedSetting)
{
    vl::setSkin (5);
    // Skin 5 is the sixth row of the table, whose accent is 0xfff0e442.
    EXPECT_EQ (vl::getSkin().accent, 0xfff0e442u);

    // The getters read the process-wide cache, not the file.
    vl::skinSetting().store (2);
    EXPECT_STREQ (vl::getSkin().name, "Neon");
    // readSkin still reports the 5 that setSkin stored, not the 2 written into the cache.
    EXPECT_EQ (vl::readSkin(), 5);

    vl::textSizeSetting().store (4);
    EXPECT_EQ (vl::getTextScale(), 1.15f);
}

} // namespace
