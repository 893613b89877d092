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
    if (std::abs (x) <= maxMeterLevel)
        return x;

    return std::isfinite (x) ? std::copysign (maxMeterLevel, x) : 0.0f;
}

} // namespace tn
