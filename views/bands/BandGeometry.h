#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** Where the band strip's parts lie for a strip of width w and height h at window scale s and
    text factor t, in float pixels of the strip: a side column with the title over the two mode
    buttons, then the bands with gaps between them (wide with 3 bands, where the crossover
    controls sit). */
struct BandGeometry
{
    float w = 0.0f, h = 0.0f, s = 1.0f, t = 1.0f;
    int count = 7;

    /** What lies under a point. */
    enum Part
    {
        none = -1,
        threeButton = 100,
        sevenButton = 101,
        title = 200
    };

    juce::Rectangle<float> getTitleBounds() const;
    juce::Rectangle<float> getSideColumn() const;
    juce::Rectangle<float> getModeButtonBounds (int index) const;   // 0 "3", 1 "7"
    juce::Rectangle<float> getBandBounds (int index) const;

    /** The rectangle between band index and the next, in whole pixels: where the window puts a
        crossover control (3 bands; with 7 the gaps are too narrow and it is empty). */
    juce::Rectangle<int> getPairBounds (int index) const;

    /** A band's index, a button, the title, or none; bands first, then buttons, then the title. */
    int partAt (juce::Point<float> p) const;
};

} // namespace tn
