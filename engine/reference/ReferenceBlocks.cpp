/*
 * Reduces a file to referenceBlocks::count blocks, each with a peak and a mean square.
 * buildBlockTables takes every block index through blockSamples to get its span, then measures
 * that span with blockPeak and blockMeanSquare.
 */
#include "ReferenceBlocks.h"

namespace tn
{

SampleSpan blockSamples (int block, int numSamples)
{
    // 64-bit products: a block index times the length overflows 32 bits past 2^17 samples.
    const auto length = (juce::int64) numSamples;
    // For 100 samples, block 0 is [0, 1) and block 16383 is [99, 100); many blocks in between
    // share samples.
    const auto first = (juce::int64) block * length / referenceBlocks::count;
    const auto next = (juce::int64) (block + 1) * length / referenceBlocks::count;
    // The end is at least first + 1, so only an empty file gives an empty span.
    return { (int) juce::jmin (first, length), (int) juce::jmin (juce::jmax (first + 1, next), length) };
}

double blockMeanSquare (const juce::AudioBuffer<float>& audio, SampleSpan span)
{
    const auto channels = audio.getNumChannels();
    const auto n = juce::jmax (0, span.end - span.start);
    double sum = 0.0;

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* samples = audio.getReadPointer (ch, span.start);
        double sums[4] {};
        int i = 0;

        for (; i + 4 <= n; i += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += (double) samples[i + k] * (double) samples[i + k];

        // Leftover samples keep the rotation going, with sample i added to sum i mod 4.
        for (; i < n; ++i)
            sums[i % 4] += (double) samples[i] * (double) samples[i];

        sum += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    // The max with 1 avoids a division by zero for an empty span or a buffer with no channels.
    return sum / (double) juce::jmax ((juce::int64) 1, (juce::int64) channels * n);
}

float blockPeak (const juce::AudioBuffer<float>& audio, SampleSpan span)
{
    float peak = 0.0f;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = juce::jmax (peak, audio.getMagnitude (ch, span.start, juce::jmax (0, span.end - span.start)));

    return peak;
}

void buildBlockTables (const juce::AudioBuffer<float>& audio, std::vector<float>& peaks, std::vector<float>& power)
{
    peaks.assign ((size_t) referenceBlocks::count, 0.0f);
    power.assign ((size_t) referenceBlocks::count, 0.0f);
    const auto length = audio.getNumSamples();

    // An empty buffer leaves both tables as all zeros.
    if (length <= 0)
        return;

    for (int i = 0; i < referenceBlocks::count; ++i)
    {
        const auto span = blockSamples (i, length);
        peaks[(size_t) i] = blockPeak (audio, span);
        power[(size_t) i] = (float) blockMeanSquare (audio, span);
    }
}

} // namespace tn
