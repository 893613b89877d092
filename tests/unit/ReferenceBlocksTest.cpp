// The waveform's whole-file block tables: their blocks, their exact values, and how they travel
// from the loader through the processor.

#include "engine/reference/ReferenceBlocks.h"

#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

/** The tables as written out by hand from their definition, one sample at a time: each
    channel's squares in four sums taken in turn. */
void referenceTables (const juce::AudioBuffer<float>& audio, std::vector<float>& peaks, std::vector<float>& power)
{
    // S is widened to long long so that i * S stays exact: for the 115200000-sample case, 16383 *
    // S is about 1.9e12, far beyond an int.
    const auto S = (long long) audio.getNumSamples();
    peaks.assign (16384, 0.0f);
    power.assign (16384, 0.0f);

    for (long long i = 0; i < 16384; ++i)
    {
        // Block i spans i*S/16384 up to (i+1)*S/16384, rounded down, widened to at least one
        // sample and clipped to S. With S = 20000, block 4 runs from 4 to 6. When S < 16384,
        // neighbouring blocks repeat samples; when S is 0, every span is empty.
        const auto first = i * S / 16384;
        const auto end = std::min (std::max (first + 1, (i + 1) * S / 16384), S);
        double sum = 0.0;
        float peak = 0.0f;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            double sums[4] {};

            for (auto k = first; k < end; ++k)
            {
                const auto v = audio.getSample (ch, (int) k);
                // Squares go round-robin into four lanes and are combined pairwise below, so exact
                // equality with buildBlockTables holds only if it adds in this same order.
                sums[(k - first) % 4] += (double) v * (double) v;
                peak = std::max (peak, std::abs (v));
            }

            sum += (sums[0] + sums[1]) + (sums[2] + sums[3]);
        }

        peaks[(size_t) i] = peak;
        // The mean runs over every channel's samples in the block; the max with 1 makes an empty
        // span give zero instead of dividing by zero.
        power[(size_t) i] = (float) (sum / (double) std::max (1LL, audio.getNumChannels() * (end - first)));
    }
}

TEST (ReferenceBlocks, BlocksSplitTheFileEvenly)
{
    struct Case { int block, samples; SampleSpan span; };

    // With 1000 samples, block 16383 starts at 16383 * 1000 / 16384 = 999.94, which rounds down to
    // 999.
    const Case cases[] {
        { 0, 16384 * 3, { 0, 3 } },
        { 16383, 16384 * 3, { 49149, 49152 } },
        { 1, 20000, { 1, 2 } },            // 20000 / 16384 = 1.22 samples a block
        { 4, 20000, { 4, 6 } },
        { 0, 1000, { 0, 1 } },             // fewer samples than blocks: each holds one
        { 16383, 1000, { 999, 1000 } },
        { 16383, 0, { 0, 0 } },
        { 16383, 115200000, { 115192968, 115200000 } },   // 20 minutes at 96 kHz: no overflow
    };

    for (const auto& c : cases)
    {
        const auto span = blockSamples (c.block, c.samples);
        EXPECT_EQ (span.start, c.span.start) << c.block << " of " << c.samples;
        EXPECT_EQ (span.end, c.span.end) << c.block << " of " << c.samples;
    }
}

TEST (ReferenceBlocks, TablesHoldEveryBlocksPeakAndMeanSquareExactly)
{
    // A fixed seed makes any failing block repeat on every run.
    juce::Random random (77);

    // At 1000 and 1 samples, blocks share samples; at 1, every block is sample 0.
    for (const auto length : { 3000001, 20000, 1000, 1 })
    {
        juce::AudioBuffer<float> audio (2, length);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                audio.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * (ch == 0 ? 0.3f : 0.9f));

        std::vector<float> peaks, power, expectedPeaks, expectedPower;
        buildBlockTables (audio, peaks, power);
        referenceTables (audio, expectedPeaks, expectedPower);

        ASSERT_EQ (peaks.size(), 16384u);
        ASSERT_EQ (power.size(), 16384u);

        for (size_t i = 0; i < 16384; ++i)
        {
            // Equality is exact, with no tolerance: any other summation order could change the
            // last bit.
            ASSERT_EQ (peaks[i], expectedPeaks[i]) << "block " << i << " of " << length;
            ASSERT_EQ (power[i], expectedPower[i]) << "block " << i << " of " << length;
        }
    }

    // The four sums differ from one running sum by far less than a float can tell.
    {
        // 1000003 % 4 = 3, so the four lanes end up with uneven counts.
        juce::AudioBuffer<float> audio (2, 1000003);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        double running = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                running += (double) audio.getSample (ch, i) * (double) audio.getSample (ch, i);

        // The lane sum must agree with the single running sum to within 1e-12 relative.
        EXPECT_NEAR (blockMeanSquare (audio, { 0, audio.getNumSamples() }) / (running / (2.0 * audio.getNumSamples())), 1.0, 1e-12);
    }

    // An empty file has silent tables of the full size.
    std::vector<float> peaks, power;
    // Two channels with no samples still give 16384 entries, each zero.
    buildBlockTables (juce::AudioBuffer<float> (2, 0), peaks, power);
    EXPECT_EQ (peaks, std::vector<float> (16384, 0.0f));
    EXPECT_EQ (power, std::vector<float> (16384, 0.0f));
}

TEST (ReferenceBlocks, TheLoaderBuildsThemAndTheProcessorInstallsAndClearsThem)
{
    const auto folder = makeTempFolder ("blocks");
    const auto file = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (writeAudioFile (file, makeSine (2, 96000, 48000.0, 1000.0, 0.5f), 48000.0, 24));

    TonmirraProcessor processor;
    processor.loadReference (file);
    // Loading finishes asynchronously, so the message loop is pumped until the processor stops
    // loading or the 60000 limit runs out.
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.isLoading(); }, 60000));
    ASSERT_TRUE (processor.hasReference()) << processor.getReferenceMessage();

    std::vector<float> peaks, power;
    // Tables rebuilt from the processor's decoded audio show that it installs exactly what
    // buildBlockTables gives for that audio.
    buildBlockTables (*processor.getReferenceAudio(), peaks, power);
    EXPECT_EQ (processor.getReferenceBlockPeaks(), peaks);
    EXPECT_EQ (processor.getReferenceBlockPower(), power);
    // The tone's amplitude is 0.5, so the loudest block peak lies near 0.5.
    EXPECT_NEAR (*std::max_element (peaks.begin(), peaks.end()), 0.5f, 1.0e-3f);

    // Clearing the reference empties both tables rather than zeroing them.
    processor.clearReference();
    EXPECT_TRUE (processor.getReferenceBlockPeaks().empty());
    EXPECT_TRUE (processor.getReferenceBlockPower().empty());
}

} // namespace
} // namespace tn::test
