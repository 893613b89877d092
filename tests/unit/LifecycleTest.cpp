// The processor's lifecycle: construction and destruction with and without prepare, the analysis
// thread, what prepareToPlay sizes and resets, bad host rates, bus layouts and the wrapper test.

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>

namespace
{

using tn::ProcessorTestAccess;
using tn::TonmirraProcessor;
using tn::test::ProcessorHarness;
using tn::test::constantSignal;
using tn::test::setParameter;

using tn::test::disabledSet;
using tn::test::monoSet;
using tn::test::stereoSet;

/** Threads of this process, as the system lists them. */
int countThreads()
{
    // On Linux each thread of the process has one directory under /proc/self/task, so counting
    // only directories gives the live thread count at the moment of the call.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** The thread count before a test makes processors. One thread is started and joined first, so
    that a sanitizer's runtime has started its own helper thread already. */
int baselineThreads()
{
    // The empty thread is joined at once. Only its start matters: any helper thread it triggers is
    // then already part of the figure that every later comparison uses.
    std::thread ([] {}).join();
    return countThreads();
}

/** The names of this process's threads, for failure messages. */
juce::String threadNames()
{
    juce::StringArray names;

    // Each task directory's comm file holds that thread's name. Sorting case-sensitively gives the
    // same order on every run.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());

    names.sort (false);
    return names.joinIntoString (", ");
}

/** Waits for the system to drop threads that have finished (they are detached, so they leave a
    moment after they report being done). */
bool threadsSettleAt (int expected)
{
    // Polls every millisecond for up to 2000 ms. The count is read once more after the loop, so a
    // count that settled just as the deadline passed still succeeds.
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    while (countThreads() != expected && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (1);

    return countThreads() == expected;
}

// Checks a linear ramp whose first sample has already taken one step: sample k must be from + (to
// - from)(k + 1) / length. For example, 0.5 to 0 over 1920 gives about 0.49974 at k = 0 and
// exactly 0 at k = 1919. The last sample must equal to exactly and the one before must not, so a
// ramp that lands early also fails. length must be at least 2.
void expectExactRamp (const float* samples, float from, float to, int length)
{
    for (int k = 0; k < length; ++k)
        ASSERT_NEAR (samples[k], from + (to - from) * (float) (k + 1) / (float) length, 2.0e-4f) << k;

    EXPECT_EQ (samples[length - 1], to);
    EXPECT_NE (samples[length - 2], to);
}

//==============================================================================
TEST (Lifecycle, WithoutPrepareTheAnalysisThreadNeverStarts)
{
    // A processor that is constructed and destroyed without prepareToPlay must leave the thread
    // count where it was.
    const auto baseline = baselineThreads();
    {
        TonmirraProcessor processor;
        EXPECT_FALSE (ProcessorTestAccess::analysisThread (processor).isThreadRunning());
    }
    EXPECT_TRUE (threadsSettleAt (baseline)) << threadNames();
}

TEST (Lifecycle, PrepareTwiceAtDifferentRatesLeavesOneAnalysisThread)
{
    const auto baseline = baselineThreads();
    {
        ProcessorHarness h (stereoSet, stereoSet, 44100.0, 512);
        auto& thread = ProcessorTestAccess::analysisThread (h.processor);
        EXPECT_TRUE (thread.isThreadRunning());
        // Taken while the analysis thread runs, so the check after the second prepare shows that
        // the thread is restarted without a thread being added.
        const auto afterFirst = countThreads();

        // Ramps in progress before the second prepare must not survive it.
        setParameter (h.processor, "mono", 1.0f);
        // Turning mono and match on and running, then turning both off and running again, leaves
        // their gain ramps part way. The assertion confirms this before prepare is called.
        h.setMatchGainDb (6.0f);
        setParameter (h.processor, "match", 1.0f);
        h.run (constantSignal ({ 0.1f, 0.2f }, 300));
        setParameter (h.processor, "mono", 0.0f);
        setParameter (h.processor, "match", 0.0f);
        h.run (constantSignal ({ 0.1f, 0.2f }, 300));
        ASSERT_TRUE (ProcessorTestAccess::isAnyGainRamping (h.processor));

        // A different rate and maximum block from the harness's 44.1 kHz and 512. The host rate,
        // the engine rate, the ramps and the link delay's first 2048 samples must all follow this
        // prepare.
        h.processor.prepareToPlay (96000.0, 1024);
        EXPECT_TRUE (thread.isThreadRunning());
        EXPECT_TRUE (threadsSettleAt (afterFirst));
        EXPECT_EQ (h.processor.getHostRate(), 96000.0);
        EXPECT_EQ (h.processor.engine.getSampleRate(), 96000.0);
        EXPECT_FALSE (ProcessorTestAccess::isAnyGainRamping (h.processor));
        EXPECT_EQ (ProcessorTestAccess::linkDelay (h.processor).getMagnitude (0, 2048), 0.0f);

        // At rest the mix passes bit for bit; the ramps now run at the new rate.
        const auto input = constantSignal ({ 0.3f, -0.7f }, 1024);
        const auto output = h.run (input, 1024);
        // memcmp demands bit-identical samples on channel 1, not merely close ones, because
        // nothing is ramping after the prepare.
        EXPECT_EQ (std::memcmp (output.getReadPointer (1), input.getReadPointer (1), 1024 * sizeof (float)), 0);

        setParameter (h.processor, "listen", 1.0f);
        const auto faded = h.run (constantSignal ({ 0.5f, 0.5f }, 2000), 1000);
        // Listen fades channel 0 from 0.5 to 0 over 1920 samples. At the old 44.1 kHz, 20 ms would
        // have been 882 samples, so the length shows the ramp took the new rate.
        expectExactRamp (faded.getReadPointer (0), 0.5f, 0.0f, 1920); // 20 ms at 96 kHz
    }
    EXPECT_TRUE (threadsSettleAt (baseline)) << "destruction leaves no thread running: " << threadNames();
}

TEST (Lifecycle, DestructionStopsTheAnalysisThread)
{
    const auto baseline = baselineThreads();
    // Held in a unique_ptr so that destruction happens at reset, between the check that the thread
    // exists and the wait for the count to fall back.
    auto processor = std::make_unique<TonmirraProcessor>();
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (ProcessorTestAccess::analysisThread (*processor).isThreadRunning());
    EXPECT_GT (countThreads(), baseline);

    processor.reset();
    EXPECT_TRUE (threadsSettleAt (baseline)) << threadNames();
}

TEST (Lifecycle, PrepareWithListenOnStartsAtTheReference)
{
    TonmirraProcessor processor;
    setParameter (processor, "listen", 1.0f);
    ASSERT_TRUE (processor.setBusesLayout (tn::test::busesLayout (stereoSet, stereoSet)));
    processor.prepareToPlay (48000.0, 256);

    // Channels 2 and 3 feed the side-chain bus. Every output sample equals them exactly from
    // sample 0, so a listen set before prepare starts at the reference with no fade from the mix.
    auto block = constantSignal ({ 0.1f, 0.2f, 0.6f, -0.4f }, 256);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (block.getSample (0, i), 0.6f) << i;
        ASSERT_EQ (block.getSample (1, i), -0.4f) << i;
    }
}

TEST (Lifecycle, PrepareSizesTheDelayLineAndScratch)
{
    struct Case { int maximumBlock; int delayLength; int scratchLength; };
    // The table expects the delay length to be the larger of 2048 and the block rounded up to a
    // power of two, so 3000 and 2049 both give 4096. The scratch length matches the block, and 0
    // and -7 both give 1.
    const Case cases[] = { { 512, 2048, 512 }, { 4096, 4096, 4096 }, { 3000, 4096, 3000 }, { 2048, 2048, 2048 },
                           { 2049, 4096, 2049 }, { 0, 2048, 1 }, { -7, 2048, 1 } };

    // One processor is prepared through every case in turn. A smaller block after a larger one
    // (4096, then 3000, then 2048) must therefore shrink the buffers again and clear the delay,
    // just as on a fresh processor.
    TonmirraProcessor reused;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.maximumBlock);

        TonmirraProcessor fresh;

        for (auto* processor : { &reused, &fresh })
        {
            processor->prepareToPlay (48000.0, c.maximumBlock);
            EXPECT_EQ (ProcessorTestAccess::linkDelayLength (*processor), c.delayLength);

            const auto& delay = ProcessorTestAccess::linkDelay (*processor);
            EXPECT_EQ (delay.getNumChannels(), 2);
            EXPECT_EQ (delay.getNumSamples(), c.delayLength);
            // A magnitude of 0 over the whole length means the delay was cleared, not merely
            // resized.
            EXPECT_EQ (delay.getMagnitude (0, delay.getNumSamples()), 0.0f);

            const auto& scratch = ProcessorTestAccess::scratch (*processor);
            EXPECT_EQ (scratch.getNumChannels(), 6);
            EXPECT_EQ (scratch.getNumSamples(), c.scratchLength);
        }
    }
}

