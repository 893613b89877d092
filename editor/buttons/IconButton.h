#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** A small square top-bar button that draws a line icon scaled to its height instead of its text
    (the text names it; the tooltip carries the meaning). The body is the look-and-feel's, by the
    button's state and its "onRole". */
class IconButton : public juce::TextButton
{
public:
    /** icon: one of IconKind (0 to 5; any other number draws the reset arrow). */
    IconButton (const juce::String& name, int icon);
    ~IconButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The icon's colour: 0xff111111 on an accent fill (on, "onRole" not "soft"), else the
        palette's text colour; faded while disabled. */
    juce::Colour getIconColour() const;

    const int icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace tn
