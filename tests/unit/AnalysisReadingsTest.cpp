/*
 * Feeds synthetic tone scenes through an EngineDriver and checks what the engine publishes to its
 * snapshot: loudness, peak, RMS and stereo readings for the mix, the reference and the output,
 * plus the solo, listen and focus state. A Scene holds one tone list per channel; the tests use
 * channels 0 and 1 for the mix, 2 and 3 for the reference and 4 and 5 for the output. feed and
 * feedSeconds push audio, and publishNow and snapshot read what the engine published. The tests
 * check settling after a listen change, the restart of meters when the focus or the reference kind
 * changes, the use of file analysis in place of a live reference, and the reset of interval meters
 * between snapshots.
 */
#include "support/EngineDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using tn::test::EngineDriver;
using tn::test::Scene;

namespace
{
    // Builds a reference analysis marked valid whose bins grow with their index, so each bin has
    // its own value and each curve its own scale. For example, bin 0 gives 10 log10 (1e-3) = -30
    // dB from curve12 and 10 log10 (0.5e-3) = -33.01 dB from curve24, so the test can tell which
    // curve fed which snapshot array.
    tn::CurveData validFile()
    {
        tn::CurveData c;
        c.valid = true;
        c.name = "song";
        c.sampleRate = 44100.0;
        c.integrated = -11.5f;
        c.range = 7.25f;
        c.truePeakDb = -0.3f;

        // The bin count comes from curve12 alone; curve6 and curve24 are filled over the same
        // indices.
        for (size_t i = 0; i < c.curve12.size(); ++i)
        {
            c.curve12[i] = 1.0e-3f * (float) (i + 1);
            c.curve6[i] = 2.0e-3f * (float) (i + 1);
            c.curve24[i] = 0.5e-3f * (float) (i + 1);
        }

        // These stereo values differ from anything a live tone would give, so a snapshot that
        // carries them can only have taken them from the file.
        c.stereo.valid = true;
        c.stereo.correlation = 0.37f;
        c.stereo.sideShare = 0.2f;
        return c;
    }

    /** A tone in the mix's left channel only; the reference plays the tone in both. */
    Scene leftOnlyMix()
    {
        // Clearing channel 1 silences the mix's right channel, and clearing channel 5 does the
        // same for the output.
        auto s = Scene::tone (1.0f, 0.5f);
        s.channels[1].clear();
        s.channels[5].clear();
        return s;
    }
}

// Walks the timing of a listen change: the processed meters wait out 4800 frames of settling, the
// stereo meters then need one 50 ms window (5 blocks of 480 = 2400 frames), and momentary loudness
// needs 400 ms (40 blocks = 19200 frames).
TEST (AnalysisReadings, ListenModeSettlesThenDescribesTheProcessedSignal)
{
    EngineDriver d;
    const auto scene = leftOnlyMix();
    d.engine.listenModeIn = 1;  // mono: (L + R) / 2 in both channels

    // 100 ms (4800 frames) of settling in blocks of 480, then 400 ms for the first momentary value.
    d.feed (scene, 10 * 480, 480);
    // publishNow forces a publish, so the readings reflect exactly the frames fed so far.
    auto s = d.publishNow();
    EXPECT_EQ (s.listenMode, 1);
    EXPECT_FALSE (s.mixStereoNow.valid) << "the stereo meters are not fed while settling";

    d.feed (scene, 5 * 480, 480);
    s = d.publishNow();
    EXPECT_TRUE (s.mixStereoNow.valid) << "one 50 ms window after settling";
    // With listen mode 1 both channels carry (1.0 + 0) / 2 = 0.5 of the same tone, so they
    // correlate fully even though the dry mix is left-only.
    EXPECT_NEAR (s.mixStereoNow.correlation, 1.0f, 1.0e-4f) << "the mono sum, not the left-only mix";

    d.feed (scene, 34 * 480, 480);
    s = d.publishNow();
    // -999 is the value the snapshot gives a meter that has no reading yet. 39 blocks are 18720
    // frames, 480 frames short of 19200.
    EXPECT_EQ (s.mixReading.momentary, -999.0f) << "39 blocks fed, one short of 400 ms";

    d.feed (scene, 480, 480);
    s = d.publishNow();
    EXPECT_NEAR (s.mixReading.momentary, -6.02f, 0.05f) << "two channels at half amplitude";
    EXPECT_EQ (s.mixReading.shortTerm, s.mixReading.momentary) << "short-term stands in until 3 s";
    EXPECT_EQ (s.referenceReading.shortTerm, s.referenceReading.momentary);
    // The dry left-only tone at full scale has mean square 0.5, and 10 log10 (0.5) gives the -3.01
    // expected here.
    EXPECT_NEAR (s.mixIntegrated, -3.01f, 0.05f) << "the dry mix is still measured as it is";

    // Back to stereo: the readings describe the dry mix again.
    d.engine.listenModeIn = 0;
    // Half a second covers the 400 ms momentary window after the switch back.
    d.feedSeconds (scene, 0.5);
    s = d.publishNow();
    EXPECT_EQ (s.listenMode, 0);
    EXPECT_NEAR (s.mixReading.momentary, -3.01f, 0.05f);
    EXPECT_NEAR (s.mixStereoNow.correlation, 0.0f, 1.0e-3f);
    // Balance -1 means all energy in the left channel; correlation 0 follows from the silent right
    // channel.
    EXPECT_NEAR (s.mixStereoNow.balance, -1.0f, 1.0e-3f);
}