TEST (Lifecycle, OneSampleScratchStillProcessesLargerBlocks)
{
    // A maximum block of 0 leaves a one-sample scratch, as PrepareSizesTheDelayLineAndScratch
    // expects. Even so, the listen fade over 1500 frames must still come out as an exact
    // 960-sample ramp, which is 20 ms at 48 kHz.
    ProcessorHarness h (stereoSet, disabledSet, 48000.0, 0);
    setParameter (h.processor, "listen", 1.0f);

    const auto output = h.run (constantSignal ({ 0.5f, 0.5f }, 1500), 500);
    expectExactRamp (output.getReadPointer (0), 0.5f, 0.0f, 960);
}

TEST (Lifecycle, UnusableHostRatesFallBackTo48kHz)
{
    // Zero, negative, NaN and both infinities must each fall back to 48 kHz for the host rate and
    // the engine, with the analysis thread still started.
    const double rates[] = { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };

    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        ProcessorHarness h (stereoSet, disabledSet, rate, 512);
        EXPECT_EQ (h.processor.getHostRate(), 48000.0);
        EXPECT_EQ (h.processor.engine.getSampleRate(), 48000.0);
        EXPECT_TRUE (ProcessorTestAccess::analysisThread (h.processor).isThreadRunning());

        h.setMatchGainDb (-6.0f);
        setParameter (h.processor, "match", 1.0f);
        // A -6 dB match ramps 0.5 down to 0.5 x 10^(-0.3), about 0.2506, over 2400 samples (50 ms
        // at 48 kHz). Every sample is first checked to be finite, before the ramp's shape is
        // checked.
        const auto matched = h.run (constantSignal ({ 0.5f, 0.5f }, 3000));

        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE (std::isfinite (matched.getSample (0, i))) << i;

        // volatile keeps the compiler from folding the pow call into a constant. The ramp's last
        // sample is compared with exact equality, so the target is computed at run time.
        volatile float db = -6.0f;
        expectExactRamp (matched.getReadPointer (0), 0.5f, 0.5f * std::pow (10.0f, db * 0.05f), 2400);
    }
}

