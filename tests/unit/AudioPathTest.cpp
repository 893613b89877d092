// The audio path at 48 kHz: the exact ramps of the match gain, the listen crossfade and mono/side,
// clipping, the side-chain and mono buses, oversized and empty blocks, denormals and the timeline.

#include "support/HostTransport.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{

using tn::test::ProcessorHarness;
using tn::test::constantSignal;
using tn::test::setParameter;

using tn::test::disabledSet;
using tn::test::monoSet;
using tn::test::stereoSet;

constexpr int matchRamp = 2400; // 50 ms at 48 kHz
constexpr int shortRamp = 960;  // 20 ms at 48 kHz

/** Checks a linear ramp from `from` to `to` that reaches `to` exactly on its last sample and then
    holds it: sample k carries from + (to - from) x min (k + 1, length) / length. */
void expectRamp (const float* samples, int total, float from, float to, int length)
{
    // The smoother adds its step once per sample, so rounding accumulates along the ramp.
    const auto tolerance = 2.0e-4f * juce::jmax (std::abs (from), std::abs (to)) + 1.0e-7f;

    // The ramp is already one step in on the first sample: with a length of 2400, sample 0 carries
    // 1/2400 of the change and sample 2399 carries all of it.
    for (int k = 0; k < total; ++k)
    {
        const auto progress = (float) juce::jmin (k + 1, length) / (float) length;
        const auto expected = from + (to - from) * progress;
        ASSERT_NEAR (samples[k], expected, tolerance) << "sample " << k;
    }

    // Together with the next check this pins the length: the target is reached on sample length -
    // 1 and not one sample earlier.
    EXPECT_EQ (samples[length - 1], to) << "the ramp ends exactly on its target";
    EXPECT_NE (samples[length - 2], to) << "the ramp is not shorter than " << length;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, int channelA, int startA,
                   const juce::AudioBuffer<float>& b, int channelB, int startB, int numSamples)
{
    // Compares bytes, not float values, so a stage that alters a sample in any way (even +0.0 into
    // -0.0) fails the check.
    return std::memcmp (a.getReadPointer (channelA, startA), b.getReadPointer (channelB, startB),
                        sizeof (float) * (size_t) numSamples) == 0;
}

// Turns a linear gain into dB, e.g. 1.5 gives about 3.52 dB and 0.5 gives about -6.02 dB.
float gainDbFor (float gain) { return 20.0f * std::log10 (gain); }

/** The gain the processor derives from a match gain in dB, computed the same way at run time. */
float matchTarget (float gainDb)
{
    // volatile keeps the compiler from working out the power at compile time, where rounding could
    // differ from the run-time result; the ramp's end is compared with exact equality.
    volatile float db = gainDb;
    return std::pow (10.0f, db * 0.05f);
}

//==============================================================================
TEST (AudioPath, PassesThroughUnchangedAtRest)
{
    // With no stage on, the main bus must come out bit for bit as it went in, even with a
    // side-chain present.
    ProcessorHarness h;
    juce::Random random (7);
    juce::AudioBuffer<float> input (2, 3000);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    const auto output = h.run (input, constantSignal ({ 0.3f, -0.3f }, 3000), 333);
    EXPECT_TRUE (bitIdentical (output, 0, 0, input, 0, 0, 3000));
    EXPECT_TRUE (bitIdentical (output, 1, 0, input, 1, 0, 3000));
}

// A gain of 1.5 takes 0.25 to 0.375 and -0.5 to -0.75, both below full scale, so no clip is
// reported.
TEST (AudioPath, MatchGainRampsOver50ms)
{
    ProcessorHarness h;
    const auto gain = 1.5f;
    h.setMatchGainDb (gainDbFor (gain));
    setParameter (h.processor, "match", 1.0f);

    const auto output = h.run (constantSignal ({ 0.25f, -0.5f }, 6000));
    const auto target = matchTarget (gainDbFor (gain));

    expectRamp (output.getReadPointer (0), 6000, 0.25f, 0.25f * target, matchRamp);
    expectRamp (output.getReadPointer (1), 6000, -0.5f, -0.5f * target, matchRamp);
    EXPECT_EQ (h.processor.takeClipPeak(), 0.0f);
}