// Checks how the raw solo, listen and focus inputs are reduced before they reach the snapshot.
// Solo 7 (all three bits) is reported as no solo, a focus region is kept only while a partial solo
// is on, and listen modes are clamped into 0..2, e.g. 9 becomes 2 and -4 becomes 0.
TEST (AnalysisReadings, SoloBitsListenAndFocusInForce)
{
    struct Case
    {
        int solo, listen, focus;
        int expectedSolo, expectedListen, expectedFocus;
    };

    const Case cases[] = {
        { 0, 0, 3, 0, 0, -1 },  // no solo: no focus
        { 7, 0, 3, 0, 0, -1 },  // all bands are no solo
        { 2, 0, 3, 2, 0, 3 },
        { 5, 1, -1, 5, 1, -1 },
        { 0, 9, -1, 0, 2, -1 },  // listen modes are limited to 0..2
        { 0, -4, -1, 0, 0, -1 },
    };

    for (const auto& c : cases)
    {
        // A fresh driver for each case, so no state carries from one case into the next.
        EngineDriver d;
        d.engine.soloModeIn = c.solo;
        d.engine.listenModeIn = c.listen;
        d.engine.focusRegionIn = c.focus;
        const auto s = d.publishNow();
        // The three inputs are written into each failure message, which names the failing case.
        EXPECT_EQ (s.soloBits, c.expectedSolo) << c.solo << "/" << c.listen << "/" << c.focus;
        EXPECT_EQ (s.listenMode, c.expectedListen) << c.solo << "/" << c.listen << "/" << c.focus;
        EXPECT_EQ (s.focusRegion, c.expectedFocus) << c.solo << "/" << c.listen << "/" << c.focus;
    }
}

// A focus change must clear the processed meters at once, with no audio fed in between.
TEST (AnalysisReadings, ChangingFocusRestartsTheProcessedMeters)
{
    EngineDriver d;
    d.engine.soloModeIn = 2;
    d.engine.focusRegionIn = 3;
    d.feedSeconds (Scene::tone (0.5f, 0.5f), 1.0);
    // Guards that the meter held a real value before the change, so the -999 below can only come
    // from a restart.
    ASSERT_GT (d.publishNow().mixReading.momentary, -100.0f);

    d.engine.focusRegionIn = 4;
    const auto s = d.publishNow();
    EXPECT_EQ (s.focusRegion, 4);
    EXPECT_EQ (s.mixReading.momentary, -999.0f);
    EXPECT_FALSE (s.mixStereoNow.valid);
    EXPECT_FALSE (s.referenceStereoAverage.valid);
}

