#pragma once

// Looking at what a view paints: render it to an image with the software renderer (the renderer
// Linux hosts paint with), probe pixels with a tolerance, find where a colour lies, and count how
// often the framework asks a view to paint.

#include "shared/Palette.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace tn::test
{

/** The default skin's accent, which a fresh user's views draw with. */
inline const juce::Colour defaultAccent (0xffffb32e);

/** The current skin's accent. */
inline juce::Colour skinAccent() { return juce::Colour (vl::getSkin().accent); }

/** One display frame at 60 Hz, in seconds: the step of the views' animation ticks. */
inline constexpr double frameSeconds = 1.0 / 60.0;

/** The component and its children painted into a new ARGB image of its size, as its window would
    paint them at a display scale of 1. */
inline juce::Image renderComponent (juce::Component& component)
{
    const auto w = juce::jmax (1, component.getWidth());
    const auto h = juce::jmax (1, component.getHeight());
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** The largest difference of the four channels between two colours. */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

/** The colour of an opaque foreground drawn with alpha over an opaque background, with the
    framework's 8-bit blending (alpha rounded to a byte). */
inline juce::Colour blend (juce::Colour background, juce::Colour foreground, float alpha)
{
    return background.overlaidWith (foreground.withAlpha (alpha));
}

/** Passes when the pixel at (x, y) lies within the tolerance of the expected colour in every
    channel. Probe away from anti-aliased edges. */
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the "
                                             << image.getWidth() << " x " << image.getHeight() << " image";

    const auto actual = image.getPixelAt (x, y);

    if (colourDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true) << " within " << tolerance;
}

/** Counts the pixels of an area (the whole image by default) for which the test holds. */
inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                        juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++n;

    return n;
}

/** The smallest rectangle holding every pixel of the area for which the test holds; empty when
    none does. */
inline juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                                            juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** A test that holds for colours within the tolerance of one colour. */
inline std::function<bool (juce::Colour)> near (juce::Colour expected, int tolerance = 2)
{
    return [expected, tolerance] (juce::Colour c) { return colourDistance (c, expected) <= tolerance; };
}

/** A view that counts the paints the framework asks of it. */
template <typename View>
class PaintCounted : public View
{
public:
    using View::View;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        View::paint (g);
    }

    int paints = 0;
};

/** Counts and records the repaints a component asks for (each repaint() of it or its children
    that reaches the framework), whether or not it is on screen: no window's timing, exposures or
    the pointer of tests running beside this one can add to it. Each request is what a window
    answers with a paint at its next refresh. Made by countRepaints, owned by the component;
    paints as the component itself would. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c) {}

    void paint (juce::Graphics& g) override                    { component.paintEntireComponent (g, false); }
    bool invalidateAll() override                              { return record (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override { return record (area); }
    void releaseResources() override                           {}

    /** The repaints asked for since the last call. */
    int take()
    {
        areas.clear();
        return std::exchange (repaints, 0);
    }

    /** Runs frames and returns how many repaints were asked for during them. */
    template <typename Frame>
    int during (int frames, Frame&& frame)
    {
        const auto before = repaints;

        for (int i = 0; i < frames; ++i)
            frame();

        return repaints - before;
    }

    /** The areas asked for since the last call, in the component's coordinates. */
    std::vector<juce::Rectangle<int>> takeAreas()
    {
        repaints = 0;
        return std::exchange (areas, {});
    }

    /** The smallest rectangle around the areas asked for since the last call. */
    juce::Rectangle<int> takeUnion()
    {
        juce::Rectangle<int> all;

        for (const auto& area : takeAreas())
            all = all.isEmpty() ? area : all.getUnion (area);

        return all;
    }

    int repaints = 0;

private:
    bool record (juce::Rectangle<int> area)
    {
        ++repaints;
        areas.push_back (area);
        return true;
    }

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;
};

/** Makes the component visible (a hidden component asks for no repaints) and counts its repaint
    requests from zero. */
inline RepaintCounter& countRepaints (juce::Component& component)
{
    component.setVisible (true);
    auto* counter = new RepaintCounter (component);
    component.setCachedComponentImage (counter);
    counter->take();
    return *counter;
}

/** Paints areas of a window (in its coordinates) into a picture of it at a display scale as the
    window's peer answers repaint requests: each area rounded out to whole display pixels, those
    pixels cleared, and the window painted clipped to them. Whatever the areas leave out keeps what
    was painted there before. */
inline void paintAreasAsPeer (juce::Component& window, juce::Image& picture, const std::vector<juce::Rectangle<int>>& areas,
                              float displayScale)
{
    juce::RectangleList<int> region;

    for (const auto& area : areas)
        region.add ((area.toFloat() * displayScale).getSmallestIntegerContainer().getIntersection (picture.getBounds()));

    if (region.isEmpty())
        return;

    for (const auto& r : region)
        picture.clear (r);

    juce::LowLevelGraphicsSoftwareRenderer context (picture, {}, region);
    context.addTransform (juce::AffineTransform::scale (displayScale));
    juce::Graphics g (context);
    window.paintEntireComponent (g, true);
}

/** Paints now whatever the window was asked to repaint (as its next display refresh would). */
inline void flushRepaints (juce::Component& windowOnDesktop)
{
    if (auto* peer = windowOnDesktop.getPeer())
        peer->performAnyPendingRepaintsNow();
}

/** A transparent component over the whole of a window, in front of everything in it: painted
    whenever any part of the window is. */
struct PaintProbe : juce::Component
{
    explicit PaintProbe (juce::Component& window)
    {
        setInterceptsMouseClicks (false, false);
        window.addAndMakeVisible (this);
        setBounds (window.getLocalBounds());
        setAlwaysOnTop (true);
    }

    ~PaintProbe() override
    {
        if (auto* window = getParentComponent())
            window->removeChildComponent (this);
    }

    void parentSizeChanged() override   { setBounds (getParentComponent()->getLocalBounds()); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

/** Paints what the window was asked to repaint, as its display's next refreshes would, and waits
    until it has been painted: with shared-memory pictures the peer paints nothing new until the
    display has taken the last one. The probe tells; false when nothing was painted in time. */
inline bool paintRepaints (juce::Component& windowOnDesktop, const PaintProbe& probe, int timeoutMs = 2000)
{
    const auto before = probe.paints;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (flushRepaints (windowOnDesktop); probe.paints == before && juce::Time::getMillisecondCounter() < end;
         flushRepaints (windowOnDesktop))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    return probe.paints > before;
}

} // namespace tn::test