// The -100 dB target ramps to exactly 0, which expectRamp checks on the ramp's last sample.
TEST (AudioPath, MatchGainAtOrBelowMinus100dBIsSilence)
{
    ProcessorHarness h;
    h.setMatchGainDb (-100.0f);
    setParameter (h.processor, "match", 1.0f);

    const auto output = h.run (constantSignal ({ 0.5f, 0.5f }, 3000));
    expectRamp (output.getReadPointer (0), 3000, 0.5f, 0.0f, matchRamp);
}

// Gain 4 (about 12.04 dB) takes ±0.5 to ±2, so while match is on the output is held at ±1 and the
// clip peak shows the unlimited level.
TEST (AudioPath, MatchOffRampsBackWithoutLimitingThenPassesBitForBit)
{
    ProcessorHarness h;
    const auto gain = 4.0f;
    h.setMatchGainDb (gainDbFor (gain));
    setParameter (h.processor, "match", 1.0f);

    // While on, the output is limited to full scale.
    const auto limited = h.run (constantSignal ({ 0.5f, -0.5f }, 4800));
    EXPECT_EQ (limited.getSample (0, 4799), 1.0f);
    EXPECT_EQ (limited.getSample (1, 4799), -1.0f);
    // 3.99 rather than 4 leaves room for the level still ramping up when the peak was taken.
    EXPECT_GE (h.processor.takeClipPeak(), 0.5f * 3.99f);

    setParameter (h.processor, "match", 0.0f);
    juce::Random random (3);
    juce::AudioBuffer<float> input (2, 6000);

    // The first 2400 samples are constant so the ramp down can be checked exactly; the random rest
    // shows the later bit-for-bit pass.
    for (int i = 0; i < 6000; ++i)
    {
        input.setSample (0, i, i < matchRamp ? 0.5f : random.nextFloat() - 0.5f);
        input.setSample (1, i, i < matchRamp ? -0.5f : random.nextFloat() - 0.5f);
    }

    const auto output = h.run (input);
    const auto target = matchTarget (gainDbFor (gain));

    // The ramp from the matched gain down to 1 goes beyond full scale: no limiting while match is off.
    EXPECT_GT (output.getSample (0, 0), 1.9f);
    EXPECT_LT (output.getSample (1, 0), -1.9f);
    expectRamp (output.getReadPointer (0), matchRamp, 0.5f * target, 0.5f, matchRamp);
    EXPECT_TRUE (bitIdentical (output, 0, matchRamp, input, 0, matchRamp, 6000 - matchRamp));
    EXPECT_TRUE (bitIdentical (output, 1, matchRamp, input, 1, matchRamp, 6000 - matchRamp));
    // Only the clip peak from this run is left, since the earlier peak was taken above, and
    // nothing clipped here.
    EXPECT_EQ (h.processor.takeClipPeak(), 0.0f);
}

TEST (AudioPath, ClippedMatchGainIsLimitedAndReportsItsPeak)
{
    ProcessorHarness h;
    // The extra 0.01 dB puts the gain just over 2, so 0.75 becomes about 1.502 and must be
    // limited.
    h.setMatchGainDb (gainDbFor (2.0f) + 0.01f);
    setParameter (h.processor, "match", 1.0f);

    const auto output = h.run (constantSignal ({ 0.75f, -0.75f }, 4800));
    EXPECT_EQ (output.getSample (0, 4799), 1.0f);
    EXPECT_EQ (output.getSample (1, 4799), -1.0f);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (output.getMagnitude (ch, 0, 4800), 1.0f);

    EXPECT_GE (h.processor.takeClipPeak(), 1.5f);
    EXPECT_EQ (h.processor.takeClipPeak(), 0.0f) << "taking the peak resets it";
}

//==============================================================================
TEST (AudioPath, ListenFadesToSilenceWithNoReference)
{
    // No side-chain bus is present, so there is no reference and listening fades the main signal
    // to 0 over 960 samples.
    ProcessorHarness h (stereoSet, disabledSet);
    EXPECT_FALSE (h.processor.isReferenceAvailable());
    setParameter (h.processor, "listen", 1.0f);

    const auto output = h.run (constantSignal ({ 0.5f, -0.25f }, 2000), 128);
    EXPECT_FALSE (h.processor.isReferenceAvailable());
    expectRamp (output.getReadPointer (0), 2000, 0.5f, 0.0f, shortRamp);
    expectRamp (output.getReadPointer (1), 2000, -0.25f, 0.0f, shortRamp);
}

