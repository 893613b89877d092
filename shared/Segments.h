#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vl
{

/** A row of text buttons, one per choice of a choice-like parameter, bound to it: a click sends
    that choice to the host as one gesture, and exactly the button of the parameter's current
    choice is lit, whoever changed it. Drawn by the toolkit's look-and-feel, optionally as one
    joined group. */
class Segments : public juce::Component
{
public:
    Segments (juce::RangedAudioParameter& parameter, const juce::StringArray& labels);

    /** Draws the buttons as one joined group from now on (there is no way back). */
    void setJoined();

    /** Gives every button the same tooltip. */
    void setTooltips (const juce::String& text);

    /** Lights exactly the button of that index, without touching the parameter. */
    void setSelectedIndex (int index);

    int getSelectedIndex() const noexcept            { return selected; }
    bool isJoined() const noexcept                   { return joined; }
    int getNumButtons() const noexcept               { return buttons.size(); }

    /** A segment button, for owners that give it further style properties. */
    juce::TextButton& getButton (int index) const    { return *buttons.getUnchecked (index); }

    void resized() override;

private:
    void onButtonClicked (int index);
    void onValueChanged (float newValue);

    bool joined = false;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::ParameterAttachment attachment;
    int selected = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segments)
};

} // namespace vl
