#include "RefStripLayout.h"

namespace tn
{

namespace
{
    /** Cuts a button of its full width from the right of what is left of the row; when less is
        left, the button keeps its width and is centred on what there was. */
    juce::Rectangle<int> cutButton (juce::Rectangle<int>& row, int width, int height)
    {
        const auto slot = row.removeFromRight (juce::jmin (width, row.getWidth()));
        return slot.withSizeKeepingCentre (width, height).withY (row.getY() + (row.getHeight() - height) / 2);
    }
}

RefStripLayout layoutRefStrip (int width, int height, float scale, float textScale)
{
    const auto s = scale, st = scale * textScale;
    const auto r = [] (float x) { return juce::roundToInt (x); };
    RefStripLayout layout;

    const auto marginX = r (14 * s), marginY = r (8 * s);
    layout.inner = { marginX, marginY, juce::jmax (0, width - 2 * marginX), juce::jmax (0, height - 2 * marginY) };

    auto rest = layout.inner;
    layout.header = rest.removeFromTop (juce::jmin (r (24 * st), rest.getHeight()));

    auto row = layout.header;
    const auto buttonHeight = r (22 * st);
    layout.wholeButton = cutButton (row, r (84 * st), buttonHeight);
    row.removeFromRight (r (10 * s));
    layout.followButton = cutButton (row, r (112 * st), buttonHeight);
    row.removeFromRight (r (2 * s));
    layout.loopButton = cutButton (row, r (98 * st), buttonHeight);

    rest.removeFromTop (r (6 * s));
    layout.waveArea = rest.withTrimmedBottom (r (20 * st));
    layout.hint = { layout.waveArea.getX(), layout.waveArea.getBottom() + r (3 * s), layout.waveArea.getWidth(), r (17 * st) };
    return layout;
}

int getRefStripPreferredHeight (float textScale)
{
    return juce::roundToInt (44.0f * textScale + 80.0f);
}

} // namespace tn
