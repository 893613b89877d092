#pragma once

#include "RefStripTime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tn
{

/** What the waveform's columns are computed from: the decoded reference (null when none), its
    length in seconds, its 1024-point overview and its two block tables (ReferenceBlocks.h). */
struct WaveformSource
{
    const juce::AudioBuffer<float>* audio = nullptr;
    double length = 0.0;
    const std::vector<float>& overview;
    const std::vector<float>& blockPeaks;
    const std::vector<float>& blockPower;
};

/** The peak and RMS levels of each of n columns spanning the view, into peaks and rms (n values
    each). Peaks come from the overview while a column spans at least one of its points, else
    from the block table; RMS levels from the block table. Columns narrower than a block read
    their own samples, both levels in one pass over each column. Without an overview there are
    no peaks, without audio no RMS. */
void computeColumnLevels (const WaveformSource& source, TimeSpan view, int n, std::vector<float>& peaks, std::vector<float>& rms);

/** The factor that makes the loudest point of the overview 1 (1 for a silent overview). */
float getLoudestScale (const std::vector<float>& overview);

/** A level as a fraction of the waveform's half height: 0 dB (after the factor) fills it,
    -30 dB and below are flat. */
float levelToHeight (float level, float loudestScale);

/** The drawn heights of the first min (peaks, rms) columns: each the mean of itself and its two
    neighbours, the peak at least 0.02, the RMS at least 0.01 and never above the peak. */
void computeDrawnHeights (const std::vector<float>& peaks, const std::vector<float>& rms, float loudestScale,
                          std::vector<float>& peakHeights, std::vector<float>& rmsHeights);

} // namespace tn
