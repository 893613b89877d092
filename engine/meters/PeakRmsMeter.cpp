#include "PeakRmsMeter.h"

#include "MeterInput.h"

#include <algorithm>
#include <cmath>

namespace tn
{

namespace
{
    constexpr double tinyLevel = 1.0e-30;
}

float PeakRmsMeter::process (const float* left, const float* right, int n, double coefficient) noexcept
{
    if (! (coefficient >= 0.0 && coefficient <= 1.0))
        coefficient = 1.0;

    double m = meanSquare;
    float blockMax = 0.0f;
    float blockPeak = peak;

    for (int i = 0; i < n; ++i)
    {
        const float l = left != nullptr ? meterSample (left[i]) : 0.0f;
        const float r = right != nullptr ? meterSample (right[i]) : 0.0f;
        m += (((double) l * l + (double) r * r) * 0.5 - m) * coefficient;
        blockMax = std::max (blockMax, (float) m);
        blockPeak = std::max (blockPeak, std::max (std::abs (l), std::abs (r)));
    }

    // In silence the mean square would decay into denormal numbers, which are slow to compute;
    // a value this far below any audible level is zero.
    meanSquare = m < tinyLevel ? 0.0 : m;
    peak = blockPeak;
    maxRms = std::max (maxRms, std::sqrt (blockMax));
    return maxRms;
}

} // namespace tn
