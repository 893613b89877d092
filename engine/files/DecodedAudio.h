#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace tn
{

/** A two-channel buffer for a whole decoded file. On Linux its samples are backed by huge pages
    where the system allows it: a four-minute song takes some 20,000 ordinary pages, and faulting
    each one in on first write costs more than decoding it. Throws std::bad_alloc when the memory
    is not there. */
std::shared_ptr<juce::AudioBuffer<float>> makeDecodedAudio (int numSamples);

} // namespace tn
