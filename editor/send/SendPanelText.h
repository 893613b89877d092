#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** The send panel's second line for the instance's send state: whether it sends now, whether
    multiple references are on, and the slot it owns (0..2, or -1). */
juce::String getSendPanelMessage (bool sendingNow, bool multipleReferences, int ownedSlot);

/** The tooltip of the send panel's button for slot number n (1 to 3). */
juce::String getSendSlotTooltip (int number);

} // namespace tn
