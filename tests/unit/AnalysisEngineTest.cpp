/*
 * Tests tn::AnalysisEngine through EngineDriver: when it publishes snapshots and with what serial,
 * the status text of each input state, the bounded ring of pending audio and its drop count,
 * chunked draining, rate fallback in prepare, reset requests, non-finite samples and denormal
 * flushing. Audio enters through pushAudio, which takes six channel pointers and a frame count,
 * and is analysed only when processPending drains it. snapshot and publishNow read what the engine
 * last published. The driver's now field sets the millisecond time that the heartbeat measures
 * against.
 */
#include "support/EngineDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tn::test::EngineDriver;
using tn::test::Scene;

namespace
{
    // Builds an installed reference-file analysis; with valid false, the integrated loudness is
    // the -999 marker. Each band of the three curves holds powerDb converted as 10^(dB/10), so -30
    // dB gives 0.001.
    tn::CurveData fileAnalysis (bool valid, float powerDb = -30.0f)
    {
        tn::CurveData c;
        c.valid = valid;
        c.name = "reference";
        c.sampleRate = 44100.0;
        c.integrated = valid ? -14.0f : -999.0f;
        c.range = 6.5f;
        c.truePeakDb = -0.8f;
        c.curve12.fill (std::pow (10.0f, powerDb / 10.0f));
        c.curve6 = c.curve12;
        c.curve24 = c.curve12;
        c.stereo.valid = true;
        c.stereo.correlation = 0.42f;
        return c;
    }

    // True only if no NaN or infinity reached any point of the published curve.
    bool allFinite (const tn::AnalysisSnapshot::Curve& curve)
    {
        return std::all_of (curve.begin(), curve.end(), [] (float x) { return std::isfinite (x); });
    }
}

TEST (AnalysisEngine, FirstPublicationHasSerialOneAndNothingMeasured)
{
    EngineDriver d;
    // The serial counts publications; there are none before the first drain.
    EXPECT_EQ (d.engine.getSerial(), 0);
    // The first drain publishes even though nothing has been pushed.
    d.engine.processPending();

    const auto s = d.snapshot();
    EXPECT_EQ (s.serial, 1);
    EXPECT_EQ (d.engine.getSerial(), 1);
    EXPECT_FALSE (s.hasMix);
    EXPECT_FALSE (s.hasReference);
    EXPECT_FALSE (s.hasDifference);
    // -999 marks an unmeasured loudness or peak, -1 an unmeasured range, and a focus region of -1
    // means none.
    EXPECT_EQ (s.mixReading.integrated, -999.0f);
    EXPECT_EQ (s.mixReading.momentary, -999.0f);
    EXPECT_EQ (s.mixReading.samplePeakDb, -999.0f);
    EXPECT_EQ (s.referenceReading.range, -1.0f);
    EXPECT_EQ (s.referenceIntegrated, -999.0f);
    EXPECT_EQ (s.matchGainDb, 0.0f);
    EXPECT_FALSE (s.mixStereoNow.valid);
    EXPECT_EQ (s.focusRegion, -1);
    EXPECT_EQ (s.status, tn::StatusText::noReferenceSidechain);
    // The frequency grid exists from the first snapshot: 20 Hz at point 0 and 20 kHz at point 319.
    EXPECT_FLOAT_EQ (s.frequencyHz[0], 20.0f);
    EXPECT_NEAR (s.frequencyHz[319], 20000.0f, 0.01f);
}

