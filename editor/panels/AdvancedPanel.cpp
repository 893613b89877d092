/*
 * Builds the advanced panel's children in the constructor, places them from an AdvancedPanelLayout
 * on each resize and paints the captions from the same layout. The range fields report through
 * applyRange and the reset through the range callback. Both paths end in setRangeText, which
 * remembers the range the fields show so that applyRange can skip unchanged input. The size
 * buttons act as a radio group by hand and report through the text-size callback.
 */
#include "AdvancedPanel.h"

#include "AdvancedPanelLayout.h"
#include "RangeText.h"
#include "../../engine/TonmirraProcessor.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"
#include "../../shared/Settings.h"

namespace tn
{

AdvancedPanel::AdvancedPanel (float lowHz, float highHz, float panelScale, RangeCallback rangeCallback,
                              std::function<void (int)> textSizeCallback, bool withSend)
    : scale (panelScale),
      onRange (std::move (rangeCallback)),
      onTextSize (std::move (textSizeCallback)),
      showSend (withSend)
{
    // The multiple-references toggle exists only with the send row, and it writes the processor's
    // option directly rather than through a callback.
    if (showSend)
    {
        multiRefsButton.setClickingTogglesState (true);
        multiRefsButton.setToggleState (TonmirraProcessor::getMultiRefs(), juce::dontSendNotification);
        multiRefsButton.setTooltip ("Multiple References\nUp to three reference tracks (Send 1, 2, 3); "
                                    "pick one with Ref 1 / 2 / 3 on your mix.");
        multiRefsButton.onClick = [this] { TonmirraProcessor::setMultiRefs (multiRefsButton.getToggleState()); };
        addAndMakeVisible (multiRefsButton);
    }

    // Sizes run from 1 to 6, and button index i stands for size i + 1; the button for the current
    // text size starts toggled on.
    for (int size = 1; size <= 6; ++size)
    {
        auto* button = new juce::TextButton (juce::String (size));
        button->setToggleState (size == vl::getTextSize(), juce::dontSendNotification);
        button->onClick = [this, index = size - 1] { sizeButtonClicked (index); };
        addAndMakeVisible (button);
        sizeButtons.add (button);
    }

    for (auto* field : { &minEditor, &maxEditor })
    {
        // The font is set at the panel's scale, so a field at scale 2 uses 26-pixel text.
        field->applyFontToAllText (vl::makeFont (13.0f * scale));   // and to what is typed later
        field->setJustification (juce::Justification::centredLeft);
        field->setIndents (juce::roundToInt (6.0f * scale), 0);
        // Return and focus loss can both fire for one edit; the second call finds the pair already
        // shown and only rewrites the text.
        field->onReturnKey = [this] { applyRange(); };
        field->onFocusLost = [this] { applyRange(); };
        addAndMakeVisible (*field);
    }

    rangeResetButton.onClick = [this]
    {
        // Without a range callback the reset does nothing and the fields keep their text.
        if (onRange == nullptr)
            return;

        // The callback may adjust the default range, so the fields show what it returns.
        const auto [low, high] = onRange (30.0f, 20000.0f);
        setRangeText (low, high);
    };
    addAndMakeVisible (rangeResetButton);

    // This also sets shownLowHz and shownHighHz before any edit is compared with them.
    setRangeText (lowHz, highHz);

    const auto size = AdvancedPanelLayout::getSize (scale, showSend);
    setSize (size.x, size.y);
}

AdvancedPanel::~AdvancedPanel() = default;

void AdvancedPanel::applyRange()
{
    // A field with no finite frequency above zero parses to 0.
    const auto low = parseRangeFrequency (minEditor.getText());
    const auto high = parseRangeFrequency (maxEditor.getText());

    // A field without a frequency applies nothing and keeps what the user typed.
    if (! (low > 0.0f && high > 0.0f) || onRange == nullptr)
        return;

    // An unchanged pair is only written back in the usual form, so "2500" becomes "2.5 kHz"
    // without calling the callback.
    if (low == shownLowHz && high == shownHighHz)
    {
        setRangeText (shownLowHz, shownHighHz);   // the same range, written the usual way
        return;
    }

    // The owner may change the range it accepts, and the fields show that result rather than what
    // was typed.
    const auto [acceptedLow, acceptedHigh] = onRange (low, high);
    setRangeText (acceptedLow, acceptedHigh);
}

void AdvancedPanel::setRangeText (float lowHz, float highHz)
{
    const auto lowText = formatRangeFrequency (lowHz);
    const auto highText = formatRangeFrequency (highHz);
    // The shown values are read back from the texts so that they equal what applyRange parses from
    // unedited fields; 19995.4 Hz shows as "19.995 kHz" and is stored as 19995.
    shownLowHz = parseRangeFrequency (lowText);
    shownHighHz = parseRangeFrequency (highText);

    // A field that already reads the text is left alone.
    if (minEditor.getText() != lowText)
        minEditor.setText (lowText, juce::dontSendNotification);

    if (maxEditor.getText() != highText)
        maxEditor.setText (highText, juce::dontSendNotification);
}

void AdvancedPanel::sizeButtonClicked (int index)
{
    // Only the clicked button stays on, which keeps a single size selected.
    for (int i = 0; i < sizeButtons.size(); ++i)
        sizeButtons[i]->setToggleState (i == index, juce::dontSendNotification);

    if (onTextSize != nullptr)
        onTextSize (index + 1);
}

void AdvancedPanel::paint (juce::Graphics& g)
{
    // The layout is rebuilt from the current width, the same way resized does.
    const AdvancedPanelLayout layout (scale, getWidth());

    const auto draw = [&g] (const juce::String& text, juce::Rectangle<int> area, const juce::Font& font, juce::uint32 colour)
    {
        g.setFont (font);
        g.setColour (juce::Colour (colour));
        g.drawText (text, area, juce::Justification::centredLeft, true);
    };

    const auto caption = vl::makeFont (12.5f * scale);

    draw ("ADVANCED CONTROLS", layout.title, vl::makeFont (13.0f * scale, true), vl::colours::text);
    draw ("Graph frequency range", layout.rangeCaption, caption, vl::colours::textDim);
    draw ("Min", layout.minCaption, caption, vl::colours::textDim);
    draw ("Max", layout.maxCaption, caption, vl::colours::textDim);
    draw ("Text size (3 is normal)", layout.sizeCaption, caption, vl::colours::textDim);

    if (showSend)
        draw ("Pro Tools Send", layout.sendCaption, caption, vl::colours::textDim);
}

void AdvancedPanel::resized()
{
    const AdvancedPanelLayout layout (scale, getWidth());

    minEditor.setBounds (layout.minEditor);
    maxEditor.setBounds (layout.maxEditor);
    rangeResetButton.setBounds (layout.rangeReset);
    multiRefsButton.setBounds (layout.multiRefs);

    for (int i = 0; i < sizeButtons.size(); ++i)
        sizeButtons[i]->setBounds (layout.sizeButtons[(size_t) i]);
}

} // namespace tn
