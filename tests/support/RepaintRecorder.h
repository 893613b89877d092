#pragma once

// Which areas a component asks to have repainted, without a window: exposures and other
// windows on the same display cannot add to what it records.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tn::test
{

/** Installed as the component's cached image (the component owns it), it takes every repaint
    request of the component and of its children and paints nothing. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& install (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setVisible (true);
        component.setCachedComponentImage (recorder);
        recorder->requests.clear();   // the repaint that installing it asks for
        return *recorder;
    }

    /** The areas asked for since the last call, in the component's coordinates. */
    std::vector<juce::Rectangle<int>> take()   { return std::exchange (requests, {}); }

    /** The smallest rectangle around the areas asked for since the last call. */
    juce::Rectangle<int> takeUnion()
    {
        juce::Rectangle<int> all;

        for (const auto& area : take())
            all = all.isEmpty() ? area : all.getUnion (area);

        return all;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override               { requests.push_back (owner.getLocalBounds()); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override   { requests.push_back (area); return false; }
    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    juce::Component& owner;
    std::vector<juce::Rectangle<int>> requests;
};

} // namespace tn::test
