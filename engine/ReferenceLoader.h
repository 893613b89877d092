#pragma once

#include "ReferenceSlot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

namespace tn
{

/** Limits on what a reference file may claim before anything is allocated for it. */
namespace referenceLimits
{
    constexpr double maxSeconds = 1200.0;     // 20 minutes; exactly 20 minutes is accepted
    constexpr double minSampleRate = 8000.0;
    constexpr double maxSampleRate = 768000.0;
    constexpr int maxChannels = 64;
    constexpr int maxBitsPerSample = 64;

    // Compressed audio with any content left in it takes well over a thirtieth of a bit per
    // sample; a file claiming more frames per byte than this holds (next to) nothing but digital
    // silence, or less audio than it says, and would only make us allocate for nothing.
    constexpr juce::int64 maxFramesPerByte = 256;

    constexpr int readPiece = 262144;
    constexpr int overviewPoints = 1024;
}

/** Decodes and analyses a whole reference file (loader thread). The slot holds the audio, the
    analysis and the overview, or an error text; when cancel is raised it comes back with
    neither audio nor error. */
ReferenceSlot loadReferenceFile (const juce::File& file, juce::AudioFormatManager& formats,
                                 const std::atomic<bool>* cancel);

/** overviewPoints peak magnitudes of the whole buffer, one per equal block (both channels). */
std::vector<float> buildOverview (const juce::AudioBuffer<float>& audio);

} // namespace tn