// After the 960-sample crossfade the output is the side-chain bit for bit; turning listen off
// crossfades back to the mix the same way.
TEST (AudioPath, ListenCrossfadesToTheSideChainAndBack)
{
    ProcessorHarness h;
    setParameter (h.processor, "listen", 1.0f);

    const auto sideChain = constantSignal ({ 0.75f, -0.125f }, 2000);
    const auto output = h.run (constantSignal ({ 0.25f, 0.5f }, 2000), sideChain);
    EXPECT_TRUE (h.processor.isReferenceAvailable());
    expectRamp (output.getReadPointer (0), 2000, 0.25f, 0.75f, shortRamp);
    expectRamp (output.getReadPointer (1), 2000, 0.5f, -0.125f, shortRamp);
    EXPECT_TRUE (bitIdentical (output, 0, shortRamp, sideChain, 0, shortRamp, 2000 - shortRamp));

    setParameter (h.processor, "listen", 0.0f);
    const auto mix = constantSignal ({ 0.25f, 0.5f }, 2000);
    const auto back = h.run (mix, sideChain);
    expectRamp (back.getReadPointer (0), 2000, 0.75f, 0.25f, shortRamp);
    EXPECT_TRUE (bitIdentical (back, 1, shortRamp, mix, 1, shortRamp, 2000 - shortRamp));
}

// A one-channel side-chain carries -0.6, and both output channels reach that value.
TEST (AudioPath, MonoSideChainFeedsBothReferenceChannels)
{
    ProcessorHarness h (stereoSet, monoSet);
    setParameter (h.processor, "listen", 1.0f);

    const auto output = h.run (constantSignal ({ 0.1f, 0.2f }, 1500), constantSignal ({ -0.6f }, 1500));
    EXPECT_TRUE (h.processor.isReferenceAvailable());
    expectRamp (output.getReadPointer (0), 1500, 0.1f, -0.6f, shortRamp);
    expectRamp (output.getReadPointer (1), 1500, 0.2f, -0.6f, shortRamp);
}

//==============================================================================
TEST (AudioPath, MonoAndSideRampOver20ms)
{
    // Side gives (L - R) / 2 in both channels and mono gives (L + R) / 2 in both, e.g. 0.625 and
    // 0.125 give 0.25 for side and 0.375 for mono.
    struct Case
    {
        const char* id;
        float left, right;
        float leftAfter, rightAfter;
    };

    const Case cases[] = {
        { "side", 0.5f, 0.5f, 0.0f, 0.0f },     // equal channels have no side signal
        { "mono", 0.5f, -0.5f, 0.0f, 0.0f },    // opposite channels sum to nothing
        { "side", 0.625f, 0.125f, 0.25f, 0.25f },
        { "mono", 0.625f, 0.125f, 0.375f, 0.375f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " " << c.left << " " << c.right);
        ProcessorHarness h;
        setParameter (h.processor, c.id, 1.0f);

        const auto output = h.run (constantSignal ({ c.left, c.right }, 2000), 100);
        expectRamp (output.getReadPointer (0), 2000, c.left, c.leftAfter, shortRamp);
        expectRamp (output.getReadPointer (1), 2000, c.right, c.rightAfter, shortRamp);

        // Switching back ramps to the plain stereo signal, which then passes bit for bit.
        setParameter (h.processor, c.id, 0.0f);
        const auto input = constantSignal ({ c.left, c.right }, 2000);
        const auto back = h.run (input, 100);
        expectRamp (back.getReadPointer (0), 2000, c.leftAfter, c.left, shortRamp);
        EXPECT_TRUE (bitIdentical (back, 0, shortRamp, input, 0, shortRamp, 2000 - shortRamp));
        EXPECT_TRUE (bitIdentical (back, 1, shortRamp, input, 1, shortRamp, 2000 - shortRamp));
    }
}

// With a one-channel main bus, mono and side have no pair of channels to combine and leave the
// signal bit for bit, while the match gain still applies.
TEST (AudioPath, MonoMainBusPassesThroughAndIgnoresMonoAndSide)
{
    ProcessorHarness h (monoSet, disabledSet);
    ASSERT_EQ (h.getNumMainChannels(), 1);
    juce::AudioBuffer<float> input (1, 2000);

    for (int i = 0; i < 2000; ++i)
        input.setSample (0, i, std::sin ((float) i * 0.01f) * 0.8f);

    EXPECT_TRUE (bitIdentical (h.run (input), 0, 0, input, 0, 0, 2000));

    for (auto* id : { "mono", "side" })
    {
        setParameter (h.processor, id, 1.0f);
        EXPECT_TRUE (bitIdentical (h.run (input), 0, 0, input, 0, 0, 2000)) << id;
        setParameter (h.processor, id, 0.0f);
    }

    // The match gain still works on the one channel.
    h.setMatchGainDb (gainDbFor (0.5f));
    setParameter (h.processor, "match", 1.0f);
    const auto matched = h.run (constantSignal ({ 0.5f }, 3000));
    expectRamp (matched.getReadPointer (0), 3000, 0.5f, 0.5f * matchTarget (gainDbFor (0.5f)), matchRamp);
}

