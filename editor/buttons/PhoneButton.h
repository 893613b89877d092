#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** The top bar's "Phone" button: a phone outline before its caption (the outline alone when the
    owner clears the caption). Its click is the owner's (it opens the phone panel); its toggle
    state is the phone stream's running state as the owner last gave it. */
class PhoneButton : public juce::TextButton
{
public:
    PhoneButton();
    ~PhoneButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The drawing colour: the look-and-feel's text colour for the toggle state, faded while
        disabled. */
    juce::Colour getGlyphColour() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhoneButton)
};

} // namespace tn
