#pragma once

#include "Readings.h"

namespace tn
{

/** The stereo image of a signal from the mean products L^2, R^2 and L R over short windows,
    smoothed two ways: current means (0.3 s) and averaged means whose time constant is
    speedSeconds (negative: the plain mean of all windows). Silent windows are skipped. */
class StereoMeter
{
public:
    /** Sets the window length for the rate, then resets. A rate that is not a positive number
        below 10 MHz is taken as 48000 Hz. */
    void prepare (double sampleRate);

    /** Clears the sums, the means and the counters; keeps the window and the speed. */
    void reset() noexcept;

    /** Feeds n samples scaled by gain. A null channel takes the other channel's samples, both null
        read as zeros; non-finite samples and gains count as silence. */
    void process (const float* left, const float* right, int n, float gain) noexcept;

    double windowSeconds = 0.05;
    double sumLL = 0.0, sumRR = 0.0, sumLR = 0.0;
    double currentLL = 0.0, currentRR = 0.0, currentLR = 0.0;
    double averageLL = 0.0, averageRR = 0.0, averageLR = 0.0;
    int windowSamples = 2400;
    int samplesInWindow = 0;
    int currentCount = 0;       // non-silent windows in the current means
    int averageCount = 0;       // non-silent windows in the averaged means
    int silentWindows = 0;      // consecutive silent windows
    float speedSeconds = 2.0f;  // time constant of the averaged means; negative = cumulative mean

private:
    void completeWindow() noexcept;
};

/** Turns mean L^2, R^2 and L R into correlation, side-to-mid level, side share and balance. */
StereoReading computeStereoReading (double LL, double RR, double LR) noexcept;

} // namespace tn
