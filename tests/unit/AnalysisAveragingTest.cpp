#include "support/EngineDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using tn::test::EngineDriver;
using tn::test::Scene;

namespace
{
    /** Point 181 of the grid, about 1007 Hz; the test tones sit on it. */
    constexpr size_t tonePoint = 181;

    double toneAt (size_t point) { return 20.0 * std::pow (1000.0, (double) point / 319.0); }

    double dbToPower (double db) { return std::pow (10.0, db / 10.0); }
    double powerToDb (double p) { return 10.0 * std::log10 (p); }
}

TEST (AnalysisAveraging, SpeedSetsTheAveragingOfNewFrames)
{
    const double hopSeconds = 2400.0 / 48000.0;

    for (int speed = 0; speed < 4; ++speed)
    {
        EngineDriver d;
        d.engine.speedIndex = 1;

        // A minute's worth of frames at Medium, all of the same tone.
        d.feedPureFrame (Scene::tone (0.5f, 0.0f, toneAt (tonePoint)));
        d.feedHops (Scene::tone (0.5f, 0.0f, toneAt (tonePoint)), 3);
        const auto before = (double) d.snapshot().mixDb[tonePoint];

        // Then the tone drops by 10 dB and the speed changes.
        d.engine.speedIndex = speed;
        const auto quieter = Scene::tone (0.5f * std::pow (10.0f, -0.5f), 0.0f, toneAt (tonePoint));
        d.feedPureFrame (quieter);
        const auto first = (double) d.snapshot().mixDb[tonePoint];
        d.feedHops (quieter, 1);
        const auto second = (double) d.snapshot().mixDb[tonePoint];

        const auto a = dbToPower (before);
        const auto b = a / 10.0;
        double expectFirst, expectSecond;

        if (speed == 3)
        {
            // Long term continues from the current average as if it were one frame: 1/2, 1/3, ...
            expectFirst = (a + b) / 2.0;
            expectSecond = (a + 2.0 * b) / 3.0;
        }
        else
        {
            const auto c = 1.0 - std::exp (-hopSeconds / tn::AnalysisEngine::speedSeconds[(size_t) speed]);
            expectFirst = a + (b - a) * c;
            expectSecond = expectFirst + (b - expectFirst) * c;
        }

        EXPECT_NEAR (first, powerToDb (expectFirst), 0.01) << "speed " << speed;
        EXPECT_NEAR (second, powerToDb (expectSecond), 0.01) << "speed " << speed;
    }
}

TEST (AnalysisAveraging, HoldFreezesCurvesAndStereoButNotLoudness)
{
    EngineDriver d;
    d.feedSeconds (Scene::tone (0.5f, 0.5f), 1.0);
    const auto live = d.publishNow();
    ASSERT_TRUE (live.hasMix);
    ASSERT_TRUE (live.mixStereoAverage.valid);

    d.engine.holdOn = true;
    d.feedSeconds (Scene::tone (0.05f, 0.2f, 3000.0), 1.0);
    const auto held = d.publishNow();

    EXPECT_TRUE (held.holdOn);
    EXPECT_EQ (held.status, "");
    EXPECT_EQ (held.mixDb, live.mixDb);
    EXPECT_EQ (held.referenceDb, live.referenceDb);
    EXPECT_EQ (held.differenceDb, live.differenceDb);
    EXPECT_EQ (held.mixStereoAverage.correlation, live.mixStereoAverage.correlation);
    EXPECT_EQ (held.referenceStereoNow.sideShare, live.referenceStereoNow.sideShare);
    EXPECT_GT (held.serial, live.serial);
    EXPECT_LT (held.mixReading.momentary, live.mixReading.momentary - 15.0f) << "loudness goes on";
    EXPECT_LT (held.mixReading.samplePeakDb, -20.0f);

    juce::int64 total = 0;
    std::vector<float> left (16384), right (16384);
    d.engine.mixScope.read (left.data(), right.data(), 16384, total);
    const auto pairsWhileHeld = total;
    d.feedHops (Scene::tone (0.05f, 0.2f), 2);
    d.engine.mixScope.read (left.data(), right.data(), 16384, total);
    EXPECT_EQ (total, pairsWhileHeld) << "the scope is frozen too";

    d.engine.holdOn = false;
    d.feedHops (Scene::tone (0.05f, 0.2f, 3000.0), 1);
    EXPECT_NE (d.snapshot().mixDb, live.mixDb);
}

