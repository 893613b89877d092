// Sample peak and RMS, true peak and the listen-mode transform.

#include "engine/ListenMode.h"
#include "engine/meters/MeterInput.h"
#include "engine/meters/PeakRmsMeter.h"
#include "engine/meters/TruePeakMeter.h"
#include "support/MeterSignals.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tn;

namespace
{
    // This is the one-pole coefficient for a 50 ms time constant. At 48 kHz it equals 1 -
    // exp(-1/2400), about 4.17e-4 per sample.
    double rmsCoefficient (double rate) { return 1.0 - std::exp (-1.0 / (0.05 * rate)); }

    /** A sine of relative frequency f (cycles per sample) and phase, faded in over its first
        480 samples so the onset adds no overshoot of its own. */
    std::vector<float> sine (double f, double phase, double amplitude, int n, bool fadeIn = false)
    {
        std::vector<float> x ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            // When fadeIn is set, a raised-cosine ramp climbs from 0 to 1 over samples 0..479.
            // Otherwise the gain is 1 throughout.
            const double fade = fadeIn && i < 480 ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / 480.0) : 1.0;
            x[(size_t) i] = (float) (amplitude * fade * std::sin (2.0 * juce::MathConstants<double>::pi * f * i + phase));
        }

        return x;
    }

    // An input of 0 gives negative infinity.
    float dB (float linear) { return 20.0f * std::log10 (linear); }

    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
}

TEST (PeakRmsMeter, ZerosLeaveEverythingAtZero)
{
    PeakRmsMeter meter;
    const std::vector<float> zeros (4800, 0.0f);
    // The value returned equals maxRms, as the next test confirms, so silence must return exactly
    // 0.
    EXPECT_EQ (meter.process (zeros.data(), zeros.data(), 4800, rmsCoefficient (48000.0)), 0.0f);
    EXPECT_EQ (meter.peak, 0.0f);
    EXPECT_EQ (meter.maxRms, 0.0f);
}

TEST (PeakRmsMeter, FullScaleSineReadsPeakOneAndRmsOfHalfRootTwo)
{
    PeakRmsMeter meter;
    // At 1 kHz and 48 kHz, a cycle spans 48 samples. Sample 12 lands exactly on sin(π/2) = 1, so
    // the sample peak is 1.
    const auto x = sine (1000.0 / 48000.0, 0.0, 1.0, 48000);
    const float returned = meter.process (x.data(), x.data(), 48000, rmsCoefficient (48000.0));

    EXPECT_NEAR (meter.peak, 1.0f, 1.0e-6f);
    // The RMS of a full-scale sine is 1/√2 = 0.70711. The tolerance leaves room for the ripple of
    // the exponential average at twice the tone frequency.
    EXPECT_NEAR (meter.maxRms, 0.70711f, 0.002f);
    EXPECT_EQ (returned, meter.maxRms);
}

TEST (PeakRmsMeter, OwnerStartsNewIntervalsWhileTheMeanSquareCarriesOver)
{
    PeakRmsMeter meter;
    // An amplitude of 0.5 gives a mean square of 0.125, or an RMS of 0.3536. 9600 samples are 200
    // ms, four time constants, so the average ends within about 2% of that.
    const auto loud = sine (0.02, 0.0, 0.5, 9600);
    meter.process (loud.data(), loud.data(), 9600, rmsCoefficient (48000.0));
    // Only peak and maxRms are reset for the new interval. meanSquare keeps its value.
    meter.peak = 0.0f;
    meter.maxRms = 0.0f;

    // One quiet sample: the peak is that sample, the RMS still carries the loud past.
    const float quiet = 0.01f;
    // One sample moves the mean square by only about 4e-4 of the difference, so the RMS stays near
    // 0.35 while the peak is the new sample.
    meter.process (&quiet, &quiet, 1, rmsCoefficient (48000.0));
    EXPECT_EQ (meter.peak, 0.01f);
    EXPECT_NEAR (meter.maxRms, 0.3535f, 0.01f);
}

