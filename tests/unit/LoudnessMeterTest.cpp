// Loudness meter: the EBU Tech 3341 loudness cases and the Tech 3342 loudness-range cases,
// synthesised at 44.1, 48 and 96 kHz, plus the meter's own edge cases and bad input.

#include "engine/meters/LoudnessMeter.h"
#include "support/MeterSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tn;
using tn::test::Segment;
using tn::test::silenceDb;

namespace
{
    class LoudnessAtRate : public ::testing::TestWithParam<double>
    {
    protected:
        double rate() const { return GetParam(); }
        int subBlock() const { return (int) std::lround (rate() * 0.1); }

        LoudnessMeter preparedMeter() const
        {
            LoudnessMeter m;
            m.prepare (rate());
            return m;
        }
    };
}

INSTANTIATE_TEST_SUITE_P (Rates, LoudnessAtRate, ::testing::Values (44100.0, 48000.0, 96000.0), tn::test::rateName);

// Tech 3341 cases 1 to 5: stereo 1 kHz sines; the integrated loudness (and for the steady cases
// the momentary and short-term loudness) must read within 0.1 LU.
TEST_P (LoudnessAtRate, Tech3341ToneSequencesReadTheirLoudness)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> programme;
        float expected;
        bool steady;
    };

    const Case cases[] = {
        { "case 1", { { -23.0, 20.0 } }, -23.0f, true },
        { "case 2", { { -33.0, 20.0 } }, -33.0f, true },
        { "case 3", { { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 } }, -23.0f, false },
        { "case 4", { { -72.0, 10.0 }, { -36.0, 10.0 }, { -23.0, 60.0 }, { -36.0, 10.0 }, { -72.0, 10.0 } }, -23.0f, false },
        { "case 5", { { -26.0, 20.0 }, { -20.0, 20.1 }, { -26.0, 20.0 } }, -23.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto meter = preparedMeter();
        test::playTone (rate(), 1000.0, c.programme, 4096,
                        [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });

        EXPECT_NEAR (meter.getIntegratedLoudness(), c.expected, 0.1f);

        if (c.steady)
        {
            EXPECT_NEAR (meter.momentaryLufs, c.expected, 0.1f);
            EXPECT_NEAR (meter.shortTermLufs, c.expected, 0.1f);
        }
    }
}

// Tech 3341 case 9: 1.34 s at -20 dBFS and 1.66 s at -30 dBFS alternate, so every 3 s window
// holds the same energy: the short-term loudness stays at -23 LUFS once 3 s were measured.
// Case 13 does the same for the momentary loudness with 0.18 s and 0.22 s.
TEST_P (LoudnessAtRate, Tech3341AlternatingTonesKeepShortTermAndMomentaryConstant)
{
    std::vector<Segment> shortTermProgramme, momentaryProgramme;

    for (int i = 0; i < 7; ++i)
        shortTermProgramme.insert (shortTermProgramme.end(), { { -20.0, 1.34 }, { -30.0, 1.66 } });

    for (int i = 0; i < 50; ++i)
        momentaryProgramme.insert (momentaryProgramme.end(), { { -20.0, 0.18 }, { -30.0, 0.22 } });

    auto meter = preparedMeter();
    int shortTermReadings = 0;
    test::playTone (rate(), 1000.0, shortTermProgramme, subBlock(), [&] (const float* l, const float* r, int n)
    {
        meter.process (l, r, n);

        if (meter.shortTermLufs > -999.0f)
        {
            EXPECT_NEAR (meter.shortTermLufs, -23.0f, 0.1f);
            ++shortTermReadings;
        }
    });
    EXPECT_GT (shortTermReadings, 150);

    meter.reset();
    int momentaryReadings = 0;
    test::playTone (rate(), 1000.0, momentaryProgramme, 4096, [&] (const float* l, const float* r, int n)
    {
        meter.process (l, r, n);

        for (auto v : meter.momentaryValues)
        {
            EXPECT_NEAR (v, -23.0f, 0.1f);
            ++momentaryReadings;
        }
    });
    EXPECT_GT (momentaryReadings, 190);
}

// Tech 3342 cases 1 to 4: 20 s stretches of a stereo 1 kHz sine at the given levels.
TEST_P (LoudnessAtRate, Tech3342LoudnessRangeCases)
{
    struct Case
    {
        std::vector<double> levels;
        float expected;
    };

    const Case cases[] = {
        { { -20.0, -30.0 }, 10.0f },
        { { -20.0, -15.0 }, 5.0f },
        { { -40.0, -20.0 }, 20.0f },
        { { -50.0, -35.0, -20.0, -35.0, -50.0 }, 15.0f },
    };

    int number = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("case " + std::to_string (number++));
        std::vector<Segment> programme;

        for (auto level : c.levels)
            programme.push_back ({ level, 20.0 });

        auto meter = preparedMeter();
        test::playTone (rate(), 1000.0, programme, 4096,
                        [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });

        EXPECT_NEAR (meter.getLoudnessRange(), c.expected, 0.1f);
    }
}

