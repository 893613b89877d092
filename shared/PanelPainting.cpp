/*
 * Paints shaded panels in three layers: a top-to-bottom gradient body, a grain image built once
 * per process and tiled over the body, and a faint white rim that fades downward. A gradient whose
 * ends lie at nearly the same height is replaced by a flat colour, so a panel of zero height still
 * draws.
 */
#include "PanelPainting.h"

namespace vl
{

namespace
{
    // The renderer divides by a linear gradient's length, so ends that (almost) meet would give it
    // an infinite scale: such a gradient is drawn in its first colour instead.
    void setVerticalGradientFill (juce::Graphics& g, const juce::ColourGradient& gradient)
    {
        // Example: an area 0.005 high gives a difference below 0.01, so the gradient's first
        // colour is used.
        if (std::abs (gradient.point2.y - gradient.point1.y) >= 0.01f)
            g.setGradientFill (gradient);
        else
            g.setColour (gradient.getColour (0));
    }
}

const juce::Image& makeNoiseTexture()
{
    // The lambda runs only on the first call and fills this function-local static, which every
    // later call returns.
    static const juce::Image image = []
    {
        constexpr int size = 128;
        juce::Image grain (juce::Image::ARGB, size, size, true, juce::NativeImageType());
        juce::Random random (24301);

        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                const auto white = random.nextBool();
                // nextInt (9) yields 0..8, so each speck is nearly transparent.
                const auto alpha = (juce::uint8) random.nextInt (9);
                grain.setPixelAt (x, y, juce::Colour (white ? juce::Colours::white : juce::Colours::black)
                                            .withAlpha (alpha));
            }
        }

        return grain;
    }();

    return image;
}

void fillNoise (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setTiledImageFill (makeNoiseTexture(), 0, 0, 1.0f);
    g.fillRoundedRectangle (area, cornerSize);
}

juce::ColourGradient makePanelGradient (juce::Colour base, juce::Rectangle<float> area)
{
    return juce::ColourGradient (base.brighter (0.07f), 0.0f, area.getY(),
                                 base.darker (0.12f), 0.0f, area.getBottom(), false);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Colour base)
{
    const auto corner = 6.0f * scale;

    setVerticalGradientFill (g, makePanelGradient (base, area));
    g.fillRoundedRectangle (area, corner);

    fillNoise (g, area, corner);

    setVerticalGradientFill (g, juce::ColourGradient (juce::Colour (0x17ffffffu), 0.0f, area.getY(),
                                                      juce::Colour (0x08ffffffu), 0.0f, area.getBottom(), false));
    // The rim is inset half a pixel so that its one-pixel line falls on whole pixels; jmax keeps
    // tiny areas from giving negative sizes.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f,
                            juce::jmax (0.0f, area.getWidth() - 1.0f), juce::jmax (0.0f, area.getHeight() - 1.0f),
                            corner, 1.0f);
}

} // namespace vl