TEST (PeakRmsMeter, NonFiniteSamplesCountAsSilenceAndPeaksAreBounded)
{
    PeakRmsMeter meter;
    // The only finite values are 0.25 and 0.125, so the peak comes from those.
    const float left[] = { notANumber, 0.25f, infinity, -infinity };
    const float right[] = { -infinity, notANumber, 0.125f, notANumber };
    // A coefficient of 0.5 makes the average react within a few samples, so any non-finite value
    // reaching it would show up at once.
    meter.process (left, right, 4, 0.5);

    EXPECT_EQ (meter.peak, 0.25f);   // only the finite samples count
    EXPECT_TRUE (std::isfinite (meter.maxRms));
    EXPECT_TRUE (std::isfinite (meter.meanSquare));

    const float huge[] = { 1.0e30f, -3.0e38f };
    meter.process (huge, huge, 2, 0.5);
    // Values above the limit are clamped to maxMeterLevel, and that limit is at most 100 dB.
    EXPECT_EQ (meter.peak, maxMeterLevel);
    EXPECT_LE (meter.maxRms, maxMeterLevel);
    EXPECT_LE (dB (meter.peak), 100.0f);

    PeakRmsMeter nullChannels;
    // A null right channel is allowed, and the left channel alone is metered.
    nullChannels.process (left + 1, nullptr, 1, 0.5);
    EXPECT_EQ (nullChannels.peak, 0.25f);
}

// The mean square settles to an exact zero in silence instead of decaying into denormal numbers
// (which are very slow to compute) and staying there.
TEST (PeakRmsMeter, MeanSquareComesToRestInSilence)
{
    PeakRmsMeter meter;
    const auto loud = sine (0.02, 0.0, 1.0, 4800);
    meter.process (loud.data(), loud.data(), 4800, rmsCoefficient (48000.0));

    const std::vector<float> zeros (48000, 0.0f);

    // Sixty seconds are 2,880,000 samples, about 1,200 time constants. That is far past the point
    // where a plain exponential decay would have sunk into the denormal range.
    for (int second = 0; second < 60; ++second)
        meter.process (zeros.data(), zeros.data(), 48000, rmsCoefficient (48000.0));

    EXPECT_EQ (meter.meanSquare, 0.0);
}

TEST (TruePeakMeter, SingleImpulseReadsItself)
{
    TruePeakMeter meter;
    // The impulse sits in the middle of 100 zeros, with no right channel. A reading of exactly 1
    // shows that no interpolated point exceeds the sample itself.
    std::vector<float> x (100, 0.0f);
    x[50] = 1.0f;
    meter.process (x.data(), nullptr, 100);
    EXPECT_EQ (meter.truePeak, 1.0f);
}

TEST (TruePeakMeter, QuarterRateSineBetweenItsPeaksReadsNearlyFullScale)
{
    TruePeakMeter meter;
    // The true peak of 1.0 falls between samples. A reading of 0.992 is an under-read of about
    // 0.07 dB.
    const auto x = sine (0.25, juce::MathConstants<double>::pi / 4.0, 1.0, 4800);   // samples at +-0.7071
    meter.process (x.data(), x.data(), 4800);
    EXPECT_NEAR (meter.truePeak, 0.992f, 0.001f);
}

// Tech 3341 true-peak cases: -6 dBFS sines sampled off their peaks must read -6 dBTP within
// +0.2 / -0.4 dB; this meter stays within its documented under-read.
TEST (TruePeakMeter, Tech3341TruePeakCases)
{
    struct Case
    {
        double frequency, phaseDegrees;
    };

    // Frequencies are given in cycles per sample, with phase in degrees, so that no sample lands
    // on the 0.5 crest.
    for (const auto& c : { Case { 0.25, 0.0 }, Case { 0.25, 45.0 }, Case { 1.0 / 6.0, 60.0 }, Case { 0.125, 67.5 } })
    {
        SCOPED_TRACE (std::to_string (c.frequency) + " of the rate, " + std::to_string (c.phaseDegrees) + " degrees");
        TruePeakMeter meter;
        const auto x = sine (c.frequency, c.phaseDegrees * juce::MathConstants<double>::pi / 180.0, 0.5, 48000, true);
        meter.process (x.data(), x.data(), 48000);
        // -6.0206 dB is 20·log10(0.5). The bounds allow 0.4 dB under and 0.2 dB over.
        EXPECT_GE (dB (meter.truePeak), -6.0206f - 0.4f);
        EXPECT_LE (dB (meter.truePeak), -6.0206f + 0.2f);
    }
}

