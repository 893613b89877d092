// Stereo meter readings, its averaging and the scope history ring.

#include "engine/analysis/ScopeHistory.h"
#include "engine/meters/StereoMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

using namespace tn;

namespace
{
    /** Feeds whole windows of a 997 Hz sine with the given channel gains. */
    void feed (StereoMeter& meter, float leftGain, float rightGain, int windows, float level = 0.5f)
    {
        // Every window is fed whole, so each call closes exactly `windows` windows. The phase uses
        // 48000 Hz whatever rate the meter was prepared with.
        const int n = meter.windowSamples * windows;
        std::vector<float> left ((size_t) n), right ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            const auto s = level * (float) std::sin (2.0 * 3.14159265358979 * 997.0 * i / 48000.0);
            left[(size_t) i] = leftGain * s;
            right[(size_t) i] = rightGain * s;
        }

        // A gain of 1 passes the samples through unchanged.
        meter.process (left.data(), right.data(), n, 1.0f);
    }
}

TEST (StereoMeter, ReadingsTable)
{
    struct Case
    {
        const char* name;
        float leftGain, rightGain;
        bool valid;
        // These are the expected readings: correlation, side-to-mid power in dB, side share of mid
        // plus side, balance from -1 to 1, and balance in dB.
        float correlation, sideToMidDb, sideShare, balance, balanceDb;
    };

    // Worked row "right at half": L = 0.5s and R = s give mid 0.75s and side -0.25s. Side to mid
    // is 0.0625/0.5625 = 1/9, or -9.54 dB; side share is 0.0625/0.625 = 0.1; balance is
    // (1-0.5)/1.5 = 1/3; balance in dB is 10·log10(1/0.25) = 6.02. The table expects -60 and 30 dB
    // at the side-to-mid extremes and -66 dB for one silent channel.
    const Case cases[] = {
        { "identical", 1.0f, 1.0f, true, 1.0f, -60.0f, 0.0f, 0.0f, 0.0f },
        { "opposite", 1.0f, -1.0f, true, -1.0f, 30.0f, 1.0f, 0.0f, 0.0f },
        { "left only", 1.0f, 0.0f, true, 0.0f, 0.0f, 0.5f, -1.0f, -66.0f },
        { "right at half", 0.5f, 1.0f, true, 1.0f, -9.54f, 0.1f, 1.0f / 3.0f, 6.02f },
        { "silent", 0.0f, 0.0f, false, 0.0f, -60.0f, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StereoMeter meter;
        meter.prepare (48000.0);
        feed (meter, c.leftGain, c.rightGain, 20);

        const auto now = computeStereoReading (meter.currentLL, meter.currentRR, meter.currentLR);
        const auto average = computeStereoReading (meter.averageLL, meter.averageRR, meter.averageLR);

        // After 20 identical windows the smoothed current means and the averages must give the
        // same reading.
        for (const auto& r : { now, average })
        {
            EXPECT_EQ (r.valid, c.valid);
            EXPECT_NEAR (r.correlation, c.correlation, 1.0e-4f);
            EXPECT_NEAR (r.sideToMidDb, c.sideToMidDb, 0.01f);
            EXPECT_NEAR (r.sideShare, c.sideShare, 1.0e-4f);
            EXPECT_NEAR (r.balance, c.balance, 1.0e-4f);
            EXPECT_NEAR (r.getBalanceDb(), c.balanceDb, 0.05f);
        }

        // Silent windows never count towards currentCount; they go to silentWindows instead.
        EXPECT_EQ (meter.currentCount, c.valid ? 20 : 0);
        EXPECT_EQ (meter.silentWindows, c.valid ? 0 : 20);
    }
}

TEST (StereoMeter, SilentWindowsNeitherEnterNorMoveTheMeans)
{
    StereoMeter meter;
    meter.prepare (48000.0);
    feed (meter, 1.0f, 0.5f, 5);
    // These values are kept so the check below can demand exact equality, not just closeness.
    const double ll = meter.averageLL, cl = meter.currentLL;

    feed (meter, 0.0f, 0.0f, 12);
    EXPECT_EQ (meter.silentWindows, 12);
    // The 12 silent windows leave the count at the 5 loud windows fed before them.
    EXPECT_EQ (meter.averageCount, 5);
    EXPECT_EQ (meter.averageLL, ll);
    EXPECT_EQ (meter.currentLL, cl);

    feed (meter, 1.0f, 0.5f, 1);
    // A single loud window clears the silent run.
    EXPECT_EQ (meter.silentWindows, 0);
}

TEST (StereoMeter, CumulativeAverageIsThePlainMean)
{
    StereoMeter meter;
    meter.prepare (48000.0);
    // A negative speed turns the averages into a cumulative mean over every counted window.
    meter.speedSeconds = -1.0f;

    std::mt19937 engine (11);
    std::uniform_real_distribution<float> gain (0.1f, 1.0f);
    std::vector<double> ll, rr, lr;
    const int n = meter.windowSamples;
    std::vector<float> left ((size_t) n), right ((size_t) n);

    for (int w = 0; w < 200; ++w)
    {
        // Gains start at 0.1, so no window is silent. Every third window negates the right
        // channel, so the cross products change sign.
        const float gl = gain (engine), gr = gain (engine) * (w % 3 == 0 ? -1.0f : 1.0f);
        double sLL = 0.0, sRR = 0.0, sLR = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto s = (float) std::sin (0.05 * i + w);
            left[(size_t) i] = gl * s;
            right[(size_t) i] = gr * (float) std::sin (0.07 * i);
            sLL += (double) left[(size_t) i] * left[(size_t) i];
            sRR += (double) right[(size_t) i] * right[(size_t) i];
            sLR += (double) left[(size_t) i] * right[(size_t) i];
        }

        // Each window contributes its own mean of the products; the meter's average must equal the
        // plain mean of these 200 values.
        ll.push_back (sLL / n);
        rr.push_back (sRR / n);
        lr.push_back (sLR / n);
        meter.process (left.data(), right.data(), n, 1.0f);
    }

    const auto mean = [] (const std::vector<double>& v) { return std::accumulate (v.begin(), v.end(), 0.0) / (double) v.size(); };
    EXPECT_EQ (meter.averageCount, 200);
    EXPECT_NEAR (meter.averageLL, mean (ll), 1.0e-9);
    EXPECT_NEAR (meter.averageRR, mean (rr), 1.0e-9);
    EXPECT_NEAR (meter.averageLR, mean (lr), 1.0e-9);
}

