/*
 * Accumulates the gain-scaled products L², R² and L·R over windows of windowSeconds. At each
 * window's end their means are folded into two smoothed sets: current means with a 0.3 s time
 * constant and averaged means governed by speedSeconds. Windows whose mean power is below 1e-6
 * only advance a silence counter. computeStereoReading turns either set of three means into the
 * displayed figures.
 */
#include "StereoMeter.h"

#include "MeterInput.h"

#include <algorithm>
#include <cmath>

namespace tn
{

void StereoMeter::prepare (double sampleRate)
{
    if (! (sampleRate > 0.0 && sampleRate < 1.0e7))
        sampleRate = 48000.0;

    // At 48000 Hz and 0.05 s this is 2400 samples.
    windowSamples = std::max (1, (int) std::lround (sampleRate * windowSeconds));
    reset();
}

void StereoMeter::reset() noexcept
{
    sumLL = sumRR = sumLR = 0.0;
    currentLL = currentRR = currentLR = 0.0;
    averageLL = averageRR = averageLR = 0.0;
    samplesInWindow = 0;
    currentCount = 0;
    averageCount = 0;
    silentWindows = 0;
}

void StereoMeter::process (const float* left, const float* right, int n, float gain) noexcept
{
    // When both are null, both stay null and the loop reads zeros.
    if (left == nullptr)
        left = right;

    if (right == nullptr)
        right = left;

    const double g = std::isfinite (gain) ? (double) gain : 0.0;
    const double g2 = g * g;

    // Up to each window's end the sums live in local variables, so they stay in registers.
    for (int i = 0; i < n;)
    {
        const int end = i + std::min (n - i, std::max (1, windowSamples - samplesInWindow));
        double ll = sumLL, rr = sumRR, lr = sumLR;

        for (int k = i; k < end; ++k)
        {
            const double l = left != nullptr ? (double) meterSample (left[k]) : 0.0;
            const double r = right != nullptr ? (double) meterSample (right[k]) : 0.0;
            ll += l * l * g2;
            rr += r * r * g2;
            lr += l * r * g2;
        }

        sumLL = ll, sumRR = rr, sumLR = lr;
        samplesInWindow += end - i;
        i = end;

        if (samplesInWindow >= windowSamples)
            completeWindow();
    }
}

void StereoMeter::completeWindow() noexcept
{
    const double a = sumLL / windowSamples;
    const double b = sumRR / windowSamples;
    const double c = sumLR / windowSamples;
    sumLL = sumRR = sumLR = 0.0;
    samplesInWindow = 0;

    // Below this mean power the smoothed means are left untouched, so the last reading holds
    // through a pause.
    if ((a + b) * 0.5 < 1.0e-6)
    {
        silentWindows = std::min (silentWindows + 1, 1 << 30);
        return;
    }

    silentWindows = 0;

    // With 0.05 s windows t is exp(-1/6), about 0.85, so each window moves the current means about
    // 15% of the way towards its own values.
    const double t = std::exp (-windowSeconds / 0.3);
    // A speed of 0 (or not a number) follows each window at once.
    const double v = speedSeconds < 0.0f ? 1.0 / (averageCount + 1.0)
                   : speedSeconds > 0.0f ? 1.0 - std::exp (-windowSeconds / (double) speedSeconds)
                                         : 1.0;

    // The first non-silent window after a reset seeds the current means directly rather than
    // rising from zero.
    if (currentCount == 0)
    {
        currentLL = a;
        currentRR = b;
        currentLR = c;
    }
    else
    {
        currentLL += (a - currentLL) * (1.0 - t);
        currentRR += (b - currentRR) * (1.0 - t);
        currentLR += (c - currentLR) * (1.0 - t);
    }

    currentCount = std::min (currentCount + 1, 1 << 30);
    // v was computed from averageCount before this increment. With three windows already in, v =
    // 1/4, and the result stays the plain mean of all four.
    averageCount = std::min (averageCount + 1, 1 << 30);

    if (averageCount == 1)
    {
        averageLL = a;
        averageRR = b;
        averageLR = c;
    }
    else
    {
        averageLL += (a - averageLL) * v;
        averageRR += (b - averageRR) * v;
        averageLR += (c - averageLR) * v;
    }
}

StereoReading computeStereoReading (double LL, double RR, double LR) noexcept
{
    StereoReading reading;

    // The negated test also sends NaN sums to the invalid reading.
    if (! (LL + RR >= 1.0e-12))
        return reading;

    reading.valid = true;

    const double d = std::sqrt (LL * RR);
    reading.correlation = d > 1.0e-15 ? (float) std::clamp (LR / d, -1.0, 1.0) : 0.0f;

    // Side and mid are the mean squares of (L - R) / 2 and (L + R) / 2. For identical channels
    // side is 0, sideShare is 0 and sideToMidDb clamps to -60.
    const double side = std::max ((LL + RR - 2.0 * LR) / 4.0, 0.0);
    const double mid = std::max ((LL + RR + 2.0 * LR) / 4.0, 0.0);
    reading.sideShare = (float) (side / std::max (side + mid, 1.0e-20));
    reading.sideToMidDb = (float) std::clamp (10.0 * std::log10 (std::max (side, 1.0e-20) / std::max (mid, 1.0e-20)),
                                              -60.0, 30.0);

    const double rootL = std::sqrt (std::max (LL, 0.0));
    const double rootR = std::sqrt (std::max (RR, 0.0));
    reading.balance = (float) ((rootR - rootL) / std::max (rootR + rootL, 1.0e-15));
    return reading;
}

} // namespace tn
