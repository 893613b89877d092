#pragma once

#include <cmath>

namespace tn
{

/** The highest sample magnitude any meter takes in, +100 dBFS. Larger values are limited to it, so
    every peak, RMS and loudness reading has an upper bound. */
constexpr float maxMeterLevel = 100000.0f;

/** How every meter reads a sample: non-finite values (NaN, infinity) count as silence and
    magnitudes are limited to maxMeterLevel, so bad input can neither stick a meter nor make it
    read NaN. */
inline float meterSample (float x) noexcept
{
    // Written without branches so that loops over samples run on the vector unit: x - x is 0
    // exactly when x is finite (NaN and infinity give NaN, which equals nothing).
    const auto limited = x < -maxMeterLevel ? -maxMeterLevel : (x > maxMeterLevel ? maxMeterLevel : x);
    return x - x == 0.0f ? limited : 0.0f;
}

} // namespace tn
