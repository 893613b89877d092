#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vl
{

/** The process-wide grain image: 128 x 128 ARGB, white or black specks of alpha 0..8, drawn from
    a generator seeded with 24301 (two draws per pixel, row by row), so every panel shows the same
    grain. Built on first use. */
const juce::Image& makeNoiseTexture();

/** Lays the grain, tiled from the context's origin, over a rounded rectangle. */
void fillNoise (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

/** The vertical body gradient of a panel: the base colour brightened by 0.07 at the top of the
    area, darkened by 0.12 at the bottom. */
juce::ColourGradient makePanelGradient (juce::Colour base, juce::Rectangle<float> area);

/** Paints a whole panel: the gradient body, the grain and a thin light rim. */
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Colour base);

} // namespace vl
