/*
 * Spends blank time as credit against an interval derived from the last frame's work; restart
 * makes the next blank run.
 */
#include "FramePacer.h"

#include <algorithm>

namespace tn
{

bool FramePacer::onBlank (double t, double work)
{
    frameWork += std::max (0.0, work);

    if (lastBlank < 0.0)
    {
        lastBlank = t;
        credit = 0.0;
        frameWork = 0.0;
        return true;
    }

    const auto blank = std::max (0.0, t - lastBlank);
    lastBlank = t;
    credit += blank;

    const auto interval = std::clamp (frameWork / workShare, 1.0 / maxRate, 1.0 / minRate);

    if (credit < interval - blank / 2.0)
        return false;

    credit -= interval;

    // Credit beyond half a blank means this blank came late, so it is dropped rather than caught
    // up.
    if (credit > blank / 2.0)
        credit = 0.0;

    frameWork = 0.0;
    return true;
}

void FramePacer::restart()
{
    lastBlank = -1.0;
}

} // namespace tn
