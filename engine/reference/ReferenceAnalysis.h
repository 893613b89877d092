#pragma once

#include "../analysis/CurveData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tn
{

/** True when cancel is given and raised. */
inline bool isCancelled (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

/** Analyses a span of decoded reference audio: loudness, loudness range, true peak, the stereo
    reading and the mean spectra on the grid. start and end are seconds; start not below end
    means the whole file. Stops early (returning an invalid analysis) when cancel is raised.
    The analysis is valid when the span was long enough, held a spectrum frame above the silence
    threshold and measured above -69 LUFS. */
CurveData analyseReferenceAudio (const juce::AudioBuffer<float>& audio, double sampleRate,
                                 const juce::String& name, const std::atomic<bool>* cancel,
                                 double start, double end);

} // namespace tn
