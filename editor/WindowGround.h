#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** What the window paints under all its children: the dark ground with its grain over the whole
    window and the top bar's colour over it. Kept as one opaque picture at the display's pixels, so
    that the window's paint copies it, and an opaque view paints the part of it under its own
    rounded corners with the very same pixels. */
class WindowGround
{
public:
    explicit WindowGround (const juce::Component& window);

    /** The top bar, in the window's coordinates. */
    void setTopBar (juce::Rectangle<int> area);

    /** Draws the whole picture into the window's context. */
    void draw (juce::Graphics&);

    /** Draws the picture under an area of a component inside the window, into the component's
        context. */
    void drawUnder (juce::Graphics&, const juce::Component& inside, juce::Rectangle<int> area);

    /** How often the picture has been painted afresh. */
    int getBuilds() const noexcept   { return builds; }

private:
    const juce::Image& pictureAt (float density);

    const juce::Component& window;
    juce::Rectangle<int> topBar, pictureTopBar;
    juce::Image picture;
    float pictureDensity = 0.0f;
    int builds = 0;
};

} // namespace tn