TEST (TruePeakMeter, SteadySinesReadWithinTheDocumentedLimits)
{
    // This sweep covers 33 frequencies from 0.02 to 0.4584 cycles per sample, each at 16 phases
    // from 0 to 15π/16, for 528 meters in all.
    for (double f = 0.02; f < 0.47; f += 0.0137)
    {
        for (int k = 0; k < 16; ++k)
        {
            TruePeakMeter meter;
            const auto x = sine (f, k * juce::MathConstants<double>::pi / 16.0, 0.5, 4800, true);
            meter.process (x.data(), x.data(), 4800);
            // The error is measured in dB relative to the true amplitude of 0.5.
            const float error = dB (meter.truePeak / 0.5f);
            EXPECT_GE (error, -TruePeakMeter::maxUnderReadDb) << f << ", phase " << k;
            EXPECT_LE (error, TruePeakMeter::maxOverReadDb) << f << ", phase " << k;
        }
    }
}

TEST (TruePeakMeter, NeverReadsBelowTheSamplePeakAndResets)
{
    // Fixed seeds make the noise, and so the result, the same on every run.
    std::mt19937 engine (3);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    std::vector<float> left (10000), right (10000);
    float samplePeak = 0.0f;

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (engine);
        right[i] = noise (engine);
        samplePeak = std::max ({ samplePeak, std::abs (left[i]), std::abs (right[i]) });
    }

    TruePeakMeter meter;

    // Blocks of 777 samples give twelve full blocks and a last one of 676, so each call starts at
    // a different point of the signal.
    for (int start = 0; start < 10000; start += 777)   // odd block sizes
        meter.process (left.data() + start, right.data() + start, std::min (777, 10000 - start));

    EXPECT_GE (meter.truePeak, samplePeak);

    // After reset, zeros read 0. This shows that the filter history was cleared along with the
    // peak.
    meter.reset();
    EXPECT_EQ (meter.truePeak, 0.0f);
    const std::vector<float> zeros (100, 0.0f);
    meter.process (zeros.data(), zeros.data(), 100);
    EXPECT_EQ (meter.truePeak, 0.0f);   // nothing of the old signal lingers in the filter
}

