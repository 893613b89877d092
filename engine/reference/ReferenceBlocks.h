#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tn
{

/** The whole-file tables the waveform strip draws a reference from at any zoom: the peak
    magnitude and the mean square of each of 16384 equal blocks of the file. They are built on
    the loader thread together with the overview, so no window ever waits for a pass over the
    whole file. */
namespace referenceBlocks
{
    constexpr int count = 16384;
}

/** Samples [start, end) of a file. */
struct SampleSpan
{
    int start = 0;
    int end = 0;
};

/** The samples of block i of a file of numSamples samples: from floor (i S / 16384) to
    max (that + 1, floor ((i + 1) S / 16384)), cut at S. Blocks of a file shorter than the
    table share samples. */
SampleSpan blockSamples (int block, int numSamples);

/** The sum of the squares of every channel's samples over the span, accumulated in double and
    divided by max (1, channels x samples). Each channel's squares go to four sums in turn
    (sample i to sum i mod 4), which are added as (s0 + s1) + (s2 + s3) after the channel's
    last sample and then to the total, channel after channel: four independent sums run at
    memory speed where one would wait for each addition. */
double blockMeanSquare (const juce::AudioBuffer<float>& audio, SampleSpan span);

/** The larger of the channels' peak magnitudes over the span. */
float blockPeak (const juce::AudioBuffer<float>& audio, SampleSpan span);

/** Fills both tables (referenceBlocks::count values each) for the whole buffer. */
void buildBlockTables (const juce::AudioBuffer<float>& audio, std::vector<float>& peaks, std::vector<float>& power);

} // namespace tn
