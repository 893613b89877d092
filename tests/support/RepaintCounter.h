#pragma once

// Counting the repaints a view asks for, with no window and no display server in between (a
// window's own timing, exposures and the pointer of tests running beside this one make paint
// counts on screen uncertain). Each request is what a window answers with a paint at its next
// refresh; no request, no paint.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn::test
{

/** While it exists, the view stands visible on its own and hands every repaint it asks for to
    this counter instead of a window. Declare it after the view. */
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& v)
        : view (v)
    {
        view.setVisible (true);
        view.setCachedComponentImage (new Counting (*this));
        count = 0;
    }

    ~RepaintCounter()
    {
        view.setCachedComponentImage (nullptr);
    }

    /** Runs frames and returns how many repaints the view asked for during them. */
    template <typename Frame>
    int during (int frames, Frame&& frame)
    {
        const auto before = count;

        for (int i = 0; i < frames; ++i)
            frame();

        return count - before;
    }

    int count = 0;

private:
    /** Counts invalidations; painting within a parent, which a lone view never does, falls back
        to the view's own paint. */
    struct Counting : juce::CachedComponentImage
    {
        explicit Counting (RepaintCounter& c) : counter (c) {}

        void paint (juce::Graphics& g) override   { counter.view.paintEntireComponent (g, false); }
        bool invalidateAll() override                               { ++counter.count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override      { ++counter.count; return false; }
        void releaseResources() override {}

        RepaintCounter& counter;
    };

    juce::Component& view;
};

} // namespace tn::test
