#pragma once

#include <vector>

namespace tn
{

/** Loudness of a stereo signal: K-weighted momentary (400 ms), short-term (3 s) and gated integrated
    loudness, and the loudness range. Gating works on histograms of 800 bins of 0.1 LU from
    -70 LUFS up, so memory stays fixed however long the measurement runs. */
class LoudnessMeter
{
public:
    static constexpr int numBins = 800;

    LoudnessMeter();

    /** Sets the K-weighting for the rate and the 100 ms sub-block length, then resets. A rate that
        is not a positive number below 10 MHz is taken as 48000 Hz. */
    void prepare (double sampleRate);

    /** Clears the filters and every measurement; the rate's settings stay. */
    void reset();

    /** Feeds n samples; a null channel is read as zeros, non-finite samples as silence. Refills
        momentaryValues with the momentary values completed by this call. */
    void process (const float* left, const float* right, int n);

    /** Gated integrated loudness in LUFS since the last reset, -999 when nothing passed the gates. */
    float getIntegratedLoudness() const;

    /** Loudness range in LU since the last reset, -1 while fewer than 20 short-term values exist. */
    float getLoudnessRange() const;

    /** True when every filter memory is exactly zero, as after a reset or a long silence (tiny
        values are flushed rather than left to decay through denormal numbers). */
    bool filtersAtRest() const noexcept;

    /** Last short-term loudness in LUFS, -999 until 3 s were measured. */
    float shortTermLufs = -999.0f;

    /** Last momentary loudness in LUFS, -999 until 400 ms were measured. */
    float momentaryLufs = -999.0f;

    /** The momentary values completed by the last process call, in order. */
    std::vector<float> momentaryValues;

    /** True when an integrated loudness counts as measured: above -69 LUFS. Below it there is no
        match gain, no curve offset and no valid reading. */
    static bool isMeasured (float lufs) noexcept { return lufs > -69.0f; }

private:
    /** A second-order section y = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), kept with
        c1 = b1 - a1 b0 and c2 = b2 - a2 b0 for the state updates. */
    struct Biquad
    {
        double b0 = 1.0, a1 = 0.0, a2 = 0.0, c1 = 0.0, c2 = 0.0;

        /** From b0, b1, b2, a1, a2. */
        static Biquad make (const double* c) noexcept
        {
            return { c[0], c[3], c[4], c[1] - c[3] * c[0], c[2] - c[4] * c[0] };
        }
    };

    /** The memories of one filter section for the left (0) and the right (1) channel, side by
        side so that both channels run on the vector unit together. */
    struct StereoState
    {
        double s1[2] {}, s2[2] {};
    };

    void completeSubBlock();
    float computeIntegratedLoudness() const;
    float computeLoudnessRange() const;
    static float loudnessOf (double meanSquare) noexcept;
    static int binOf (float lufs) noexcept;
    static float binCentre (int bin) noexcept;

    /** The level a bin stands for in the gates and percentiles: its centre, except for the top
        bin, which holds everything above +10 LUFS and stands for the loudness of its mean. */
    static float binLevel (const double* counts, const double* sums, int bin) noexcept;

    Biquad shelf;
    Biquad highPass { 1.0, 0.0, 0.0, -2.0, 1.0 };
    StereoState shelfState, highPassState;

    double sumSquares = 0.0;
    int samplesInBlock = 0;
    int subBlockLength = 4800;

    double momentaryRing[4] {};
    int blockCount = 0;
    double blockHistogramCount[numBins] {};
    double blockHistogramSum[numBins] {};

    double shortRing[30] {};
    int shortCount = 0;
    int shortValues = 0;
    double shortHistogramCount[numBins] {};
    double shortHistogramSum[numBins] {};

    // The gated results change only when a histogram does; the analysis asks for them far more
    // often.
    mutable float integratedLufs = -999.0f;
    mutable float rangeLu = -1.0f;
    mutable bool integratedCached = false;
    mutable bool rangeCached = false;
};

} // namespace tn