// With a valid file analysis, the reference curves and whole-file values come from the analysis,
// while momentary loudness still comes from the file audio being played. For momentary, a 0.8 tone
// in both channels gives 0.32 mean square per channel, and 10 log10 (0.64) = -1.94.
TEST (AnalysisReadings, FileReferenceSuppliesCurvesAndWholeFileValues)
{
    EngineDriver d;
    const auto c = validFile();
    d.engine.referenceIsFile = true;
    d.engine.setReferenceAnalysis (c);
    d.feedSeconds (Scene::tone (0.5f, 0.8f), 1.0);
    const auto s = d.publishNow();

    EXPECT_TRUE (s.referenceIsFile);
    EXPECT_TRUE (s.hasReference);
    EXPECT_TRUE (s.hasDifference);

    for (size_t i = 0; i < s.referenceDb.size(); ++i)
    {
        // Curves hold power values, so 10 log10 turns them into dB; curve12 feeds referenceDb and
        // curve24 feeds referenceFineDb.
        EXPECT_FLOAT_EQ (s.referenceDb[i], 10.0f * std::log10 (c.curve12[i])) << i;
        EXPECT_FLOAT_EQ (s.referenceFineDb[i], 10.0f * std::log10 (c.curve24[i])) << i;
    }

    EXPECT_EQ (s.referenceIntegrated, c.integrated);
    EXPECT_TRUE (s.referenceReading.valid);
    EXPECT_EQ (s.referenceReading.integrated, c.integrated);
    EXPECT_EQ (s.referenceReading.range, c.range);
    EXPECT_EQ (s.referenceReading.truePeakDb, c.truePeakDb);
    EXPECT_NEAR (s.referenceReading.momentary, -1.94f, 0.05f) << "the playing file is still metered";
    EXPECT_EQ (s.referenceStereoAverage.correlation, c.stereo.correlation);
    // The match gain is the file's integrated loudness minus the mix's measured integrated
    // loudness.
    EXPECT_NEAR (s.matchGainDb, c.integrated - s.mixIntegrated, 1.0e-4f);

    // With listen in force the reference readings come from the processed live signal.
    d.engine.listenModeIn = 2;
    d.feedSeconds (Scene::tone (0.5f, 0.8f), 0.3);
    const auto side = d.publishNow();
    EXPECT_NE (side.referenceStereoAverage.correlation, c.stereo.correlation);
    EXPECT_NE (side.referenceReading.integrated, c.integrated);
}

// An analysis marked invalid counts as no reference: every reference meter reads -999 or invalid,
// the match gain falls to 0 dB, and the status reads dropReference.
TEST (AnalysisReadings, FileReferenceWithoutValidAnalysis)
{
    EngineDriver d;
    auto c = validFile();
    c.valid = false;
    d.engine.referenceIsFile = true;
    d.engine.setReferenceAnalysis (c);
    d.feedSeconds (Scene::tone (0.5f, 0.8f), 1.0);
    const auto s = d.publishNow();

    EXPECT_FALSE (s.hasReference);
    EXPECT_FALSE (s.hasDifference);
    EXPECT_TRUE (s.hasMix);
    EXPECT_EQ (s.referenceIntegrated, -999.0f);
    EXPECT_EQ (s.referenceReading.integrated, -999.0f);
    EXPECT_EQ (s.referenceReading.momentary, -999.0f);
    EXPECT_FALSE (s.referenceStereoNow.valid);
    EXPECT_FALSE (s.referenceStereoAverage.valid);
    EXPECT_EQ (s.matchGainDb, 0.0f);
    EXPECT_EQ (s.status, tn::StatusText::dropReference);
}

// Switching between live and file references restarts the live reference meters and clears the
// reference scope, but leaves the live reference's spectrum curves as they were.
TEST (AnalysisReadings, SwitchingSourceKindRestartsReferenceMetersNotCurves)
{
    EngineDriver d;
    d.feedSeconds (Scene::tone (0.5f, 0.5f, 300.0), 1.0);
    const auto live = d.publishNow();
    ASSERT_TRUE (live.hasReference);
    ASSERT_GT (live.referenceReading.momentary, -10.0f);

    // read fills total, which the test expects to become 0 once the scope has been cleared.
    juce::int64 total = 0;
    std::vector<float> left (16384), right (16384);
    // Before the switch the scope holds live reference frames.
    ASSERT_GT (d.engine.referenceScope.read (left.data(), right.data(), 16384, total), 0);

    d.engine.setReferenceAnalysis (validFile());
    d.engine.referenceIsFile = true;
    const auto file = d.publishNow();
    EXPECT_EQ (file.referenceReading.momentary, -999.0f) << "the live reference meter restarted";
    EXPECT_EQ (d.engine.referenceScope.read (left.data(), right.data(), 16384, total), 0);
    EXPECT_EQ (total, 0);
    // The file's curves replace the live ones in the snapshot.
    EXPECT_NE (file.referenceDb, live.referenceDb);

    // While the file plays, the live reference curves are not touched; they are back on return.
    d.feedSeconds (Scene::tone (0.5f, 0.1f, 5000.0), 0.5);
    d.engine.referenceIsFile = false;
    const auto back = d.publishNow();
    EXPECT_TRUE (back.hasReference);
    EXPECT_EQ (back.referenceDb, live.referenceDb);
    EXPECT_EQ (back.referenceReading.truePeakDb, -999.0f) << "the live reference meters restart on return";
}

