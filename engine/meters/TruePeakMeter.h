#pragma once

namespace tn
{

/** Highest true peak of a stereo signal: each channel is oversampled four times by a 48-tap
    Hann-windowed sinc interpolator (four polyphase components of 12 taps, each with a gain of
    exactly 1 at DC) and the largest magnitude of the samples and the interpolated values is kept,
    so it never reads below the sample peak.
    The interpolator is flat within 0.06 dB up to 0.35 of the rate and rolls off above (0.8 dB down
    at 0.4, 3.9 dB at 0.45), and its points lie at 1/8, 3/8, 5/8 and 7/8 of a sample period. For
    steady sines up to 0.47 of the rate the reading lies between maxUnderReadDb below and
    maxOverReadDb above the continuous peak (a sine at a quarter of the rate, sampled at 45
    degrees, reads 0.992 of its amplitude); peaks formed by content above 0.35 of the rate, such as
    those of full-band white noise, read lower. */
class TruePeakMeter
{
public:
    static constexpr int phases = 4;
    static constexpr int taps = 12;
    static constexpr float maxUnderReadDb = 0.25f;
    static constexpr float maxOverReadDb = 0.1f;

    /** Computes the interpolation filter, then resets. */
    TruePeakMeter();

    /** Forgets the signal and the peak. */
    void reset() noexcept;

    /** Feeds n samples; a null channel is read as zeros, non-finite samples as silence. */
    void process (const float* left, const float* right, int n) noexcept;

    /** Highest magnitude since the last reset (linear, at most maxMeterLevel). */
    float truePeak = 0.0f;

    /** Samples filtered at a time. */
    static constexpr int blockLength = 256;

private:

    float processChannel (int channel, const float* samples, int n) noexcept;

    // coefficients[p][t] is tap t of phase p.
    float coefficients[phases][taps] {};

    // Each channel's last 11 samples, oldest first: with the next sample they fill the filter.
    float history[2][taps - 1] {};
};

} // namespace tn