TEST (AnalysisEngine, PublishesOnNewFramesForcedUpdatesAndHeartbeat)
{
    EngineDriver d;
    auto& e = d.engine;
    const auto silence = Scene::tone (0.0f, 0.0f);

    e.processPending();
    ASSERT_EQ (e.getSerial(), 1);

    // The heartbeat republishes only once more than 250 ms have passed since the last publication.
    d.now += 250;
    e.processPending();
    EXPECT_EQ (e.getSerial(), 1) << "exactly 250 ms is not above the heartbeat";

    d.now += 1;
    e.processPending();
    EXPECT_EQ (e.getSerial(), 2);

    // One sample short of a hop, so no analysis frame completes and nothing is published.
    d.feed (silence, e.getHopSize() - 1, e.getHopSize() - 1);
    EXPECT_EQ (e.getSerial(), 2) << "no frame yet";

    d.feed (silence, 1, 1);
    EXPECT_EQ (e.getSerial(), 3) << "a frame (even a silent one) publishes";

    e.processPending();
    EXPECT_EQ (e.getSerial(), 3);

    // Installing or clearing a reference analysis makes the next drain publish, once.
    e.setReferenceAnalysis (fileAnalysis (true));
    e.processPending();
    EXPECT_EQ (e.getSerial(), 4) << "installing an analysis forces a publish";
    e.processPending();
    EXPECT_EQ (e.getSerial(), 4);

    e.clearReferenceAnalysis();
    e.processPending();
    EXPECT_EQ (e.getSerial(), 5);

    // The millisecond counter wraps; the heartbeat measures the unsigned difference.
    d.now = 0xffffff00u;
    // From 251 to 0xffffff00 is far more than 250 ms, so this drain publishes.
    e.processPending();
    EXPECT_EQ (e.getSerial(), 6);
    // In unsigned 32-bit arithmetic, 0x10 - 0xffffff00 is 0x110, which is 272 ms; that is above
    // the heartbeat even though the raw value went down.
    d.now = 0x10u;
    e.processPending();
    EXPECT_EQ (e.getSerial(), 7);
    // 0x10 + 250 is exactly 250 ms later, which is not above the heartbeat.
    d.now += 250;
    e.processPending();
    EXPECT_EQ (e.getSerial(), 7);

    EXPECT_EQ (d.snapshot().serial, e.getSerial());
}

TEST (AnalysisEngine, StatusTextOfEveryState)
{
    struct Case
    {
        const char* name;
        bool hold, file, analysisValid, referencePlays, mixPlays, link;
        const char* expected;
    };

    // Hold empties the status in every state. With a file, the drop-reference prompt stays until
    // the analysis is valid, and after that a silent mix asks for the mix to be played. With no
    // file and no playing reference, linkCapable chooses between the two no-reference messages.
    const Case cases[] = {
        { "hold", true, false, false, false, false, false, "" },
        { "hold with a file", true, true, false, false, true, false, "" },
        { "file still loading", false, true, false, false, true, false, tn::StatusText::dropReference },
        { "file, mix silent", false, true, true, false, false, false, tn::StatusText::playMix },
        { "file, mix plays", false, true, true, false, true, false, "" },
        { "live reference, mix silent", false, false, false, true, false, false, tn::StatusText::playMix },
        { "live reference, mix plays", false, false, false, true, true, false, "" },
        { "no reference, send link", false, false, false, false, true, true, tn::StatusText::noReferenceSend },
        { "no reference, side-chain", false, false, false, false, true, false, tn::StatusText::noReferenceSidechain },
    };

    for (const auto& c : cases)
    {
        EngineDriver d;
        d.engine.holdOn = c.hold;
        d.engine.linkCapable = c.link;
        d.engine.referenceIsFile = c.file;

        // Only the file cases install an analysis; an invalid one is what the loading case uses.
        if (c.file)
            d.engine.setReferenceAnalysis (fileAnalysis (c.analysisValid));

        // Half a second of tone on the mix and reference inputs, where amplitude 0 means silence.
        d.feedSeconds (Scene::tone (c.mixPlays ? 0.5f : 0.0f, c.referencePlays ? 0.5f : 0.0f), 0.5);
        const auto s = d.publishNow();
        EXPECT_EQ (s.status, juce::String (c.expected)) << c.name;
        EXPECT_EQ (s.holdOn, c.hold) << c.name;
        EXPECT_EQ (s.referenceIsFile, c.file) << c.name;
    }
}