// Sample peak and highest RMS cover only the audio since the previous snapshot, so a publish with
// nothing fed in between reads -999. True peak holds until a reset. A 0.5 sine has a peak of 20
// log10 (0.5) = -6.02 dB and an RMS of 0.5 / √2, i.e. -9.03 dB.
TEST (AnalysisReadings, PeakAndRmsCoverTheIntervalSinceThePreviousSnapshot)
{
    EngineDriver d;
    d.feedSeconds (Scene::tone (0.5f, 0.25f), 0.5);
    const auto playing = d.snapshot();
    EXPECT_NEAR (playing.mixReading.samplePeakDb, -6.02f, 0.05f);
    EXPECT_NEAR (playing.mixReading.maxRmsDb, -9.03f, 0.1f);
    EXPECT_NEAR (playing.referenceReading.samplePeakDb, -12.04f, 0.05f);
    EXPECT_NEAR (playing.mixReading.truePeakDb, -6.02f, 0.05f);

    const auto quiet = d.publishNow();
    EXPECT_EQ (quiet.mixReading.samplePeakDb, -999.0f);
    EXPECT_EQ (quiet.referenceReading.maxRmsDb, -999.0f);
    EXPECT_NEAR (quiet.mixReading.truePeakDb, -6.02f, 0.05f) << "the true peak holds since reset";
}

