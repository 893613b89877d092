#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** The panel that covers the window below the top bar while a file is dragged over it and
    invites the drop. It takes no clicks, so the drop target beneath keeps the drag. */
class DropOverlay : public juce::Component
{
public:
    DropOverlay();
    ~DropOverlay() override;

    void paint (juce::Graphics&) override;

    /** The window's scale times the text scale. */
    float scale = 1.0f;

    /** The name of the dragged file; empty shows the formats that can be dropped. */
    juce::String fileName;

private:
    juce::Path outline, dashes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropOverlay)
};

} // namespace tn