//==============================================================================
TEST (Lifecycle, BusLayoutsAcceptedAndRefused)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet mainIn, mainOut, sideChain;
        bool accepted;
    };

    const auto surround = juce::AudioChannelSet::create5point1();
    // The table expects the main input and output to match and to be mono or stereo, and the
    // side-chain to be mono, stereo or disabled. A 5.1 bus anywhere, mismatched main buses or a
    // disabled main bus are refused.
    const Case cases[] = {
        { "stereo, stereo side-chain", stereoSet, stereoSet, stereoSet, true },
        { "mono in, mono out", monoSet, monoSet, stereoSet, true },
        { "mono in, stereo out", monoSet, stereoSet, stereoSet, false },
        { "stereo in, mono out", stereoSet, monoSet, stereoSet, false },
        { "stereo, side-chain disabled", stereoSet, stereoSet, disabledSet, true },
        { "stereo, 5.1 side-chain", stereoSet, stereoSet, surround, false },
        { "stereo, mono side-chain", stereoSet, stereoSet, monoSet, true },
        { "mono, mono side-chain", monoSet, monoSet, monoSet, true },
        { "5.1 main", surround, surround, stereoSet, false },
        { "main disabled", disabledSet, disabledSet, stereoSet, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TonmirraProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.mainIn);
        layout.inputBuses.add (c.sideChain);
        layout.outputBuses.add (c.mainOut);

        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
        // setBusesLayout must agree with isBusesLayoutSupported in every case.
        EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
    }

    // A layout without a side-chain bus at all is judged by its main buses.
    TonmirraProcessor processor;
    // Only one input bus here, so the side-chain bus is absent from the layout rather than
    // disabled.
    juce::AudioProcessor::BusesLayout mainOnly;
    mainOnly.inputBuses.add (stereoSet);
    mainOnly.outputBuses.add (stereoSet);
    EXPECT_TRUE (processor.isBusesLayoutSupported (mainOnly));
}