// A full-scale sine reads 0 LUFS in both channels and -3 LUFS in one, at 997 Hz and 1 kHz: within
// 0.01 LU at 48 kHz, where the filters are those of the standard's table. At other rates the
// filters are designed from the same analogue prototype, whose gain at 1 kHz differs by up to
// 0.02 dB from the 48 kHz table's.
TEST_P (LoudnessAtRate, FullScaleSineReadsZeroLufs)
{
    const float tolerance = rate() == 48000.0 ? 0.01f : 0.03f;

    for (double frequency : { 997.0, 1000.0 })
    {
        for (bool bothChannels : { true, false })
        {
            SCOPED_TRACE (std::to_string (frequency) + (bothChannels ? " Hz, both channels" : " Hz, left only"));
            auto meter = preparedMeter();
            test::playTone (rate(), frequency, { { 0.0, 5.0 } }, 4096, [&] (const float* l, const float* r, int n)
            {
                meter.process (l, bothChannels ? r : nullptr, n);
            });

            const float expected = bothChannels ? 0.0f : -3.0103f;
            EXPECT_NEAR (meter.momentaryLufs, expected, tolerance);
            EXPECT_NEAR (meter.shortTermLufs, expected, tolerance);
            EXPECT_NEAR (meter.getIntegratedLoudness(), expected, tolerance);
        }
    }
}

TEST_P (LoudnessAtRate, ReadingsAppearAfterTheirWindowsFill)
{
    auto meter = preparedMeter();
    int subBlocks = 0;
    test::playTone (rate(), 1000.0, { { -20.0, 5.0 } }, subBlock(), [&] (const float* l, const float* r, int n)
    {
        meter.process (l, r, n);
        ++subBlocks;

        EXPECT_EQ (meter.momentaryLufs > -999.0f, subBlocks >= 4) << subBlocks;
        EXPECT_EQ (meter.shortTermLufs > -999.0f, subBlocks >= 30) << subBlocks;
        // The 20th short-term value arrives with sub-block 49 (4.9 s); a steady tone has no range.
        EXPECT_EQ (meter.getLoudnessRange(), subBlocks >= 49 ? 0.0f : -1.0f) << subBlocks;
    });
    EXPECT_EQ (subBlocks, 50);
}

TEST (LoudnessMeter, KWeightingAt48kHzMatchesTheStandardTable)
{
    // The filter's effect on a 1 kHz full-scale sine in one channel depends on every coefficient;
    // the standard's 48 kHz table gives a K-weighted level of +0.691 dB at 997 Hz.
    LoudnessMeter meter;
    meter.prepare (48000.0);
    test::playTone (48000.0, 997.0, { { 0.0, 2.0 } }, 4800,
                    [&] (const float* l, const float*, int n) { meter.process (l, l, n); });
    EXPECT_NEAR (meter.momentaryLufs, 0.0f, 0.005f);
}

TEST (LoudnessMeter, AbsoluteGateAdmitsOnlyBlocksAboveMinus70)
{
    for (auto [level, counted] : { std::pair { -69.9, true }, std::pair { -70.1, false } })
    {
        SCOPED_TRACE (level);
        LoudnessMeter meter;
        meter.prepare (48000.0);
        test::playTone (48000.0, 1000.0, { { level, 3.0 } }, 4096,
                        [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });

        EXPECT_NEAR (meter.momentaryLufs, (float) level, 0.02f);

        if (counted)
            EXPECT_NEAR (meter.getIntegratedLoudness(), (float) level, 0.02f);
        else
            EXPECT_EQ (meter.getIntegratedLoudness(), -999.0f);
    }
}

TEST (LoudnessMeter, SilenceHasNoLoudness)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    const std::vector<float> zeros (48000, 0.0f);

    for (int i = 0; i < 6; ++i)
        meter.process (zeros.data(), nullptr, (int) zeros.size());

    EXPECT_EQ (meter.getIntegratedLoudness(), -999.0f);
    EXPECT_EQ (meter.getLoudnessRange(), -1.0f);
    EXPECT_LT (meter.momentaryLufs, -200.0f);
    EXPECT_LT (meter.shortTermLufs, -200.0f);
}

TEST (LoudnessMeter, ResetStartsFromScratch)
{
    const auto measure = [] (LoudnessMeter& meter, double level)
    {
        test::playTone (48000.0, 1000.0, { { level, 6.0 } }, 4096,
                        [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });
    };

    LoudnessMeter used, fresh;
    used.prepare (48000.0);
    fresh.prepare (48000.0);
    measure (used, -10.0);
    used.reset();

    EXPECT_EQ (used.momentaryLufs, -999.0f);
    EXPECT_EQ (used.shortTermLufs, -999.0f);
    EXPECT_EQ (used.getIntegratedLoudness(), -999.0f);
    EXPECT_EQ (used.getLoudnessRange(), -1.0f);
    EXPECT_TRUE (used.momentaryValues.empty());
    EXPECT_TRUE (used.filtersAtRest());

    measure (used, -30.0);
    measure (fresh, -30.0);
    EXPECT_EQ (used.momentaryLufs, fresh.momentaryLufs);
    EXPECT_EQ (used.shortTermLufs, fresh.shortTermLufs);
    EXPECT_EQ (used.getIntegratedLoudness(), fresh.getIntegratedLoudness());
    EXPECT_EQ (used.getLoudnessRange(), fresh.getLoudnessRange());
}

