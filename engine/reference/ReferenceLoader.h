#pragma once

#include "ReferenceSlot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

namespace tn
{

namespace referenceLimits
{
    constexpr int overviewPoints = 1024;
}

/** Decodes (openAudioFile, decodeAudioFile) and analyses a whole reference file (loader thread).
    The slot holds the audio, the analysis and the overview, or an error text; when cancel is
    raised it comes back with neither audio nor error. */
ReferenceSlot loadReferenceFile (const juce::File& file, juce::AudioFormatManager& formats,
                                 const std::atomic<bool>* cancel);

/** overviewPoints peak magnitudes of the whole buffer, one per equal block (both channels). */
std::vector<float> buildOverview (const juce::AudioBuffer<float>& audio);

} // namespace tn
