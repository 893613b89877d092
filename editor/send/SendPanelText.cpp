/*
 * Builds the send panel's message and slot tooltips from plain values.
 */
#include "SendPanelText.h"

namespace tn
{

juce::String getSendPanelMessage (bool sendingNow, bool multipleReferences, int ownedSlot)
{
    if (sendingNow)
        return multipleReferences ? "This track is reference " + juce::String (ownedSlot + 1) + " for Tonmirra on your mix."
                                  : juce::String ("This track is the reference for Tonmirra on your mix.");

    // When not sending, the text says why: it asks for a slot pick, or it says that another track
    // sends.
    return multipleReferences ? "Pick a Send to make this track a reference."
                              : "Another track is sending now, so this one is paused.";
}

juce::String getSendSlotTooltip (int number)
{
    return "Send " + juce::String (number) + "\nSends this track as reference " + juce::String (number) + ".";
}

} // namespace tn