TEST (AnalysisEngine, RingStoresWhatFitsAndCountsTheRest)
{
    EngineDriver d;
    auto& e = d.engine;
    std::vector<float> block (10000, 0.25f);

    // The mix and output pairs are fed, and the reference pair is left null.
    e.pushAudio (block.data(), block.data(), nullptr, nullptr, block.data(), block.data(), 10000);
    EXPECT_EQ (e.getNumPending(), 10000);
    EXPECT_EQ (e.getDroppedFrames(), 0u);

    // Fill to the ring's 131071 usable frames, then one more block finds no room at all.
    while (e.getNumPending() + 10000 <= tn::AnalysisEngine::ringCapacity - 1)
        e.pushAudio (block.data(), block.data(), nullptr, nullptr, block.data(), block.data(), 10000);

    // The loop stops at 130000 pending frames, because another block would pass 131071. That
    // leaves room = 1071, so the next block stores 1071 frames and counts 8929 as dropped: the
    // ring keeps the part of a block that fits.
    const auto room = tn::AnalysisEngine::ringCapacity - 1 - e.getNumPending();
    e.pushAudio (block.data(), block.data(), nullptr, nullptr, block.data(), block.data(), 10000);
    EXPECT_EQ (e.getNumPending(), tn::AnalysisEngine::ringCapacity - 1);
    EXPECT_EQ (e.getDroppedFrames(), (std::uint64_t) (10000 - room));

    // With the ring full, the whole block is dropped and the count grows by 10000.
    e.pushAudio (block.data(), block.data(), nullptr, nullptr, block.data(), block.data(), 10000);
    EXPECT_EQ (e.getDroppedFrames(), (std::uint64_t) (20000 - room));

    // A negative frame count with null pointers is ignored: nothing is stored and nothing is
    // counted.
    e.pushAudio (nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -5);
    EXPECT_EQ (e.getDroppedFrames(), (std::uint64_t) (20000 - room));
}

TEST (AnalysisEngine, DrainWorksInChunksAndStopsWhenAsked)
{
    EngineDriver d;
    auto& e = d.engine;
    std::vector<float> block (4000, 0.1f);

    // All six channels are fed; 4000 does not divide 131071, so the last push stores only part of
    // its block.
    while (e.getNumPending() < tn::AnalysisEngine::ringCapacity - 1)
        e.pushAudio (block.data(), block.data(), block.data(), block.data(), block.data(), block.data(), 4000);

    const auto full = e.getNumPending();
    ASSERT_EQ (full, 131071);

    int asked = 0;
    // The callback is asked before each chunk while frames remain. Calls 1 to 3 return false and a
    // chunk runs after each; call 4 returns true, so three chunks are consumed.
    e.processPending ([&] { return ++asked > 3; });
    EXPECT_EQ (asked, 4);
    EXPECT_EQ (e.getNumPending(), full - 3 * tn::AnalysisEngine::chunkFrames);
    EXPECT_EQ (e.getSerial(), 1) << "a step that was told to stop still finishes and publishes";

    asked = 0;
    e.processPending ([&] { ++asked; return false; });
    EXPECT_EQ (e.getNumPending(), 0);
    // Without a stop, the rest takes ceil(remaining / chunkFrames) chunks with one query each, the
    // last chunk possibly partial; no query is made once the ring is empty.
    EXPECT_EQ (asked, (full - 3 * tn::AnalysisEngine::chunkFrames + tn::AnalysisEngine::chunkFrames - 1)
                          / tn::AnalysisEngine::chunkFrames);
}