// Sets a different level and channel layout on each of the three signals so that every reading has
// its own expected value, then checks every reading and both scopes after 6 s, a span long enough
// for short-term and integrated values to settle.
TEST (AnalysisReadings, EveryMeterOfMixReferenceAndOutputReachesTheSnapshot)
{
    // Mix: 1 kHz at 0.5 in the left channel only. Reference: 1 kHz at 0.25 with the right channel
    // inverted. Output: 1 kHz at 0.125 in both channels.
    Scene scene;
    scene.channels[0] = { { 1000.0, 0.5f } };
    scene.channels[2] = { { 1000.0, 0.25f } };
    scene.channels[3] = { { 1000.0, -0.25f } };
    scene.channels[4] = scene.channels[5] = { { 1000.0, 0.125f } };

    EngineDriver d;
    d.feedSeconds (scene, 6.0);
    const auto s = d.snapshot();

    const auto mixLufs = -9.03f;        // one channel at -6.02 dB: 3.01 dB below both channels
    const auto referenceLufs = -12.04f;
    // A 0.125 tone in both channels: 20 log10 (0.125) = -18.06.
    const auto outputLufs = -18.06f;

    struct Level
    {
        const char* name;
        float value, expected;
    };

    // Stereo expectations: the left-only mix has mid = side = L / 2, so its side share is 0.5 and
    // side-to-mid is 0 dB. The inverted reference has no mid, so its correlation is -1, its side
    // share 1, and side-to-mid is expected at 30 dB.
    const Level levels[] = {
        { "mixIntegrated", s.mixIntegrated, mixLufs },
        { "referenceIntegrated", s.referenceIntegrated, referenceLufs },
        { "outputIntegrated", s.outputIntegrated, outputLufs },
        { "mix integrated", s.mixReading.integrated, mixLufs },
        { "mix momentary", s.mixReading.momentary, mixLufs },
        { "mix short-term", s.mixReading.shortTerm, mixLufs },
        { "mix range", s.mixReading.range, 0.0f },
        { "mix true peak", s.mixReading.truePeakDb, -6.02f },
        { "mix sample peak", s.mixReading.samplePeakDb, -6.02f },
        { "mix highest RMS", s.mixReading.maxRmsDb, -12.04f },  // mean of both channels' squares
        { "reference integrated", s.referenceReading.integrated, referenceLufs },
        { "reference momentary", s.referenceReading.momentary, referenceLufs },
        { "reference short-term", s.referenceReading.shortTerm, referenceLufs },
        { "reference range", s.referenceReading.range, 0.0f },
        { "reference true peak", s.referenceReading.truePeakDb, -12.04f },
        { "reference sample peak", s.referenceReading.samplePeakDb, -12.04f },
        { "reference highest RMS", s.referenceReading.maxRmsDb, -15.05f },
        { "match gain follows the reference", s.matchGainDb, referenceLufs - mixLufs },
        { "mix correlation", s.mixStereoAverage.correlation, 0.0f },
        { "mix balance", s.mixStereoNow.balance, -1.0f },
        { "mix side share", s.mixStereoAverage.sideShare, 0.5f },
        { "mix side to mid", s.mixStereoNow.sideToMidDb, 0.0f },
        { "reference correlation", s.referenceStereoNow.correlation, -1.0f },
        { "reference side share", s.referenceStereoAverage.sideShare, 1.0f },
        { "reference side to mid", s.referenceStereoAverage.sideToMidDb, 30.0f },
        { "reference balance", s.referenceStereoAverage.balance, 0.0f },
    };

    for (const auto& l : levels)
        EXPECT_NEAR (l.value, l.expected, 0.05f) << l.name;

    EXPECT_TRUE (s.mixReading.valid);
    EXPECT_TRUE (s.referenceReading.valid);
    EXPECT_TRUE (s.mixStereoNow.valid && s.mixStereoAverage.valid);
    EXPECT_TRUE (s.referenceStereoNow.valid && s.referenceStereoAverage.valid);

    // The scopes hold the newest second: the mix at the reference's loudness (match is off), the
    // reference as it is. A pair is taken every third sample; the nearest to a crest of the tone
    // lies one sample (1/48 of its period) away from it.
    std::vector<float> left (16384), right (16384);
    juce::int64 total = 0;

    // Reads the newest 16384 pairs, which at one pair per three samples span 49152 samples (about
    // 1.02 s at 48 kHz), and returns the minimum and maximum of each channel.
    auto crests = [&] (tn::ScopeHistory& scope)
    {
        const auto n = scope.read (left.data(), right.data(), 16384, total);
        EXPECT_EQ (n, 16384);
        const auto [lowL, highL] = std::minmax_element (left.begin(), left.end());
        const auto [lowR, highR] = std::minmax_element (right.begin(), right.end());
        return std::array<float, 4> { *lowL, *highL, *lowR, *highR };
    };

    // At 48 kHz a 1 kHz period is 48 samples. Taking every third sample catches no crest exactly,
    // and the nearest pair lies one sample, 2π/48 of phase, away.
    const auto nearCrest = (float) std::cos (juce::MathConstants<double>::twoPi / 48.0);
    // The mix is shown at the reference's loudness: 0.5 × 10^(-3.01 / 20) ≈ 0.354, times cos
    // (2π/48) ≈ 0.991, gives about 0.350.
    const auto matched = 0.5f * std::pow (10.0f, (referenceLufs - mixLufs) / 20.0f) * nearCrest;
    const auto mix = crests (d.engine.mixScope);
    EXPECT_NEAR (mix[0], -matched, 2.0e-3f);
    EXPECT_NEAR (mix[1], matched, 2.0e-3f);
    EXPECT_EQ (mix[2], 0.0f);
    EXPECT_EQ (mix[3], 0.0f);
    // Six seconds at 16000 pairs per second gives 96000 pairs written in all.
    EXPECT_EQ (total, 6 * 16000);

    const auto reference = crests (d.engine.referenceScope);
    EXPECT_NEAR (reference[1], 0.25f * nearCrest, 1.0e-3f);
    EXPECT_NEAR (reference[3], 0.25f * nearCrest, 1.0e-3f);

    // The reference's right channel is the exact negation of its left, sample for sample.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ (left[i], -right[i]) << i;
}
