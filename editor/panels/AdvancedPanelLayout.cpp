/*
 * Turns the panel's design coordinates into pixels for a given scale and width, rounding each
 * length separately.
 */
#include "AdvancedPanelLayout.h"

#include "../../shared/ScaledLength.h"

namespace tn
{

namespace
{
    using vl::scaled;
}

juce::Point<int> AdvancedPanelLayout::getSize (float scale, bool showSend)
{
    // The send row adds 60 design pixels for its caption and its toggle.
    return { scaled (290.0f, scale), scaled (showSend ? 276.0f : 216.0f, scale) };
}

AdvancedPanelLayout::AdvancedPanelLayout (float scale, int w)
{
    // Each length rounds on its own, so r (12) at scale 1.5 is 18.
    const auto r = [scale] (float length) { return scaled (length, scale); };

    title        = { r (12.0f), r (10.0f), w, r (18.0f) };
    rangeCaption = { r (12.0f), r (34.0f), w, r (16.0f) };
    minCaption   = { r (12.0f), r (58.0f), r (36.0f), r (26.0f) };
    maxCaption   = { r (150.0f), r (58.0f), r (36.0f), r (26.0f) };
    sizeCaption  = { r (12.0f), r (138.0f), w, r (16.0f) };
    sendCaption  = { r (12.0f), r (198.0f), w, r (16.0f) };

    minEditor  = { r (46.0f), r (58.0f), r (88.0f), r (26.0f) };
    maxEditor  = { r (186.0f), r (58.0f), r (88.0f), r (26.0f) };
    rangeReset = { r (12.0f), r (98.0f), w - r (24.0f), r (26.0f) };
    multiRefs  = { r (12.0f), r (220.0f), w - r (24.0f), r (26.0f) };

    const auto gap = r (4.0f);
    // Six buttons share the width left after two 12-pixel margins and five gaps; at scale 1 and
    // width 290 each is (290 - 24 - 20) / 6 = 41.
    const auto buttonWidth = (float) (w - r (24.0f) - 5 * gap) / 6.0f;

    for (int i = 0; i < 6; ++i)
        sizeButtons[(size_t) i] = { juce::roundToInt (((float) gap + buttonWidth) * (float) i) + r (12.0f), r (160.0f),
                                    juce::roundToInt (buttonWidth), r (26.0f) };
}

} // namespace tn
