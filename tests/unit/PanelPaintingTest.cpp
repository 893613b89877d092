/*
 * Checks the panel painting helpers against values worked out independently. The grain texture is
 * compared pixel by pixel with a 48-bit linear congruential generator seeded 24301. The gradient
 * test checks end colours and points. The panel test rebuilds the body with makePanelGradient and
 * blends the grain over it, then compares that with what drawPanel draws. It also checks the rim
 * and that nothing is painted outside the area, including for zero and sub-pixel sizes.
 */
#include "shared/PanelPainting.h"

#include <gtest/gtest.h>

namespace
{

/** The 48-bit linear congruential generator the grain is drawn from, written out as the oracle. */
struct Lcg48
{
    juce::uint64 seed;

    int next()
    {
        // The mask keeps the state to its low 48 bits after each multiply-add step.
        seed = (seed * 0x5deece66dull + 11) & 0xffffffffffffull;
        // Returns the top 32 of the 48 bits, reinterpreted as a signed int.
        return (int) (juce::int64) (seed >> 16);
    }

    // Tests bit 30 of the 32-bit draw.
    bool nextBool()           { return (next() & 0x40000000) != 0; }
    // Scales the unsigned draw into [0, limit) by taking the high 32 bits of the product; for
    // example, 0x80000000 × 9 >> 32 = 4.
    int nextInt (int limit)   { return (int) (((juce::uint64) (juce::uint32) next() * (juce::uint64) limit) >> 32); }
};

juce::Image transparentImage (int w, int h)
{
    // Cleared at creation, so any pixel nobody paints keeps alpha 0.
    return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

TEST (PanelPainting, GrainIsTheSeededGeneratorDrawForDraw)
{
    const auto& grain = vl::makeNoiseTexture();
    ASSERT_EQ (grain.getWidth(), 128);
    ASSERT_EQ (grain.getHeight(), 128);
    EXPECT_EQ (grain.getFormat(), juce::Image::ARGB);
    // The same reference comes back twice, so the texture is built once and cached.
    EXPECT_EQ (&grain, &vl::makeNoiseTexture());

    Lcg48 generator { 24301 };
    int histogram[9] {};

    for (int y = 0; y < 128; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            // Per pixel, in row-major order, a bool for the colour is drawn first, then an alpha
            // in 0..8; any other draw order would break the match.
            const auto white = generator.nextBool();
            const auto alpha = generator.nextInt (9);
            const auto pixel = grain.getPixelAt (x, y);

            ASSERT_EQ (pixel.getAlpha(), alpha) << x << "," << y;
            ASSERT_LE (pixel.getAlpha(), 8);

            if (alpha > 0)
            {
                // Red is checked only on visible pixels, as 255 or 0 depending on the bool.
                ASSERT_EQ (pixel.getRed(), white ? 255 : 0) << x << "," << y;
            }

            ++histogram[alpha];
        }
    }

    // There are 16384 pixels over 9 alphas, about 1820 each, so each count should clear 1000.
    for (int a = 0; a <= 8; ++a)
        EXPECT_GT (histogram[a], 1000) << a;   // every alpha 0..8 occurs, none dominates
}

TEST (PanelPainting, GradientEnds)
{
    struct Case { juce::uint32 base, top, bottom; };
    // Each case gives a base and the expected gradient ends: top brighter, bottom darker. The 0x80
    // case shows that alpha is kept, and the black and white cases show clamping at the ends.
    const Case cases[] {
        { 0xff2a2e35, 0xff373b42, 0xff25292f },
        { 0x802a2e35, 0x80373b42, 0x8025292f },
        { 0xff000000, 0xff101010, 0xff000000 },
        { 0xffffffff, 0xffffffff, 0xffe3e3e3 },
    };

    for (const auto& c : cases)
    {
        const auto gradient = vl::makePanelGradient (juce::Colour (c.base), { 5.0f, 20.0f, 100.0f, 40.0f });
        EXPECT_EQ (gradient.getColour (0).getARGB(), c.top) << std::hex << c.base;
        EXPECT_EQ (gradient.getColour (1).getARGB(), c.bottom) << std::hex << c.base;
        EXPECT_FALSE (gradient.isRadial);
        // The gradient runs vertically from the area's top, y = 20, to its bottom, 20 + 40 = 60.
        EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 20.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 60.0f));
    }
}