namespace
{
    /** The true peak computed the plain way, one sample at a time: a circular history of 12
        samples per channel and, for each phase, its 12 taps over the newest 12 samples. */
    float directTruePeak (const std::vector<float>& left, const std::vector<float>* right)
    {
        // Builds 48 taps of a raised-cosine-windowed sinc at four times oversampling, centred on
        // 23.5, with zero crossings every four taps. Tap n = p + 4j belongs to phase p. Each phase
        // is normalised to sum to 1, so a constant signal passes at unity gain.
        float c[4][12];

        for (int p = 0; p < 4; ++p)
        {
            double h[12], sum = 0.0;

            for (int j = 0; j < 12; ++j)
            {
                const int n = p + 4 * j;
                const double x = (n - 23.5) / 4.0;
                const double sinc = std::abs (x) < 1.0e-9 ? 1.0 : std::sin (juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
                // Each tap is rounded to float before summing, so the normalisation uses the
                // single-precision values.
                h[j] = (double) (float) ((0.5 + 0.5 * std::cos ((n - 23.5) * juce::MathConstants<double>::pi / 24.0)) * sinc);
                sum += h[j];
            }

            for (int j = 0; j < 12; ++j)
                c[p][j] = (float) (h[j] / sum);
        }

        // The history starts zeroed, as for a fresh meter.
        float history[2][12] {};
        int writeIndex = 0;
        float peak = 0.0f;

        for (size_t i = 0; i < left.size(); ++i)
        {
            // The write index advances before the write, so history[writeIndex] always holds the
            // newest sample. Tap t then reads t samples back, and adding 12 keeps the index
            // non-negative.
            writeIndex = (writeIndex + 1) % 12;

            for (int ch = 0; ch < 2; ++ch)
            {
                // A missing right channel reads as zeros. Both channels feed the same peak.
                const float v = ch == 0 ? left[i] : (right != nullptr ? (*right)[i] : 0.0f);
                history[ch][writeIndex] = v;
                // The raw sample counts as well, so this reference never reads below the sample
                // peak.
                peak = std::max (peak, std::abs (v));

                for (int p = 0; p < 4; ++p)
                {
                    float y = 0.0f;

                    for (int t = 0; t < 12; ++t)
                        y += c[p][t] * history[ch][(writeIndex - t + 12) % 12];

                    peak = std::max (peak, std::abs (y));
                }
            }
        }

        return peak;
    }
}

TEST (TruePeakMeter, ReadsWhatTheDirectFilterReadsForAnyBlockSize)
{
    std::mt19937 engine (11);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    const int length = 20000;

    // Noise, and a near-Nyquist sine whose true peak lies between the samples, in both channels
    // or in the left one only.
    std::vector<float> noisy (length), other (length);

    for (int i = 0; i < length; ++i)
    {
        noisy[(size_t) i] = noise (engine);
        other[(size_t) i] = noise (engine);
    }

    // At 0.45 cycles per sample, the tone is near Nyquist, so its crests fall between samples.
    const auto high = sine (0.45, 0.3, 0.7, length);

    using Pair = std::pair<const std::vector<float>*, const std::vector<float>*>;

    // Three pairs are checked: noise in both channels, the sine left with noise right, and the
    // sine left with no right channel.
    for (const auto& [left, right] : { Pair { &noisy, &other }, Pair { &high, &noisy }, Pair { &high, nullptr } })
    {
        const auto expected = dB (directTruePeak (*left, right));

        // Block sizes range from a single sample and odd sizes to sizes around 256, up to the
        // whole signal. Any error in carrying history across block boundaries would change the
        // reading.
        for (int block : { 1, 7, 255, 256, 257, 4096, length })
        {
            TruePeakMeter meter;

            for (int start = 0; start < length; start += block)
            {
                const auto n = std::min (block, length - start);
                meter.process (left->data() + start, right != nullptr ? right->data() + start : nullptr, n);
            }

            // A tolerance of 1e-6 dB asks for the same reading as the plain filter.
            EXPECT_NEAR (dB (meter.truePeak), expected, 1.0e-6f) << "blocks of " << block;
        }
    }
}

TEST (TruePeakMeter, NonFiniteSamplesCountAsSilenceAndPeaksAreBounded)
{
    auto x = sine (0.01, 0.0, 0.5, 4800);
    auto zeroed = x;

    for (size_t i = 0; i < x.size(); i += 100)
    {
        // Every 100th sample is replaced by NaN or -inf in turn, while the zeroed copy holds 0
        // there. Equal readings show that non-finite input acts exactly like silence, in the peak
        // and in the filter history.
        x[i] = (i / 100) % 2 == 0 ? notANumber : -infinity;
        zeroed[i] = 0.0f;
    }

    TruePeakMeter poisoned, clean;
    poisoned.process (x.data(), nullptr, 4800);
    clean.process (zeroed.data(), nullptr, 4800);
    EXPECT_EQ (poisoned.truePeak, clean.truePeak);

    const float huge[] = { 1.0e30f, -1.0e30f, 1.0e30f, 0.0f, -1.0e30f };
    poisoned.process (huge, huge, 5);
    // The alternating huge values clamp to maxMeterLevel, which stays at or below 100 dB.
    EXPECT_EQ (poisoned.truePeak, maxMeterLevel);
    EXPECT_LE (dB (poisoned.truePeak), 100.0f);
}

TEST (ListenMode, ModesTable)
{
    struct Case
    {
        int mode;
        float left, right, expectedLeft, expectedRight;
    };

    const Case cases[] = {
        { 0, 0.5f, -0.25f, 0.5f, -0.25f },    // stereo: unchanged
        { 1, 0.5f, -0.25f, 0.125f, 0.125f },  // mono: (L + R) / 2 in both
        { 2, 0.5f, -0.25f, 0.375f, 0.375f },  // side: (L - R) / 2 in both
        { 2, 0.3f, 0.3f, 0.0f, 0.0f },        // side of identical channels is silence
        { 1, 0.3f, -0.3f, 0.0f, 0.0f },       // mono of opposite channels is silence
        { 7, 0.5f, -0.25f, 0.375f, 0.375f },  // any other mode is side
    };

    for (const auto& c : cases)
    {
        // Each channel holds the same value twice, and only the second sample is checked.
        float left[] = { c.left, c.left }, right[] = { c.right, c.right };
        applyListenMode (c.mode, left, right, 2);
        // Exact equality works because every expected value here is exact in binary: 0.125, 0.375
        // and 0.
        EXPECT_EQ (left[1], c.expectedLeft) << "mode " << c.mode;
        EXPECT_EQ (right[1], c.expectedRight) << "mode " << c.mode;
    }
}