TEST (AnalysisEngine, PrepareFallsBackFromUnusableRates)
{
    struct Case
    {
        double rate, expectedRate;
        int expectedHop;
    };

    // Usable rates keep a hop of rate / 20 (44100 gives 2205), and 1000.5 Hz gets 256 rather than
    // 50. A rate of exactly 1000, zero, a negative, NaN, infinity or 1e12 falls back to 48000 Hz
    // with a hop of 2400.
    const Case cases[] = {
        { 44100.0, 44100.0, 2205 },
        { 48000.0, 48000.0, 2400 },
        { 96000.0, 96000.0, 4800 },
        { 1000.5, 1000.5, 256 },
        { 1000.0, 48000.0, 2400 },
        { 0.0, 48000.0, 2400 },
        { -44100.0, 48000.0, 2400 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0, 2400 },
        { std::numeric_limits<double>::infinity(), 48000.0, 2400 },
        { 1.0e12, 48000.0, 2400 },
    };

    for (const auto& c : cases)
    {
        EngineDriver d;
        d.engine.prepare (c.rate);
        EXPECT_EQ (d.engine.getSampleRate(), c.expectedRate) << c.rate;
        EXPECT_EQ (d.engine.getHopSize(), c.expectedHop) << c.rate;

        // Whatever the rate, a second of a tone measures sensibly.
        d.feedSeconds (Scene::tone (0.5f, 0.5f), 1.0);
        const auto s = d.publishNow();
        EXPECT_TRUE (s.hasMix) << c.rate;
        EXPECT_TRUE (allFinite (s.mixDb)) << c.rate;
        EXPECT_TRUE (std::isfinite (s.mixIntegrated)) << c.rate;
    }
}

TEST (AnalysisEngine, PrepareEmptiesTheRingAndKeepsSerialAndReference)
{
    EngineDriver d;
    auto& e = d.engine;
    e.referenceIsFile = true;
    e.setReferenceAnalysis (fileAnalysis (true));
    d.feedSeconds (Scene::tone (0.5f, 0.0f), 0.5);
    const auto serialBefore = e.getSerial();

    std::vector<float> block (5000, 0.5f);
    // Pushed but not drained, so prepare has to discard these pending frames.
    e.pushAudio (block.data(), block.data(), nullptr, nullptr, block.data(), block.data(), 5000);
    e.prepare (44100.0);

    EXPECT_EQ (e.getNumPending(), 0);
    // prepare does not publish, so the serial is unchanged.
    EXPECT_EQ (e.getSerial(), serialBefore);

    const auto s = d.publishNow();
    // The next publication continues the serial rather than starting again from 1.
    EXPECT_EQ (s.serial, serialBefore + 1);
    EXPECT_FALSE (s.hasMix) << "prepare resets the measurements";
    EXPECT_EQ (s.mixIntegrated, -999.0f);
    EXPECT_TRUE (s.hasReference) << "the installed reference analysis stays";
    // -14 is the integrated value fileAnalysis sets for a valid record.
    EXPECT_EQ (s.referenceIntegrated, -14.0f);
}

TEST (AnalysisEngine, ResetRequestClearsTheMeasurements)
{
    EngineDriver d;
    d.feedSeconds (Scene::tone (0.5f, 0.5f), 1.0);
    const auto before = d.publishNow();
    ASSERT_TRUE (before.hasMix);
    ASSERT_TRUE (before.hasReference);
    ASSERT_GT (before.mixIntegrated, -10.0f);

    d.engine.resetRequested = true;
    const auto after = d.publishNow();
    // The drain that performs the reset also clears the request flag.
    EXPECT_FALSE (d.engine.resetRequested.load());
    EXPECT_FALSE (after.hasMix);
    EXPECT_FALSE (after.hasReference);
    EXPECT_EQ (after.mixIntegrated, -999.0f);
    EXPECT_EQ (after.referenceReading.truePeakDb, -999.0f);
    EXPECT_FALSE (after.mixStereoAverage.valid);

    // The next frame starts the averages afresh from the signal then playing, as in a new engine.
    EngineDriver fresh;
    // A fresh engine fed the same quiet tone gives the curve a reset engine must match, so no
    // average from the earlier loud tone may survive the reset.
    fresh.feedPureFrame (Scene::tone (0.05f, 0.05f));
    d.feedPureFrame (Scene::tone (0.05f, 0.05f));
    const auto restarted = d.snapshot();
    EXPECT_TRUE (restarted.hasMix);
    EXPECT_NEAR (restarted.mixDb[181], fresh.snapshot().mixDb[181], 0.05f);
    EXPECT_NEAR (restarted.referenceDb[181], fresh.snapshot().referenceDb[181], 0.05f);
}

