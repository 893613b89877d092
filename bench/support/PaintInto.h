#pragma once

// Painting a view into an image as its window paints it, for the view benchmarks.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>

namespace tn::bench
{

/** Paints the whole component into the image, as its window would. */
inline void paintInto (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

/** The same, timed: the seconds the paint took. */
inline double timedPaintInto (juce::Component& component, juce::Image& image)
{
    const auto start = std::chrono::steady_clock::now();
    paintInto (component, image);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** A component with an image of its size: RGB for an opaque window, ARGB for a 32-bit visual. */
struct Canvas
{
    Canvas (juce::Component& c, bool withAlpha)
        : component (c),
          image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true,
                 juce::SoftwareImageType())
    {
    }

    void paint()   { paintInto (component, image); }

    juce::Component& component;
    juce::Image image;
};

} // namespace tn::bench
