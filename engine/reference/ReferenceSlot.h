#pragma once

#include "../analysis/CurveData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace tn
{

/** The result of loading one reference file: the decoded stereo audio with its whole-file
    analysis and overview, or an error text for the user. */
struct ReferenceSlot
{
    juce::String path;
    CurveData analysis;
    std::shared_ptr<juce::AudioBuffer<float>> audio;  // always two channels; null on failure
    double sampleRate = 0.0;
    std::vector<float> overview;                      // per-block peak magnitudes of the whole file
    std::vector<float> blockPeaks;                    // the waveform's finer tables (ReferenceBlocks.h)
    std::vector<float> blockPower;
    juce::String error;                               // empty on success
};

} // namespace tn
