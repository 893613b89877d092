#pragma once

namespace tn
{

/** Highest sample magnitude and highest RMS of a stereo signal, the RMS taken through a one-pole
    mean-square window. The owner sets peak and maxRms back to 0 to start a new interval;
    meanSquare carries over. */
class PeakRmsMeter
{
public:
    /** Feeds n samples of both channels with the one-pole coefficient
        1 - exp(-1 / (time constant x rate)); a coefficient outside 0..1 is taken as 1. A null
        channel is read as zeros, non-finite samples as silence. Returns maxRms. */
    float process (const float* left, const float* right, int n, double coefficient) noexcept;

    /** Running one-pole mean square of (L^2 + R^2) / 2. */
    double meanSquare = 0.0;

    /** Highest |sample| since it was last set to 0 (at most maxMeterLevel). */
    float peak = 0.0f;

    /** Highest RMS since it was last set to 0. */
    float maxRms = 0.0f;
};

} // namespace tn