// The output reaches -0.25, the side-chain's left channel, not the average (−0.25 + 0.9) / 2 =
// 0.325.
TEST (AudioPath, MonoMainBusWithSideChainListensToIt)
{
    ProcessorHarness h (monoSet, stereoSet);
    setParameter (h.processor, "listen", 1.0f);

    const auto output = h.run (constantSignal ({ 0.5f }, 1500), constantSignal ({ -0.25f, 0.9f }, 1500));
    expectRamp (output.getReadPointer (0), 1500, 0.5f, -0.25f, shortRamp);
}

//==============================================================================
TEST (AudioPath, BlockLargerThanPreparedGrowsScratchAndProcessesAlike)
{
    // A processor prepared for small blocks gets one far larger block; it must give what a processor
    // prepared for that size gives, in every stage that uses the scratch channels.
    ProcessorHarness small (stereoSet, disabledSet, 48000.0, 64);
    // Both harnesses get the same settings and the same 3000-sample block; only the prepared block
    // size differs.
    ProcessorHarness large (stereoSet, disabledSet, 48000.0, 3000);

    for (auto* h : { &small, &large })
    {
        h->setMatchGainDb (-6.0f);
        setParameter (h->processor, "match", 1.0f);
        setParameter (h->processor, "listen", 1.0f);
        setParameter (h->processor, "side", 1.0f);
    }

    juce::AudioBuffer<float> input (2, 3000);
    juce::Random random (11);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    const auto fromSmall = small.run (input, 3000);
    const auto fromLarge = large.run (input, 3000);
    // The scratch buffer prepared for 64 samples must have grown to hold the whole block.
    EXPECT_GE (tn::ProcessorTestAccess::scratch (small.processor).getNumSamples(), 3000);
    EXPECT_TRUE (bitIdentical (fromSmall, 0, 0, fromLarge, 0, 0, 3000));
    EXPECT_TRUE (bitIdentical (fromSmall, 1, 0, fromLarge, 1, 0, 3000));
    // A check that the stages changed the signal, so the equality above compares processed output
    // and not two plain copies.
    EXPECT_NE (fromSmall.getSample (0, 100), input.getSample (0, 100)) << "the stages did run";
}

// A zero-length block must not move the timeline counter, even with listen on.
TEST (AudioPath, EmptyBlockIsLeftAlone)
{
    ProcessorHarness h;
    setParameter (h.processor, "listen", 1.0f);
    const auto before = h.processor.getTimelinePosition (0);

    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    h.processor.processBlock (empty, midi);

    EXPECT_EQ (h.processor.getTimelinePosition (0), before);
}

