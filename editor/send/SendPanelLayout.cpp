/*
 * Computes pixel rectangles for the send panel's buttons from its size and scale, laying out only
 * the buttons that show.
 */
#include "SendPanelLayout.h"

namespace tn
{

SendPanelLayout::SendPanelLayout (int w, int h, float scale, bool slotsShown, bool sendThisShown)
{
    const auto r = [scale] (float length) { return juce::roundToInt (length * scale); };

    auto y = h / 2 - r (16.0f);
    auto advance = r (24.0f);
    const auto gap = r (10.0f);

    if (slotsShown)
    {
        const auto slotWidth = r (96.0f);
        // For example, width 400 at scale 1 gives (400 - 20 - 288) / 2 = 46, so the slots start at
        // x = 46, 152 and 258.
        const auto x0 = (w - 2 * gap - 3 * slotWidth) / 2;

        for (int i = 0; i < 3; ++i)
            slots[(size_t) i] = { x0 + i * (gap + slotWidth), y, slotWidth, r (30.0f) };

        // The wide buttons then sit a 24 gap below the slot row instead of 24 below the start.
        advance += r (30.0f);
    }

    y += advance;

    const auto wideWidth = r (150.0f);
    const auto wideHeight = r (26.0f);
    const auto x = (w - wideWidth) / 2;

    if (sendThisShown)
    {
        sendThis = { x, y, wideWidth, wideHeight };
        y += gap + wideHeight;
    }

    back = { x, y, wideWidth, wideHeight };
}

} // namespace tn
