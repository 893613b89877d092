// The loudness and true-peak meters against libebur128 as an independent oracle, fed the same
// buffers. Where the meters deliberately differ from it, the test says so and allows for it:
// - integrated loudness gates per 0.1 LU histogram bin instead of per block (within 0.1 LU);
// - the true peak uses its own 48-tap interpolator (documented under-read in TruePeakMeter.h);
//   its passband ends at 0.35 of the rate, so the noise here is band-limited to 15 kHz, below
//   that at every rate tested, as programme material is;
// - a mono signal is measured as two identical channels (dual mono), 3 dB above a one-channel
//   measurement.

#include "engine/meters/LoudnessMeter.h"
#include "engine/meters/TruePeakMeter.h"
#include "support/MeterSignals.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace tn;
using tn::test::Segment;
using tn::test::silenceDb;

namespace
{
    /** libebur128 state for one programme. */
    class Oracle
    {
    public:
        Oracle (unsigned channels, double rate)
            : state (ebur128_init (channels, (unsigned long) rate,
                                   EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
                     [] (ebur128_state* s) { ebur128_destroy (&s); }),
              channelCount (channels)
        {
        }

        void add (const float* left, const float* right, int n)
        {
            interleaved.resize ((size_t) n * channelCount);

            for (int i = 0; i < n; ++i)
            {
                interleaved[(size_t) i * channelCount] = left[i];

                if (channelCount == 2)
                    interleaved[(size_t) i * 2 + 1] = right[i];
            }

            ebur128_add_frames_float (state.get(), interleaved.data(), (size_t) n);
        }

        double momentary() const { return get (ebur128_loudness_momentary); }
        double shortTerm() const { return get (ebur128_loudness_shortterm); }
        double integrated() const { return get (ebur128_loudness_global); }

        double truePeak() const
        {
            double peak = 0.0;

            for (unsigned c = 0; c < channelCount; ++c)
            {
                double p = 0.0;
                ebur128_true_peak (state.get(), c, &p);
                peak = std::max (peak, p);
            }

            return peak;
        }

        ebur128_state* get() const { return state.get(); }

    private:
        double get (int (*fn) (ebur128_state*, double*)) const
        {
            double value = 0.0;
            fn (state.get(), &value);
            return value;
        }

        std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state;
        unsigned channelCount;
        std::vector<float> interleaved;
    };

    /** Feeds a programme to both meters one sub-block at a time and compares the momentary and
        short-term loudness after every sub-block, where both windows end at the same sample. */
    struct Comparison
    {
        explicit Comparison (double r) : rate (r), oracle (2, r)
        {
            meter.prepare (rate);
        }

        int subBlock() const { return (int) std::lround (rate * 0.1); }

        void operator() (const float* left, const float* right, int n)
        {
            meter.process (left, right, n);
            truePeak.process (left, right, n);
            oracle.add (left, right, n);
            ++subBlocks;

            compare (meter.momentaryLufs, oracle.momentary(), subBlocks >= 4, momentaryCompared);
            compare (meter.shortTermLufs, oracle.shortTerm(), subBlocks >= 30, shortTermCompared);
        }

        void compare (float ours, double theirs, bool defined, int& count)
        {
            if (! defined)
            {
                EXPECT_EQ (ours, -999.0f);
                return;
            }

            // Below the absolute gate libebur128 reads minus infinity for digital silence; the
            // meter reads its -300 dB floor. Both mean "nothing there".
            if (theirs <= -70.0)
            {
                EXPECT_LE (ours, -69.99f) << "sub-block " << subBlocks;
                return;
            }

            EXPECT_NEAR (ours, theirs, 0.05) << "sub-block " << subBlocks;
            ++count;
        }

        void expectIntegratedAndTruePeakAgree()
        {
            // Histogram gating: the relative gate is applied to 0.1 LU bins, not block by block.
            EXPECT_NEAR (meter.getIntegratedLoudness(), oracle.integrated(), 0.1);

            const double ours = 20.0 * std::log10 (truePeak.truePeak);
            const double theirs = 20.0 * std::log10 (oracle.truePeak());
            EXPECT_GE (ours, theirs - TruePeakMeter::maxUnderReadDb);
            EXPECT_LE (ours, theirs + 0.5);
        }

        double rate;
        LoudnessMeter meter;
        TruePeakMeter truePeak;
        Oracle oracle;
        int subBlocks = 0, momentaryCompared = 0, shortTermCompared = 0;
    };

