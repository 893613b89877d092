#include "StripRoom.h"

namespace tn
{

void StripRoom::shown (juce::Point<int> size, int userHeight)
{
    held = Held { size, userHeight };
    asked.reset();
}

void StripRoom::hidden (juce::Point<int> before, int askedHeight, int userHeight, juce::uint32 now)
{
    held.reset();
    asked = Asked { before, askedHeight, userHeight, now };
}

void StripRoom::resizedTo (juce::Point<int> size, juce::uint32 now)
{
    if (asked.has_value())
    {
        const auto a = *asked;

        if (now - a.time > answerMilliseconds)
        {
            asked.reset();
        }
        else if (size.y != a.height)
        {
            // The size the host gave in answer, or one of the user's own.
            asked.reset();

            if (size.x == a.before.x && size.y > a.height && size.y <= a.before.y)
                held = Held { size, a.userHeight };
        }
    }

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
