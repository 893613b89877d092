#pragma once

namespace tn
{

/** How one level meter of the dynamics panel moves, in dB from -48 (empty) up: the peak and the
    RMS rise towards the latest snapshot's values with a 20 ms time constant, then, once there,
    sink at 26 and 20 dB/s until the next snapshot; the peak hold stays 1 s after it was last
    raised and then sinks at 20 dB/s, never below the peak. */
struct MeterBallistics
{
    float peakShown = -48.0f;
    float rmsShown = -48.0f;
    float peakTarget = -48.0f;
    float rmsTarget = -48.0f;
    float peakHold = -48.0f;
    float holdAge = 0.0f;   // seconds since the hold was last raised

    /** A snapshot's sample peak and highest RMS (dBFS; -999 for none). */
    void setTargets (float samplePeakDb, float maxRmsDb);

    /** One frame of dt seconds (clamped to 0..0.1). True when a drawn value (peak, RMS, hold)
        moved. */
    bool tick (double dt);
};

} // namespace tn