TEST (StereoMeter, SmoothingFollowsTheWindowAndSpeed)
{
    StereoMeter meter;
    // Windows are 50 ms, 2400 samples here. A 2 s speed is therefore 40 windows, the time constant
    // in the check below, while the current means use 6 windows (0.3 s).
    meter.prepare (48000.0);   // Medium: 2 s
    feed (meter, 1.0f, 1.0f, 1, 0.5f);
    const double first = meter.currentLL;
    feed (meter, 1.0f, 1.0f, 1, 1.0f);
    // Doubling the level quadruples the power, so the second window pulls every mean towards four
    // times the first reading.
    const double target = first * 4.0;

    // The current means move 1 - exp(-1/6) of the way per window, the averages 1 - exp(-1/40).
    EXPECT_NEAR ((meter.currentLL - first) / (target - first), 1.0 - std::exp (-1.0 / 6.0), 1.0e-3);
    EXPECT_NEAR ((meter.averageLL - first) / (target - first), 1.0 - std::exp (-1.0 / 40.0), 1.0e-3);
}

TEST (StereoMeter, NullChannelsAndBadInput)
{
    StereoMeter meter;
    meter.prepare (48000.0);
    std::vector<float> x ((size_t) meter.windowSamples * 4);

    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.3f * (float) std::sin (0.1 * (double) i);

    // The right channel copies the left, so the correlation is exactly 1.
    meter.process (x.data(), nullptr, (int) x.size(), 1.0f);   // the right channel takes the left
    EXPECT_NEAR (computeStereoReading (meter.currentLL, meter.currentRR, meter.currentLR).correlation, 1.0f, 1.0e-5f);

    meter.reset();
    meter.process (nullptr, nullptr, (int) x.size(), 1.0f);
    // With both channels null, all four windows count as silent.
    EXPECT_EQ (meter.silentWindows, 4);

    meter.reset();
    x[5] = std::numeric_limits<float>::quiet_NaN();
    x[9] = std::numeric_limits<float>::infinity();
    meter.process (x.data(), x.data(), (int) x.size(), 1.0f);
    meter.process (x.data(), x.data(), (int) x.size(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (meter.currentLL));
    EXPECT_TRUE (std::isfinite (meter.averageLR));
    // The NaN and infinite samples in the first call still leave finite means. All four of its
    // windows counted, and the NaN gain added none.
    EXPECT_EQ (meter.averageCount, 4);   // the NaN gain made the second call silent
}

TEST (StereoMeter, ImpossibleRateAndSpeedAreSafe)
{
    StereoMeter meter;
    meter.prepare (std::numeric_limits<double>::quiet_NaN());
    // A NaN rate falls back to the 48000 Hz window of 2400 samples.
    EXPECT_EQ (meter.windowSamples, 2400);

    for (float speed : { 0.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        meter.reset();
        meter.speedSeconds = speed;
        feed (meter, 1.0f, 0.5f, 1, 0.5f);
        feed (meter, 1.0f, 0.5f, 1, 1.0f);
        // A zero or NaN speed leaves no smoothing. A sine of level 1 has power 0.5, so the average
        // jumps straight to that window's value.
        EXPECT_NEAR (meter.averageLL, 0.5, 0.01);   // follows the last window at once
    }
}

TEST (StereoMeter, ResetKeepsWindowAndSpeed)
{
    StereoMeter meter;
    meter.prepare (44100.0);
    meter.speedSeconds = 6.0f;
    feed (meter, 1.0f, 0.2f, 3);
    meter.reset();

    // 44100 / 20 = 2205: reset keeps the window length and the speed and clears only the counts
    // and means.
    EXPECT_EQ (meter.windowSamples, 2205);
    EXPECT_EQ (meter.speedSeconds, 6.0f);
    EXPECT_EQ (meter.currentCount, 0);
    EXPECT_EQ (meter.averageCount, 0);
    EXPECT_EQ (meter.averageLL, 0.0);
    // All-zero means give a reading marked invalid.
    EXPECT_FALSE (computeStereoReading (meter.averageLL, meter.averageRR, meter.averageLR).valid);
}

TEST (ScopeHistory, ReadReturnsTheNewestPairsInOrder)
{
    ScopeHistory history;
    std::vector<float> left (20000), right (20000);
    // It starts at -1 so the check below shows that read writes 0 on an empty ring.
    juce::int64 total = -1;

    EXPECT_EQ (history.read (left.data(), right.data(), 20000, total), 0);
    // total counts every pair ever pushed, not just the pairs still held.
    EXPECT_EQ (total, 0);

    // Pairs numbered from 1; the right channel carries the negated number.
    const auto pushNumbered = [&history] (int from, int count)
    {
        std::vector<float> l ((size_t) count), r ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            l[(size_t) i] = (float) (from + i);
            r[(size_t) i] = -(float) (from + i);
        }

        int counter = 0;
        // A decimation of 1 stores every pair; counter is local, so nothing carries between these
        // calls.
        history.push (l.data(), r.data(), count, 1.0f, 1, counter);
    };

    pushNumbered (1, 5000);
    EXPECT_EQ (history.read (left.data(), right.data(), 20000, total), 5000);
    EXPECT_EQ (total, 5000);
    EXPECT_EQ (left[0], 1.0f);
    EXPECT_EQ (left[4999], 5000.0f);
    EXPECT_EQ (right[4999], -5000.0f);

    // 100000 pairs are pushed in total, in blocks of 4000 and a last block of 3000, well past
    // capacity.
    for (int from = 5001; from <= 100000; from += 4000)
        pushNumbered (from, std::min (4000, 100001 - from));

    // Only the newest capacity pairs remain, and they come back oldest first.
    EXPECT_EQ (history.read (left.data(), right.data(), 20000, total), ScopeHistory::capacity);
    EXPECT_EQ (total, 100000);

    for (int i = 0; i < ScopeHistory::capacity; ++i)
    {
        ASSERT_EQ (left[(size_t) i], (float) (100000 - ScopeHistory::capacity + 1 + i)) << i;
        ASSERT_EQ (right[(size_t) i], -left[(size_t) i]) << i;
    }

    // A shorter request returns the newest pairs, 99991 to 100000, still in order.
    EXPECT_EQ (history.read (left.data(), right.data(), 10, total), 10);
    EXPECT_EQ (left[0], 99991.0f);
    EXPECT_EQ (left[9], 100000.0f);
    // A negative count reads nothing.
    EXPECT_EQ (history.read (left.data(), right.data(), -5, total), 0);

    history.clear();
    EXPECT_EQ (history.read (left.data(), right.data(), 20000, total), 0);
    // clear also resets the running total.
    EXPECT_EQ (total, 0);
}

TEST (ScopeHistory, DecimationCarriesAcrossBlocks)
{
    ScopeHistory history;
    std::vector<float> block (4096);
    std::iota (block.begin(), block.end(), 0.0f);
    int counter = 0;
    juce::int64 total = 0;
    std::vector<float> left (16384), right (16384);

    // With decimation 3 and counter 0, the stored indices are 2, 5, …, 4094: 1365 samples, each
    // doubled (index 2 gives 4). Samples 4095 is left counted, so counter ends at 1.
    history.push (block.data(), nullptr, 4096, 2.0f, 3, counter);   // the right channel takes the left
    EXPECT_EQ (history.read (left.data(), right.data(), 16384, total), 1365);
    EXPECT_EQ (counter, 1);
    EXPECT_EQ (left[0], 4.0f);    // every third sample, times the gain
    EXPECT_EQ (right[0], 4.0f);
    EXPECT_EQ (left[1], 10.0f);

    history.push (block.data(), block.data(), 4096, 1.0f, 3, counter);
    history.push (block.data(), block.data(), 4096, 1.0f, 3, counter);
    // The counter carries over: the second block stores indices 1, 4, …, 4093 (1365), and the
    // third stores 0, 3, …, 4095 (1366).
    EXPECT_EQ (history.read (left.data(), right.data(), 16384, total), 1365 + 1365 + 1366);

    block[1] = std::numeric_limits<float>::quiet_NaN();
    counter = 0;
    // With decimation 2 and three samples, only index 1, the NaN, is stored.
    history.push (block.data(), nullptr, 3, 1.0f, 2, counter);   // stores sample 1 only
    history.read (left.data(), right.data(), 1, total);
    // The NaN sample is read back as 0.
    EXPECT_EQ (left[0], 0.0f);
}
