// When the reference goes away or is replaced, nothing of it stays in the live measurements: the
// snapshots show no reference and no difference until a reference signal arrives again, and a new
// one is measured from its own first block.

#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"
#include "support/ReferenceFiles.h"
#include "support/SnapshotChecks.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tn::test
{
namespace
{

constexpr double removalRate = 48000.0;
constexpr int removalBlockSize = 512;

/** A processor at 48 kHz whose analysis steps the test runs: a 1 kHz mix at -12 dBFS, a side-chain
    of the level asked for, and a step every fourth block, as a busy analysis thread keeps up. */
struct RemovalRig
{
    RemovalRig()
    {
        ProcessorTestAccess::analysisThread (h.processor).stopThread (1000);
    }

    /** Plays that long; the last blocks stay in the ring unless analyse is true. */
    void play (double seconds, float sideLevel = 0.0f, bool analyseAtTheEnd = true)
    {
        const auto total = (int) (seconds * removalRate);
        juce::AudioBuffer<float> block (4, removalBlockSize);
        juce::MidiBuffer midi;

        for (int start = 0, count = 0; start < total; start += removalBlockSize, ++count)
        {
            for (int i = 0; i < removalBlockSize; ++i)
            {
                const auto x = (float) std::sin (phase);
                phase += juce::MathConstants<double>::twoPi * 1000.0 / removalRate;
                block.setSample (0, i, 0.25f * x);
                block.setSample (1, i, 0.25f * x);
                block.setSample (2, i, sideLevel * x);
                block.setSample (3, i, sideLevel * x);
            }

            h.processor.processBlock (block, midi);

            if (count % 4 == 3)
                h.processor.engine.processPending();
        }

        if (analyseAtTheEnd)
            h.processor.engine.processPending();
    }

    AnalysisSnapshot snapshot()
    {
        AnalysisSnapshot s;
        h.processor.engine.getSnapshot (s);
        return s;
    }

    bool load (const juce::File& file)
    {
        h.processor.loadReference (file);
        return pumpUntil ([this] { return ! h.processor.isLoading(); }, 60000) && h.processor.hasReference();
    }

    ProcessorHarness h;
    double phase = 0.0;
};

/** A stereo tone file of that amplitude. */
juce::File toneFile (const juce::String& name, float amplitude, double seconds = 6.0)
{
    const auto file = makeTempFolder ("removal").getChildFile (name);
    writeAudioFile (file, makeSine (2, (int) (seconds * removalRate), removalRate, 1000.0, amplitude), removalRate, 24);
    return file;
}

struct RemovalCase
{
    const char* what;
    std::function<void (TonmirraProcessor&)> remove;
};

// A loud file plays for three seconds; the analysis is half a second behind when the file goes
// (its blocks still wait in the ring). A second later nothing of it is left.
TEST (ReferenceRemoval, NothingOfARemovedFileStaysInTheReadings)
{
    const std::vector<RemovalCase> cases {
        { "the pill's close mark", [] (TonmirraProcessor& p) { p.clearReference(); } },
        { "a restored state without a file", [] (TonmirraProcessor& p)
          {
              TonmirraProcessor fresh;
              restoreState (p, saveState (fresh));
          } },
    };

    const auto file = toneFile ("Loud.wav", 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RemovalRig rig;
        ASSERT_TRUE (rig.load (file));
        rig.play (3.0);

        const auto before = rig.snapshot();
        ASSERT_TRUE (before.hasReference);
        ASSERT_TRUE (before.hasDifference);
        ASSERT_NEAR (before.referenceReading.momentary, -6.0f, 0.5f);

        rig.play (0.5, 0.0f, false);
        c.remove (rig.h.processor);
        ASSERT_FALSE (rig.h.processor.hasReference());

        rig.play (1.0);
        expectNoReference (rig.snapshot());
    }
}

// After the file is gone the side-chain is the reference, measured from its own first block, not
// blended with the file's last moments.
TEST (ReferenceRemoval, ASideChainAfterwardsStartsFromZero)
{
    // A 1 kHz tone peaking at -26 dBFS in both channels reads -26 LUFS.
    const auto sideLevel = juce::Decibels::decibelsToGain (-26.0f);

    RemovalRig rig;
    ASSERT_TRUE (rig.load (toneFile ("Loud.wav", 0.5f)));
    rig.play (3.0);
    rig.play (0.5, 0.0f, false);
    rig.h.processor.clearReference();
    rig.play (2.0, sideLevel);

    RemovalRig neverHadAFile;
    neverHadAFile.play (3.0);
    neverHadAFile.play (0.5, 0.0f, false);
    neverHadAFile.play (2.0, sideLevel);

    // The meters begin with the side-chain's first block: no partial gating block, no silence in
    // the short-term window (which is not full yet) and no peak of the file.
    const auto s = rig.snapshot(), fresh = neverHadAFile.snapshot();
    const auto& r = s.referenceReading;
    EXPECT_FALSE (s.referenceIsFile);
    EXPECT_TRUE (s.hasReference);
    EXPECT_TRUE (s.hasDifference);
    EXPECT_NEAR (s.referenceIntegrated, -26.0f, 0.02f);
    EXPECT_NEAR (r.integrated, -26.0f, 0.02f);
    EXPECT_NEAR (r.momentary, -26.0f, 0.02f);
    EXPECT_EQ (r.shortTerm, -999.0f);
    EXPECT_NEAR (r.truePeakDb, -26.0f, 0.02f);
    EXPECT_NEAR (s.referenceStereoAverage.correlation, 1.0f, 1.0e-3f);

    // The spectrum frames see what an instance that never had the file sees on the same timeline.
    for (size_t i = 0; i < fresh.referenceDb.size(); ++i)
        ASSERT_NEAR (s.referenceDb[i], fresh.referenceDb[i], 1.0e-3f) << s.frequencyHz[i] << " Hz";
}

// A new file replaces the old one: its live readings (momentary and short-term loudness, the
// current stereo reading) begin with its own first block.
TEST (ReferenceRemoval, AReplacedFileIsMeasuredFromItsOwnStart)
{
    RemovalRig rig;
    ASSERT_TRUE (rig.load (toneFile ("Loud.wav", 0.5f)));
    rig.play (4.0);
    ASSERT_NEAR (rig.snapshot().referenceReading.shortTerm, -6.0f, 0.2f);

    rig.play (0.5, 0.0f, false);
    ASSERT_TRUE (rig.load (toneFile ("Quiet.wav", 0.05f)));
    rig.play (1.0);

    const auto s = rig.snapshot();
    EXPECT_TRUE (s.hasReference);
    EXPECT_NEAR (s.referenceReading.integrated, -26.0f, 0.1f);   // the new file's analysis
    EXPECT_NEAR (s.referenceReading.momentary, -26.0f, 0.1f);
    EXPECT_EQ (s.referenceReading.shortTerm, -999.0f);           // three seconds of it not yet played
}

} // namespace
} // namespace tn::test
