#include "MeterBallistics.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tn
{

namespace
{
    constexpr float floorDb = -48.0f;

    /** Rises towards the target, or, the target reached, uses it up and sinks at the rate. */
    void follow (float& shown, float& target, float k, float fallPerSecond, float dt)
    {
        if (shown + 0.05f < target)
        {
            shown += (target - shown) * (1.0f - k);
            return;
        }

        target = floorDb;

        if (shown > floorDb)
            shown = std::max (floorDb, shown - fallPerSecond * dt);
    }
}

void MeterBallistics::setTargets (float samplePeakDb, float maxRmsDb)
{
    peakTarget = std::clamp (samplePeakDb, floorDb, 3.0f);
    rmsTarget = std::clamp (maxRmsDb, floorDb, 0.0f);

    if (peakTarget >= peakHold)
    {
        peakHold = peakTarget;
        holdAge = 0.0f;
    }
}

bool MeterBallistics::tick (double seconds)
{
    const auto dt = seconds > 0.0 ? (float) std::min (seconds, 0.1) : 0.0f;
    const auto k = std::exp (-dt / 0.02f);
    const auto before = std::make_tuple (peakShown, rmsShown, peakHold);

    follow (peakShown, peakTarget, k, 26.0f, dt);
    follow (rmsShown, rmsTarget, k, 20.0f, dt);

    // The age is not drawn: only the hold it lets fall counts as a change.
    holdAge = std::min (holdAge + dt, 10.0f);

    if (holdAge > 1.0f && peakHold > floorDb)
        peakHold = std::max ({ peakHold - 20.0f * dt, peakShown, floorDb });

    return before != std::make_tuple (peakShown, rmsShown, peakHold);
}

} // namespace tn
