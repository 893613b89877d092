#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vl
{

/** A small box showing a frequency parameter, bound to it. Dragging vertically or turning the
    wheel changes the value on an exponential law (equal movement, equal musical interval; Shift
    is four times finer); a drag is one host gesture, a double click resets to the default. The
    law multiplies the value, so the parameter's range must be positive. */
class DragValue : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit DragValue (juce::RangedAudioParameter& parameter);
    ~DragValue() override;

    /** Clamps to the parameter's range and sends it, within the running gesture or as a whole one.
        A value that is not a number is ignored. */
    void setValue (float newValue, bool asPartOfGesture);

    /** The parameter's current value, in hertz. */
    float getValue() const noexcept      { return value; }
    bool isDragging() const noexcept     { return dragging; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void paint (juce::Graphics&) override;

    /** Size factor, set by the owner whenever the window is laid out. */
    float scale = 1.0f;

private:
    void onValueChanged (float newValue);

    juce::RangedAudioParameter* parameter;
    juce::ParameterAttachment attachment;
    float value = 0.0f;
    float dragStart = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragValue)
};

} // namespace vl
