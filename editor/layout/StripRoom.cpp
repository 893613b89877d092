/*
 * Keeps the user's own height for the exact window size a host gives after askedFor, so that
 * getUserHeight can answer for that size only; each layout pass's resizedTo keeps it while sizes
 * stay inside the asked range in time.
 */
#include "StripRoom.h"

namespace tn
{

void StripRoom::askedFor (juce::Point<int> before, juce::Point<int> askedSize, int userHeight, juce::uint32 now)
{
    // Inclusive per-axis range, e.g. before (800,600), asked (800,700) admits widths 800 only,
    // heights 600 to 700.
    const auto answers = juce::Rectangle<int>::leftTopRightBottom (juce::jmin (before.x, askedSize.x), juce::jmin (before.y, askedSize.y),
                                                                   juce::jmax (before.x, askedSize.x), juce::jmax (before.y, askedSize.y));
    asked = Asked { answers, userHeight, now };
    held = Held { askedSize, userHeight };
}

void StripRoom::resizedTo (juce::Point<int> size, juce::uint32 now)
{
    // Unsigned difference, so a wrapped clock still measures elapsed time.
    if (asked.has_value() && now - asked->time <= answerMilliseconds)
    {
        const auto& a = asked->answers;

        if (size.x >= a.getX() && size.x <= a.getRight() && size.y >= a.getY() && size.y <= a.getBottom())
        {
            held = Held { size, asked->userHeight };
            return;
        }
    }

    // Any size outside the range or late ends the answer window; the held height survives only at
    // its exact size.
    asked.reset();

    if (held.has_value() && held->size != size)
        held.reset();
}

std::optional<int> StripRoom::getUserHeight (juce::Point<int> size) const
{
    if (held.has_value() && held->size == size)
        return held->userHeight;

    return std::nullopt;
}

} // namespace tn
