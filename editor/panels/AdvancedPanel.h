#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace tn
{

/** The panel of rarely changed settings that the menu opens in a call-out box: the spectrum
    graph's full frequency range (two fields and a reset), the text size (six buttons) and, where
    the send link exists, the multiple-references option. It applies the range and the text size
    only through the owner's two callbacks and sets the option directly.

    The fields report Return and the loss of focus through messages that the framework posts and
    drops with them: destroying the panel applies nothing, not even an edit left in a focused
    field. */
class AdvancedPanel : public juce::Component
{
public:
    /** Applies a range (Hz) and returns the range that was accepted. */
    using RangeCallback = std::function<std::pair<float, float> (float lowHz, float highHz)>;

    AdvancedPanel (float lowHz, float highHz, float scale, RangeCallback onRange,
                   std::function<void (int size)> onTextSize, bool showSend);
    ~AdvancedPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Reads both fields and, when both hold a frequency and the pair differs from the range
        shown, applies it and shows the range that was accepted. Return and leaving a field call
        it. */
    void applyRange();

    /** Shows a range in both fields, without a change notification. */
    void setRangeText (float lowHz, float highHz);

    juce::TextEditor& getMinEditor() noexcept            { return minEditor; }
    juce::TextEditor& getMaxEditor() noexcept            { return maxEditor; }
    juce::TextButton& getRangeResetButton() noexcept     { return rangeResetButton; }
    juce::TextButton& getSizeButton (int index)          { return *sizeButtons[index]; }
    juce::TextButton& getMultiRefsButton() noexcept      { return multiRefsButton; }

private:
    void sizeButtonClicked (int index);

    const float scale;
    RangeCallback onRange;
    juce::TextEditor minEditor;
    juce::TextEditor maxEditor;
    juce::TextButton rangeResetButton { "Reset to 30 Hz to 20 kHz" };
    juce::OwnedArray<juce::TextButton> sizeButtons;
    std::function<void (int)> onTextSize;
    const bool showSend;
    juce::TextButton multiRefsButton { "Multiple References" };

    // The range the fields show, in the whole hertz their texts read back to.
    float shownLowHz = 0.0f;
    float shownHighHz = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};

} // namespace tn