    class OracleAtRate : public ::testing::TestWithParam<double> {};
}

INSTANTIATE_TEST_SUITE_P (Rates, OracleAtRate, ::testing::Values (44100.0, 48000.0, 96000.0), tn::test::rateName);

TEST_P (OracleAtRate, SeededNoiseWithLevelStepsAgrees)
{
    Comparison comparison (GetParam());
    test::playNoise (comparison.rate,
                     { { -20.0, 8.0 }, { -32.0, 6.0 }, { -14.0, 5.0 }, { -45.0, 6.0 }, { -75.0, 4.0 }, { -26.0, 8.0 } },
                     comparison.subBlock(), 20240611, std::ref (comparison), 15000.0);

    EXPECT_GT (comparison.momentaryCompared, 300);
    EXPECT_GT (comparison.shortTermCompared, 250);
    comparison.expectIntegratedAndTruePeakAgree();
}

TEST_P (OracleAtRate, ToneAndSilenceProgrammeAgrees)
{
    Comparison comparison (GetParam());
    const auto rate = comparison.rate;
    const double pi = 3.14159265358979323846;

    // Tones of several frequencies (so the whole K-weighting curve counts), a different level in
    // each channel, and stretches of digital silence.
    struct Tone
    {
        double frequency, leftDb, rightDb, seconds;
    };

    const Tone tones[] = { { 1000.0, -18.0, -18.0, 6.0 }, { 0.0, silenceDb, silenceDb, 3.0 },
                           { 60.0, -12.0, -20.0, 5.0 },    { 5000.0, -30.0, -24.0, 5.0 },
                           { 0.0, silenceDb, silenceDb, 4.0 }, { 12000.0, -3.0, -40.0, 4.0 },
                           { 997.0, -25.0, -25.0, 6.0 } };

    std::vector<Segment> segments;

    for (const auto& t : tones)
        segments.push_back ({ 0.0, t.seconds });

    // The sample function picks the tone by position in the programme.
    std::vector<int64_t> ends;
    double elapsed = 0.0;

    for (const auto& t : tones)
        ends.push_back ((int64_t) std::llround ((elapsed += t.seconds) * rate));

    test::playProgramme (rate, segments, comparison.subBlock(), [&] (int channel, int64_t i, double)
    {
        const auto k = (size_t) (std::upper_bound (ends.begin(), ends.end(), i) - ends.begin());
        const auto& t = tones[k];
        const double gain = test::dbToGain (channel == 0 ? t.leftDb : t.rightDb);
        return (float) (gain * std::sin (2.0 * pi * t.frequency * (double) i / rate));
    }, std::ref (comparison));

    EXPECT_GT (comparison.momentaryCompared, 250);
    EXPECT_GT (comparison.shortTermCompared, 200);
    comparison.expectIntegratedAndTruePeakAgree();
}

// A mono signal is measured as two identical channels: 3.01 dB above libebur128's one-channel
// reading and equal to its dual-mono reading; a meter given only the left channel (the right one
// null, read as zeros) agrees with the one-channel reading.
TEST (MeterOracle, MonoIsMeasuredAsDualMono)
{
    const double rate = 48000.0;
    LoudnessMeter dualMono, leftOnly;
    dualMono.prepare (rate);
    leftOnly.prepare (rate);
    Oracle single (1, rate), marked (1, rate);
    ebur128_set_channel (marked.get(), 0, EBUR128_DUAL_MONO);

    test::playNoise (rate, { { -20.0, 5.0 }, { -30.0, 5.0 } }, 4800, 99, [&] (const float* l, const float*, int n)
    {
        dualMono.process (l, l, n);
        leftOnly.process (l, nullptr, n);
        single.add (l, nullptr, n);
        marked.add (l, nullptr, n);
    });

    EXPECT_NEAR (dualMono.getIntegratedLoudness(), single.integrated() + 3.0103, 0.1);
    EXPECT_NEAR (dualMono.getIntegratedLoudness(), marked.integrated(), 0.1);
    EXPECT_NEAR (dualMono.momentaryLufs, marked.momentary(), 0.05);
    EXPECT_NEAR (leftOnly.getIntegratedLoudness(), single.integrated(), 0.1);
    EXPECT_NEAR (leftOnly.shortTermLufs, single.shortTerm(), 0.05);
}