TEST (PanelPainting, PanelIsGradientBodyWithTiledGrainAndLightRim)
{
    const juce::Colour base (0xff2a2e35);
    const juce::Rectangle<float> area (10.0f, 10.0f, 140.0f, 60.0f);

    auto panel = transparentImage (160, 80);
    auto body = transparentImage (160, 80);
    {
        juce::Graphics g (panel);
        vl::drawPanel (g, area, 1.0f, base);
    }
    {
        juce::Graphics g (body);
        g.setGradientFill (vl::makePanelGradient (base, area));
        g.fillRoundedRectangle (area, 6.0f);
    }

    const auto& grain = vl::makeNoiseTexture();

    // Inside the rim and the rounded corners: the body with the grain pixel of the same place
    // (tiled from the origin).
    int worst = 0;

    // The rows are 12 to 67, 2 px inside the 10..70 area. On rows within 6 px of the top or
    // bottom, x is kept 6 px in from each side to avoid the rounded corners.
    for (int y = 12; y < 68; ++y)
    {
        for (int x = (y < 16 || y >= 64) ? 16 : 12; x < ((y < 16 || y >= 64) ? 144 : 148); ++x)
        {
            const auto under = body.getPixelAt (x, y);
            const auto speck = grain.getPixelAt (x % 128, y % 128);
            // The grain pixel at full opacity is blended over the body by its own alpha; x % 128
            // and y % 128 show that the tile starts at the image origin, not at the area.
            const auto expected = under.interpolatedWith (speck.withAlpha (1.0f), speck.getFloatAlpha());
            const auto got = panel.getPixelAt (x, y);

            worst = juce::jmax (worst, std::abs ((int) got.getRed() - (int) expected.getRed()),
                                std::abs ((int) got.getGreen() - (int) expected.getGreen()));
            ASSERT_EQ (got.getAlpha(), 255);
        }
    }

    // One step of rounding difference per channel is allowed.
    EXPECT_LE (worst, 1);

    // Body ends: near the top the brightened base, near the bottom the darkened one (grain aside).
    EXPECT_NEAR (body.getPixelAt (80, 10).getRed(), 0x37, 2);
    // 0x37 and 0x25 are the top and bottom ends of the first gradient case for this base.
    EXPECT_NEAR (body.getPixelAt (80, 69).getRed(), 0x25, 2);

    // Rim: brighter at the top (alpha 0x17) than at the bottom (0x08), over the same grain.
    const auto lift = [&] (int x, int y) { return (int) panel.getPixelAt (x, y).getGreen() - (int) body.getPixelAt (x, y).getGreen(); };
    EXPECT_GE (lift (80, 10), 14);
    EXPECT_LE (lift (80, 10), 30);
    EXPECT_GE (lift (80, 69), 2);
    EXPECT_LT (lift (80, 69), lift (80, 10));
    // The left edge is lifted as well, not only the top and bottom.
    EXPECT_GE (lift (10, 40), 2);

    // Nothing outside the area.
    EXPECT_EQ (panel.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (panel.getPixelAt (155, 75).getAlpha(), 0);
    // The corner pixel is only partly covered because of the 6 px radius.
    EXPECT_EQ (panel.getPixelAt (10, 10).getAlpha() < 255, true);   // rounded corner
}

TEST (PanelPainting, ThinPanelsDrawWithoutFault)
{
    // These areas are empty, zero-height, or under a pixel wide or tall.
    const juce::Rectangle<float> areas[] {
        { 10.0f, 10.0f, 0.0f, 0.0f },
        { 10.0f, 10.0f, 50.0f, 0.0f },
        { 10.0f, 10.0f, 0.5f, 30.0f },
        { 10.0f, 10.0f, 50.0f, 0.5f },
        { 10.0f, 10.0f, 50.0f, 0.004f },
    };

    for (const auto& area : areas)
    {
        auto image = transparentImage (80, 60);
        {
            juce::Graphics g (image);
            vl::drawPanel (g, area, 2.0f, juce::Colour (0xff2a2e35));
        }

        // Only the rows and columns the area (with its rim) touches are painted.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                if (x > 62 || y > 42)
                {
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << area.toString() << " " << x << "," << y;
                }
    }
}

} // namespace