TEST (LoudnessMeter, MomentaryValuesListTheSubBlocksOfTheLastCall)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    std::vector<float> tone (48000);

    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * (double) i / 48000.0);

    meter.process (tone.data(), tone.data(), 48000);   // ten sub-blocks, seven momentary values
    EXPECT_EQ (meter.momentaryValues.size(), 7u);
    EXPECT_EQ (meter.momentaryValues.back(), meter.momentaryLufs);

    meter.process (tone.data(), tone.data(), 4799);    // shorter than a sub-block
    EXPECT_TRUE (meter.momentaryValues.empty());

    meter.process (tone.data(), tone.data(), 1);       // completes one
    EXPECT_EQ (meter.momentaryValues.size(), 1u);
}

// Non-finite samples count as silence: the readings equal those of the same programme with
// zeros in their place, and the meter goes on measuring afterwards.
TEST (LoudnessMeter, NonFiniteSamplesCountAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    LoudnessMeter poisoned, clean;
    poisoned.prepare (48000.0);
    clean.prepare (48000.0);
    int64_t position = 0;

    test::playTone (48000.0, 1000.0, { { -20.0, 10.0 } }, 4096, [&] (const float* l, const float* r, int n)
    {
        std::vector<float> left (l, l + n), right (r, r + n), leftZeroed = left, rightZeroed = right;

        for (int i = 0; i < n; ++i)
        {
            if ((position + i) % 1000 == 0)
            {
                left[(size_t) i] = bad[(position + i) / 1000 % 3];
                right[(size_t) i] = bad[(position + i) / 1000 % 3];
                leftZeroed[(size_t) i] = rightZeroed[(size_t) i] = 0.0f;
            }
        }

        poisoned.process (left.data(), right.data(), n);
        clean.process (leftZeroed.data(), rightZeroed.data(), n);
        position += n;
    });

    EXPECT_TRUE (std::isfinite (poisoned.getIntegratedLoudness()));
    EXPECT_EQ (poisoned.momentaryLufs, clean.momentaryLufs);
    EXPECT_EQ (poisoned.shortTermLufs, clean.shortTermLufs);
    EXPECT_EQ (poisoned.getIntegratedLoudness(), clean.getIntegratedLoudness());
    EXPECT_EQ (poisoned.getLoudnessRange(), clean.getLoudnessRange());
    EXPECT_NEAR (poisoned.getIntegratedLoudness(), -20.0f, 0.1f);
}

TEST (LoudnessMeter, HugeSamplesGiveBoundedReadings)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    test::playTone (48000.0, 1000.0, { { 600.0, 1.0 } }, 4096,   // a sine of amplitude 1e30
                    [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });

    EXPECT_TRUE (std::isfinite (meter.momentaryLufs));
    EXPECT_LE (meter.momentaryLufs, 110.0f);   // samples are limited to +100 dBFS
    EXPECT_LE (meter.getIntegratedLoudness(), 110.0f);
}

// Values above +10 LUFS share the histogram's top bin, which stands for the loudness of its mean:
// a float signal 20 dB over full scale still has an integrated loudness (and no range).
TEST (LoudnessMeter, SignalsAboveTheHistogramStillMeasure)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    test::playTone (48000.0, 1000.0, { { 20.0, 6.0 } }, 4096,
                    [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });

    EXPECT_NEAR (meter.momentaryLufs, 20.0f, 0.01f);
    EXPECT_NEAR (meter.getIntegratedLoudness(), 20.0f, 0.01f);
    EXPECT_NEAR (meter.getLoudnessRange(), 0.0f, 1.0e-4f);
}

// The filters settle to exact zeros in silence instead of decaying into denormal numbers (which
// are very slow to compute) and staying there.
TEST (LoudnessMeter, FiltersComeToRestInSilence)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    test::playNoise (48000.0, { { -10.0, 1.0 }, { silenceDb, 20.0 } }, 4096, 7,
                     [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });

    EXPECT_TRUE (meter.filtersAtRest());
}

TEST (LoudnessMeter, ImpossibleRatesAreTakenAs48kHz)
{
    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (rate);
        LoudnessMeter meter;
        meter.prepare (rate);
        test::playTone (48000.0, 997.0, { { 0.0, 1.0 } }, 4800,
                        [&] (const float* l, const float* r, int n) { meter.process (l, r, n); });
        EXPECT_NEAR (meter.momentaryLufs, 0.0f, 0.01f);
        EXPECT_EQ (meter.momentaryValues.size(), 1u);   // each call of 4800 samples ends one sub-block
    }
}