TEST (AnalysisEngine, NonFiniteSamplesCountAsSilence)
{
    const auto scene = Scene::tone (0.5f, 0.3f);

    // Runs the same scene with one 1200-frame block of badValue between its two stretches; the run
    // with a block of zeros is the baseline.
    auto run = [&] (float badValue)
    {
        EngineDriver d;
        d.feedSeconds (scene, 0.5);

        // A block of bad values on every channel, as a broken plug-in before this one might send.
        std::vector<float> bad (1200, badValue);
        d.engine.pushAudio (bad.data(), bad.data(), bad.data(), bad.data(), bad.data(), bad.data(), 1200);
        d.feedSeconds (scene, 1.0);
        return d.publishNow();
    };

    const auto clean = run (0.0f);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
    {
        const auto s = run (bad);
        // Exact equality: a non-finite block must leave every reading as if the block had been
        // silence.
        EXPECT_EQ (s.mixDb, clean.mixDb) << bad;
        EXPECT_EQ (s.referenceDb, clean.referenceDb) << bad;
        EXPECT_EQ (s.differenceDb, clean.differenceDb) << bad;
        EXPECT_EQ (s.mixIntegrated, clean.mixIntegrated) << bad;
        EXPECT_EQ (s.referenceIntegrated, clean.referenceIntegrated) << bad;
        EXPECT_EQ (s.matchGainDb, clean.matchGainDb) << bad;
        EXPECT_EQ (s.mixStereoAverage.correlation, clean.mixStereoAverage.correlation) << bad;
    }

    // A huge but finite value only has to leave the readings finite; they are not compared with
    // the clean run.
    const auto huge = run (1.0e30f);
    EXPECT_TRUE (allFinite (huge.mixDb));
    EXPECT_TRUE (allFinite (huge.referenceDb));
    EXPECT_TRUE (std::isfinite (huge.mixIntegrated));
    EXPECT_TRUE (std::isfinite (huge.matchGainDb));
}

TEST (AnalysisEngine, StepsComputeWithDenormalsFlushed)
{
    // Denormal numbers are slow to compute; in silence the filters would decay through them. The
    // step runs with them flushed to zero: a denormal sample reaches the mix scope through one
    // multiplication by the scope gain and arrives as zero.
    constexpr float tiny = 1.0e-39f;
    // Confirms that 1e-39 lies below the smallest normal float, so the test really feeds denormal
    // values.
    ASSERT_EQ (std::fpclassify (tiny), FP_SUBNORMAL);

    EngineDriver d;
    std::vector<float> block (3000, tiny);
    d.engine.pushAudio (block.data(), block.data(), block.data(), block.data(), block.data(), block.data(), 3000);
    d.engine.processPending();

    // Filled with 1.0, so any value the engine wrote as non-zero, or failed to write, would fail
    // the zero check.
    std::vector<float> left (16384, 1.0f), right (16384, 1.0f);
    juce::int64 total = 0;
    ASSERT_EQ (d.engine.mixScope.read (left.data(), right.data(), 16384, total), 1000);

    for (size_t i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (left[i], 0.0f) << i;
        ASSERT_EQ (right[i], 0.0f) << i;
    }

    // The caller's own floating-point mode is back after the step.
    volatile float one = 1.0f;
    EXPECT_NE (tiny * one, 0.0f);
}
