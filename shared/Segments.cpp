/*
 * Binds a row of text buttons to one parameter through a ParameterAttachment. A click sends the
 * button's index as the parameter value, and every value the attachment reports is rounded to an
 * index that lights that button alone. The buttons share the width equally, with 4-pixel gaps
 * unless joined.
 */
#include "Segments.h"

namespace vl
{

Segments::Segments (juce::RangedAudioParameter& parameter, const juce::StringArray& labels)
    : attachment (parameter, [this] (float v) { onValueChanged (v); })
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto* button = buttons.add (std::make_unique<juce::TextButton> (labels[i]));
        button->onClick = [this, i] { onButtonClicked (i); };
        addAndMakeVisible (button);
    }

    // Runs after the buttons exist, so the parameter's current value lights its button at once.
    attachment.sendInitialUpdate();
}

void Segments::setJoined()
{
    joined = true;
    const auto n = buttons.size();

    for (int i = 0; i < n; ++i)
    {
        // A single button is marked "left".
        const char* position = i == 0 ? "left" : (i == n - 1 ? "right" : "middle");
        buttons.getUnchecked (i)->getProperties().set ("joined", position);
    }

    resized();
    repaint();
}

void Segments::setTooltips (const juce::String& text)
{
    for (auto* button : buttons)
        button->setTooltip (text);
}

void Segments::setSelectedIndex (int index)
{
    selected = index;

    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setToggleState (i == index, juce::dontSendNotification);
}

void Segments::resized()
{
    const auto n = buttons.size();

    if (n == 0)
        return;

    const auto gap = joined ? 0.0f : 4.0f;
    // Example: width 100, three buttons and 4-pixel gaps give bw 30.67 and left edges 0, 35 and
    // 69.
    const auto bw = ((float) getWidth() - (float) (n - 1) * gap) / (float) n;

    for (int i = 0; i < n; ++i)
        buttons.getUnchecked (i)->setBounds (juce::roundToInt ((float) i * (bw + gap)), 0,
                                             juce::roundToInt (bw), getHeight());
}

void Segments::onButtonClicked (int index)
{
    // The attachment sends nothing when the choice is the current one already.
    attachment.setValueAsCompleteGesture ((float) index);
}

void Segments::onValueChanged (float newValue)
{
    setSelectedIndex (juce::roundToInt (newValue));
}

} // namespace vl