/** A processor that takes any layout, so that a host can hand it a main bus with no channels. */
struct AnyLayoutProcessor : tn::TonmirraProcessor
{
    // Accepts every layout, including one whose main bus is disabled.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

TEST (AudioPath, MainBusWithNoChannelsIsLeftAlone)
{
    AnyLayoutProcessor processor;
    // Main bus disabled, stereo side-chain: the two channels handed in must come back untouched
    // even with listen and side on.
    ASSERT_TRUE (processor.setBusesLayout (tn::test::busesLayout (disabledSet, stereoSet)));
    processor.prepareToPlay (48000.0, 256);
    setParameter (processor, "listen", 1.0f);
    setParameter (processor, "side", 1.0f);

    auto block = constantSignal ({ 0.5f, -0.5f }, 256);
    const auto original = block;
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    EXPECT_TRUE (bitIdentical (block, 0, 0, original, 0, 0, 256));
    EXPECT_TRUE (bitIdentical (block, 1, 0, original, 1, 0, 256));
}

TEST (AudioPath, ABufferWithoutTheSideChainsChannelsHasNoSideChain)
{
    // The stereo side-chain is on, but the caller hands three channels instead of four: the
    // pointers past them are the buffer's own spare slots, not audio, and must not be read.
    ProcessorHarness h (stereoSet, stereoSet, 48000.0, 256);
    setParameter (h.processor, "listen", 1.0f);

    std::vector<float> left (256, 0.25f), right (256, -0.25f), spare (256, 0.5f);
    float* channels[] { left.data(), right.data(), spare.data() };
    juce::MidiBuffer midi;

    // 40 blocks of 256 samples (10240) leave the 960-sample listen fade well finished.
    for (int i = 0; i < 40; ++i)
    {
        // The buffer wraps the three vectors directly, so the processor writes its output into
        // left and right in place.
        juce::AudioBuffer<float> block (channels, 3, 256);
        h.processor.processBlock (block, midi);
    }

    EXPECT_FALSE (h.processor.isReferenceAvailable()) << "no side-chain reached the block";
    EXPECT_EQ (left.back(), 0.0f) << "listening to a missing reference fades to silence";
}

//==============================================================================
TEST (AudioPath, DenormalsAreFlushedInsideTheCallback)
{
    // A denormal times a gain stays denormal unless the callback flushes it; this thread does not.
    volatile float tiny = 1.0e-39f;
    volatile float half = 0.5f;
    // Only meaningful if the test thread keeps denormals; if it flushed them already, a zero
    // output would prove nothing.
    ASSERT_NE (tiny * half, 0.0f) << "denormals must work outside the callback for this test to mean anything";

    // Each stage in turn multiplies the input by a ramping gain.
    for (auto* id : { "match", "listen", "side", "mono" })
    {
        SCOPED_TRACE (id);
        ProcessorHarness h (stereoSet, disabledSet);
        h.setMatchGainDb (gainDbFor (0.5f));
        setParameter (h.processor, id, 1.0f);

        // Every output sample must be exactly 0, which holds only if denormals are flushed while
        // the block is processed.
        const auto output = h.run (constantSignal ({ 1.0e-39f, -3.0e-39f }, 1000), 100);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (output.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;

        // The callback restores the caller's floating-point mode.
        EXPECT_NE (tiny * half, 0.0f);
    }
}

//==============================================================================
TEST (AudioPath, WithoutAPlayHeadConsecutiveBlocksGetConsecutivePositions)
{
    // Without a play head the counter advances by each block's length: 100 + 37 + 512 + 1 + 480 =
    // 1130 in all.
    ProcessorHarness h;
    juce::MidiBuffer midi;
    int64_t expected = 0;

    for (int n : { 100, 37, 512, 1, 480 })
    {
        EXPECT_EQ (h.processor.getTimelinePosition (0), expected);
        auto block = constantSignal ({ 0.1f, 0.1f, 0.0f, 0.0f }, n);
        h.processor.processBlock (block, midi);
        expected += n;
    }

    EXPECT_EQ (h.processor.getTimelinePosition (0), expected);
}

TEST (AudioPath, PlayHeadTimeInSamplesHoldsTheCounter)
{
    // A play head reporting a time in samples of 0 or more gives the position and holds the
    // internal counter; a negative time, a position with no time, or no position leaves the
    // counter advancing.
    struct Case
    {
        const char* what;
        std::optional<int64_t> timeInSamples;
        bool reportsPosition;
        bool counterAdvances;
    };

    const Case cases[] = {
        { "time in samples", 96000, true, false },
        { "time zero", 0, true, false },
        { "negative time", -5, true, true },
        { "position without time", std::nullopt, true, true },
        { "no position", std::nullopt, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness h;
        tn::test::HostTransport head;
        head.reportsPosition = c.reportsPosition;
        head.playing = false;
        head.samples = c.timeInSamples;

        // Runs 300 samples before the play head is attached, so the counter has a known starting
        // value.
        h.run (constantSignal ({ 0.1f, 0.1f }, 300), 100); // counter at 300
        h.processor.setPlayHead (&head);

        // Only a non-negative reported time is expected to come back as the position.
        if (c.timeInSamples && *c.timeInSamples >= 0)
        {
            EXPECT_EQ (h.processor.getTimelinePosition (512), *c.timeInSamples);
        }

        h.run (constantSignal ({ 0.1f, 0.1f }, 1024), 512);

        h.processor.setPlayHead (nullptr);
        const auto advanced = c.counterAdvances ? 1024 : 0;
        // With the play head removed the position is the counter alone: 300 if it was held, 300 +
        // 1024 = 1324 if it advanced.
        EXPECT_EQ (h.processor.getTimelinePosition (0), 300 + advanced);
    }
}

} // namespace
