/*
 * Shows whether this instance sends and lets the user change that. One button sends as the single
 * reference, three buttons claim a slot when multiple references are on, and one button stops
 * sending. Clicks call the processor and then updateState. updateState rereads the registry, the
 * send flag and the option, sets which buttons show and which one is lit, and caches what it found
 * for paint and getMessage. resized places only the buttons that are visible, so updateState sets
 * visibility before it lays out.
 */
#include "SendPanel.h"

#include "SendPanelLayout.h"
#include "SendPanelText.h"
#include "../../engine/link/SendSlotRegistry.h"
#include "../../engine/TonmirraProcessor.h"
#include "../../shared/Fonts.h"
#include "../../shared/Palette.h"

namespace tn
{

SendPanel::SendPanel (TonmirraProcessor& p)
    : processor (p)
{
    setOpaque (true);   // it fills itself
    sendThisButton.setTooltip ("Send This Track\nMakes this track the reference again.");
    sendThisButton.onClick = [this]
    {
        processor.setSend (true, true);
        updateState();
    };

    for (int i = 0; i < 3; ++i)
    {
        auto& button = slotButtons[(size_t) i];
        button.setButtonText ("Send " + juce::String (i + 1));
        button.setTooltip (getSendSlotTooltip (i + 1));
        button.onClick = [this, i]
        {
            // i is captured by value, so each button claims its own slot 0..2 while its caption
            // reads 1..3.
            processor.claimSendSlot (i);
            updateState();
        };
    }

    // Back to work: the owner notices that this instance no longer sends and hides the panel.
    backButton.setTooltip ("Back to Tonmirra\nStops sending; Tonmirra works as usual.");
    backButton.onClick = [this] { processor.setSend (false, false); };

    addAndMakeVisible (sendThisButton);
    addAndMakeVisible (backButton);

    for (auto& button : slotButtons)
        addAndMakeVisible (button);

    updateState();
}

SendPanel::~SendPanel() = default;

void SendPanel::updateState()
{
    // A slot index that is compared with 0..2 below; any other value lights no button.
    const auto owned = SendSlotRegistry::get().findSlotOwnedBy (&processor);
    const auto sendingNow = processor.isSending();
    const auto multi = TonmirraProcessor::getMultiRefs();

    // With multiple references on, the slot buttons take this button's place.
    sendThisButton.setVisible (! sendingNow && ! multi);

    for (int i = 0; i < 3; ++i)
    {
        auto& button = slotButtons[(size_t) i];
        button.setVisible (multi);
        // dontSendNotification keeps this toggle change from firing onClick, which would claim the
        // slot again.
        button.setToggleState (sendingNow && owned == i, juce::dontSendNotification);
    }

    // The slot number only changes the message, so it is stored on every call, even when no layout
    // follows.
    shownSlot = owned;

    // Which buttons show depends on these two values alone, so the layout runs only when one of
    // them changed.
    if (sendingNow != shownSending || multi != shownMultiRefs)
    {
        shownSending = sendingNow;
        shownMultiRefs = multi;
        resized();
    }

    repaint();
}

juce::String SendPanel::getMessage() const
{
    return getSendPanelMessage (shownSending, shownMultiRefs, shownSlot);
}

void SendPanel::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto w = (float) getWidth();
    // For example, a height of 400 at scale 1 puts the title at 100 and the message at 146, above
    // the buttons that start at 184.
    const auto top = (float) getHeight() * 0.5f - 100.0f * s;

    g.fillAll (juce::Colour (vl::colours::backgroundDark));

    g.setFont (vl::makeFont (30.0f * s, true));
    g.setColour (juce::Colour (shownSending ? vl::getSkin().accent : vl::colours::textDim));
    g.drawText ("SEND", juce::Rectangle<float> (0.0f, top, w, 40.0f * s), juce::Justification::centred, true);

    g.setFont (vl::makeFont (14.0f * s));
    g.setColour (juce::Colour (vl::colours::text));
    g.drawText (getMessage(), juce::Rectangle<float> (0.0f, top + 46.0f * s, w, 22.0f * s),
                juce::Justification::centred, true);
}

void SendPanel::resized()
{
    // updateState shows or hides the three slot buttons together, so the first one stands for all
    // three.
    const SendPanelLayout layout (getWidth(), getHeight(), scale, slotButtons[0].isVisible(), sendThisButton.isVisible());

    for (int i = 0; i < 3; ++i)
        slotButtons[(size_t) i].setBounds (layout.slots[(size_t) i]);

    sendThisButton.setBounds (layout.sendThis);
    backButton.setBounds (layout.back);
}

} // namespace tn
