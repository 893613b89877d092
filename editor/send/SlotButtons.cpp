/*
 * Works out each top-bar slot button's toggle, opacity and tooltip from the registry and the
 * chosen slot, and applies them.
 */
#include "SlotButtons.h"

#include "../../engine/link/SendSlotRegistry.h"

namespace tn
{

SlotButtonLook describeSlotButton (int slot, bool taken, bool chosen)
{
    const juce::String number (slot + 1);

    // A chosen slot stays fully opaque even when nothing sends there; for example, slot 1 not
    // taken and not chosen gives 0.45.
    return { chosen, taken || chosen ? 1.0f : 0.45f,
             "Reference " + number + "\n"
                 + (taken ? "Compare with the track sending as Send " + number + "."
                          : "Nothing sends as Send " + number + " yet.") };
}

void refreshSlotButtons (std::array<juce::TextButton, 3>& buttons, int chosenSlot)
{
    const auto& registry = SendSlotRegistry::get();

    for (int i = 0; i < 3; ++i)
    {
        const auto look = describeSlotButton (i, registry.getOwner (i) != nullptr, i == chosenSlot);
        auto& button = buttons[(size_t) i];

        button.setToggleState (look.on, juce::dontSendNotification);
        button.setAlpha (look.alpha);

        // The tooltip is set only when its text differs, so an unchanged button is left alone.
        if (button.getTooltip() != look.tooltip)
            button.setTooltip (look.tooltip);
    }
}

} // namespace tn
