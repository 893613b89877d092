#pragma once

#include <cmath>

namespace tn
{

/** Four-point Catmull-Rom interpolation of a channel of length samples at a fractional position;
    samples outside the channel count as 0, so positions before or after it fade to silence. */
inline float interpolateCatmullRom (const float* samples, int length, double position) noexcept
{
    const auto i = (int) std::floor (position);
    const auto f = (float) (position - (double) i);

    const auto at = [samples, length] (int index) { return index >= 0 && index < length ? samples[index] : 0.0f; };

    const auto ym1 = at (i - 1);
    const auto y0 = at (i);
    const auto y1 = at (i + 1);
    const auto y2 = at (i + 2);

    return y0 + f * (0.5f * (y1 - ym1)
                     + f * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
                            + f * (1.5f * (y0 - y1) + 0.5f * (y2 - ym1))));
}

} // namespace tn
