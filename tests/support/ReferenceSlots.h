#pragma once

// Crafted reference files for the views: audio made in the test and installed on a processor
// through its synchronous install path, with the overview and block tables the loader builds.

#include "engine/reference/ReferenceBlocks.h"
#include "engine/reference/ReferenceLoader.h"
#include "engine/TonmirraProcessor.h"

#include <cmath>
#include <memory>

namespace tn::test
{

/** A slot as the loader hands it over, for audio made by the test. */
inline ReferenceSlot makeReferenceSlot (std::shared_ptr<juce::AudioBuffer<float>> audio, double rate,
                                        const juce::String& path = "/music/Crafted Reference.wav")
{
    ReferenceSlot slot;
    slot.path = path;
    slot.sampleRate = rate;
    slot.analysis.name = juce::File (path).getFileNameWithoutExtension();
    slot.analysis.sampleRate = rate;
    slot.analysis.lengthSeconds = audio->getNumSamples() / rate;
    slot.overview = buildOverview (*audio);
    buildBlockTables (*audio, slot.blockPeaks, slot.blockPower);
    slot.audio = std::move (audio);
    return slot;
}

inline ReferenceSlot makeReferenceSlot (juce::AudioBuffer<float> audio, double rate,
                                        const juce::String& path = "/music/Crafted Reference.wav")
{
    return makeReferenceSlot (std::make_shared<juce::AudioBuffer<float>> (std::move (audio)), rate, path);
}

/** Stereo audio of a 1 kHz sine whose level (dBFS, peak) changes at given times: levels[i]
    holds from times[i] on. */
inline juce::AudioBuffer<float> makeSineLevels (double rate, double seconds, std::initializer_list<std::pair<double, float>> levels)
{
    const auto length = (int) std::lround (rate * seconds);
    juce::AudioBuffer<float> audio (2, length);

    for (int i = 0; i < length; ++i)
    {
        float db = -100.0f;

        for (const auto& [from, level] : levels)
            if (i >= (int) std::lround (from * rate))
                db = level;

        const auto v = juce::Decibels::decibelsToGain (db) * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate);
        audio.setSample (0, i, v);
        audio.setSample (1, i, v);
    }

    return audio;
}

/** The strip tests' standard file: ten seconds at 48 kHz, the first half a 1 kHz sine at -6 dBFS,
    the second half at -46 dBFS. */
inline juce::AudioBuffer<float> makeLoudThenQuiet (double rate = 48000.0, double seconds = 10.0)
{
    return makeSineLevels (rate, seconds, { { 0.0, -6.0f }, { seconds / 2.0, -46.0f } });
}

} // namespace tn::test