TEST (AnalysisAveraging, MatchToggleRestartsOnlyTheMixCurves)
{
    EngineDriver d;

    // The output carries the mix 6 dB up; mix and reference are equally loud.
    auto scene = Scene::tone (0.25f, 0.25f, toneAt (tonePoint));
    scene.channels[4][0].amplitude = 0.5f;
    scene.channels[5][0].amplitude = 0.5f;
    d.feedSeconds (scene, 1.0);
    const auto off = d.publishNow();
    ASSERT_TRUE (off.hasMix);

    d.engine.matchOn = true;
    const auto toggled = d.publishNow();
    EXPECT_TRUE (toggled.matchOn);
    EXPECT_FALSE (toggled.hasMix);
    EXPECT_TRUE (toggled.hasReference);
    EXPECT_EQ (toggled.referenceDb, off.referenceDb);

    // With match on the mix curves show the output, which already carries the gain.
    d.feedPureFrame (scene);
    const auto on = d.snapshot();
    EngineDriver plain;
    plain.feedPureFrame (Scene::tone (0.5f, 0.0f, toneAt (tonePoint)));
    EXPECT_TRUE (on.hasMix);
    EXPECT_NEAR (on.mixDb[tonePoint], plain.snapshot().mixDb[tonePoint], 0.05f);
}

TEST (AnalysisAveraging, MatchGainIsTheLoudnessDifferenceWithinLimits)
{
    struct Case
    {
        float reference, mix, expectedDb;
    };

    const auto dB = [] (float db) { return std::pow (10.0f, db / 20.0f); };

    const Case cases[] = {
        { 1.0f, 0.5f, 6.02f },
        { 0.5f, 1.0f, -6.02f },
        { 0.25f, dB (-24.0f), 11.96f },
        { 1.0f, dB (-30.0f), 24.0f },
        { dB (-30.0f), 1.0f, -24.0f },
        { 0.0f, 0.5f, 0.0f },
        { 0.5f, 0.0f, 0.0f },
        { dB (-70.0f), 0.5f, 0.0f },
        { 0.5f, dB (-70.0f), 0.0f },
    };

    for (const auto& c : cases)
    {
        EngineDriver d;
        const auto scene = Scene::tone (c.mix, c.reference, toneAt (tonePoint));

        // Loudness first (curves held), then one frame, so the frame sees the final offset.
        d.engine.holdOn = true;
        d.feedSeconds (scene, 1.0);
        d.engine.holdOn = false;
        d.feedHops (scene, 1);
        const auto s = d.snapshot();
        const auto where = ::testing::Message() << "reference " << c.reference << ", mix " << c.mix;

        EXPECT_NEAR (s.matchGainDb, c.expectedDb, 0.02f) << where;
        EXPECT_EQ (d.engine.matchGainDb.load(), s.matchGainDb) << where;

        // With match off the mix curves are shown at the reference's loudness, so equal tones
        // leave no difference where the offset is within its limits.
        if (c.reference > 0.001f && c.mix > 0.001f && std::abs (c.expectedDb) < 24.0f)
        {
            EXPECT_NEAR (s.differenceDb[tonePoint], 0.0f, 0.05f) << where;
        }
    }
}

TEST (AnalysisAveraging, AutoGainAddsWhatTheOutputLostAndNeverGoesNegative)
{
    const auto scene = Scene::tone (0.5f, 1.0f);

    // The output comes back as the dry mix, as if the audio path had clipped the whole gain away.
    EngineDriver clipped;
    clipped.engine.matchOn = true;
    clipped.feedSeconds (scene, 1.0);
    auto last = clipped.engine.matchGainDb.load();
    ASSERT_GT (last, 6.02f);

    for (int i = 0; i < 40; ++i)
    {
        clipped.feed (scene, 4800, 4800);
        const auto now = clipped.engine.matchGainDb.load();
        EXPECT_GE (now, last - 0.001f) << i;
        EXPECT_LE (now - last, 0.3f + 0.001f) << "one sub-block moves it 3 % of at most 10 dB, step " << i;
        EXPECT_LE (now, 24.0f);
        last = now;
    }

    EXPECT_GT (last, 10.0f);

    // Switching match off drops the correction from the published gain.
    clipped.engine.matchOn = false;
    clipped.feed (scene, 4800, 4800);
    EXPECT_NEAR (clipped.engine.matchGainDb.load(), 6.02f, 0.02f);

    // An output louder than asked for would pull the term below 0; it stays at 0.
    auto loud = Scene::tone (0.5f, 1.0f);
    loud.channels[4][0].amplitude = 1.0f;
    loud.channels[5][0].amplitude = 1.0f;
    EngineDriver generous;
    generous.engine.matchOn = true;
    generous.feedSeconds (loud, 2.0);
    EXPECT_NEAR (generous.engine.matchGainDb.load(), 6.02f, 0.02f);
}