TEST (Lifecycle, TheLinkExistsOnlyUnderTheAaxWrapper)
{
    {
        TonmirraProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // Under the default wrapper type no link exists, the engine is not marked as link-capable,
        // and no latency is reported.
        EXPECT_FALSE (processor.isLinkAvailable());
        EXPECT_FALSE (processor.engine.linkCapable.load());
        EXPECT_EQ (processor.getLatencySamples(), 0);
    }

    // setTypeOfNextNewPlugin affects processors constructed after the call, so it is reset to
    // Undefined right after the one processor is made. The processor constructed at the end must
    // not see the AAX type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    auto aax = std::make_unique<TonmirraProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    aax->prepareToPlay (48000.0, 512);
    EXPECT_TRUE (aax->isLinkAvailable());
    EXPECT_TRUE (aax->engine.linkCapable.load());

    TonmirraProcessor after;
    EXPECT_FALSE (after.isLinkAvailable());
}

//==============================================================================
TEST (Lifecycle, EveryBlockReachesTheEngineInputRing)
{
    ProcessorHarness h;
    auto& thread = ProcessorTestAccess::analysisThread (h.processor);
    // Stopping the analysis thread leaves nothing draining the engine's ring, so the pending count
    // shows every frame that went in.
    ASSERT_TRUE (thread.stopThread (1000));
    EXPECT_EQ (h.processor.engine.getNumPending(), 0);

    int expected = 0;

    // The modes switch on cumulatively. Each run adds its 700 frames whichever modes are on, so
    // the count goes 700, 1400, 2100, 2800.
    for (auto* id : { "match", "listen", "mono", "side" })
    {
        setParameter (h.processor, id, 1.0f);
        h.run (constantSignal ({ 0.2f, 0.1f, 0.3f, 0.0f }, 700), 350);
        expected += 700;
        EXPECT_EQ (h.processor.engine.getNumPending(), expected) << id;
    }

    // The next prepare starts the thread again with an empty ring, which it keeps draining.
    h.processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (thread.isThreadRunning());
    // The prepare empties the ring and restarts the thread that was stopped above.
    EXPECT_EQ (h.processor.engine.getNumPending(), 0);
}

TEST (Lifecycle, FixedAnswersToTheHost)
{
    TonmirraProcessor processor;
    EXPECT_EQ (processor.getName(), "Valdoren Audio Tonmirra");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Two input buses, main and side-chain, and one output bus. Each starts stereo and enabled by
    // default.
    EXPECT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");

    for (auto* bus : { processor.getBus (true, 0), processor.getBus (false, 0), processor.getBus (true, 1) })
    {
        EXPECT_EQ (bus->getCurrentLayout(), stereoSet);
        EXPECT_TRUE (bus->isEnabledByDefault());
    }
}

} // namespace