TEST (AnalysisAveraging, DifferenceIsLimitedAndHiddenWhereTheReferenceIsQuiet)
{
    struct Point
    {
        size_t index;
        float reference, output;
        float expected;  // -999 where hidden
    };

    const auto dB = [] (float db) { return std::pow (10.0f, db / 20.0f); };

    const Point points[] = {
        { 100, 0.5f, 0.5f * dB (-30.0f), 24.0f },
        { 181, 0.01f, 0.01f * dB (30.0f), -24.0f },
        { 250, 0.1f, 0.05f, 6.02f },
        { 300, 0.5f * dB (-70.0f), 0.5f * dB (-70.0f), -999.0f },
    };

    // Match on: the mix curves come from the output, shown as they are.
    tn::test::Scene scene;

    for (const auto& p : points)
    {
        for (int ch : { 2, 3 })
            scene.channels[(size_t) ch].push_back ({ toneAt (p.index), p.reference });

        for (int ch : { 0, 1, 4, 5 })
            scene.channels[(size_t) ch].push_back ({ toneAt (p.index), p.output });
    }

    // One frame of the steady tones only: the onset of the tones in the first frames would
    // spread energy over the whole spectrum.
    EngineDriver d;
    d.engine.matchOn = true;
    d.engine.holdOn = true;
    d.feedSeconds (scene, 1.0);
    d.engine.holdOn = false;
    d.feedHops (scene, 1);
    const auto s = d.snapshot();
    ASSERT_TRUE (s.hasDifference);

    for (const auto& p : points)
    {
        if (p.expected == -999.0f)
            EXPECT_EQ (s.differenceDb[p.index], -999.0f) << p.index;
        else
            EXPECT_NEAR (s.differenceDb[p.index], p.expected, 0.05f) << p.index;
    }

    // Far from every tone the reference holds only leakage, far below its loudest point.
    EXPECT_EQ (s.differenceDb[20], -999.0f);
    EXPECT_EQ (s.differenceDb[319], -999.0f);
    EXPECT_GT (s.referenceDb[300], -300.0f) << "the curves themselves are still filled";

    for (const auto x : s.differenceDb)
        EXPECT_TRUE (x == -999.0f || (x >= -24.0f && x <= 24.0f)) << x;
}

TEST (AnalysisAveraging, TimeConstantsHoldForEveryBlockSize)
{
    // The tone drops by 20 dB at a block boundary; the mix average must then have covered 1 - 1/e
    // of the way at the stated time constant, whatever the block size (frames fall on block ends,
    // so their spacing follows the blocks). Time counts from the moment the drop reaches the
    // middle of the 8192-sample analysis window; the first frame found past 1 - 1/e may come up
    // to one frame spacing after the true crossing.
    struct Case
    {
        double rate;
        int block;
    };

    const Case cases[] = { { 44100.0, 64 }, { 44100.0, 441 }, { 44100.0, 512 }, { 44100.0, 4096 },
                           { 48000.0, 64 }, { 48000.0, 441 }, { 48000.0, 512 }, { 48000.0, 4096 } };

    const auto loud = Scene::tone (0.5f, 0.0f, toneAt (tonePoint));
    const auto quiet = Scene::tone (0.05f, 0.0f, toneAt (tonePoint));

    for (const auto& c : cases)
    {
        for (int speed = 0; speed < 3; ++speed)
        {
            const auto where = ::testing::Message() << c.rate << " Hz, blocks of " << c.block << ", speed " << speed;
            EngineDriver d;
            d.engine.prepare (c.rate);
            d.engine.speedIndex = speed;

            // A clean start: the rings fill with the loud tone while held, then the first frame
            // copies it.
            d.engine.holdOn = true;
            d.feed (loud, 3 * tn::SpectrumAnalyser::frameSize, c.block);
            d.engine.holdOn = false;
            const auto startSerial = d.snapshot().serial;

            while (d.snapshot().serial == startSerial)
                d.feed (loud, c.block, c.block);

            const auto high = dbToPower (d.snapshot().mixDb[tonePoint]);
            const auto low = high / 100.0;

            const auto hop = d.engine.getHopSize();
            const auto frameSpacing = (hop + c.block - 1) / c.block * c.block;
            const auto seconds = (double) tn::AnalysisEngine::speedSeconds[(size_t) speed];
            const auto limit = (int) ((3.0 * seconds + 1.0) * c.rate);

            int fed = 0;
            int crossedAt = -1;
            auto serial = d.snapshot().serial;

            while (fed < limit && crossedAt < 0)
            {
                d.feed (quiet, c.block, c.block);
                fed += c.block;
                const auto s = d.snapshot();

                if (s.serial == serial)
                    continue;

                serial = s.serial;
                const auto remaining = (dbToPower (s.mixDb[tonePoint]) - low) / (high - low);

                if (remaining <= std::exp (-1.0))
                    crossedAt = fed;
            }

            EXPECT_GT (crossedAt, 0) << where;

            if (crossedAt < 0)
                continue;

            const auto seconds63 = (crossedAt - tn::SpectrumAnalyser::frameSize / 2) / c.rate;
            EXPECT_NEAR (seconds63, seconds, frameSpacing / c.rate) << where;
        }
    }
}
