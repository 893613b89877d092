#pragma once

// What the file-reading tables read, written down when a run asks for it: with the environment
// variable TONMIRRA_TEST_READINGS naming a file, every reading logged is appended to it as one
// line (what was read, its error text with the temporary HOME as "~", its length and rate, and
// a digest of every sample's bits). The heap test runs those tables twice with the heap filled differently and compares the
// two logs; without the variable, logging does nothing.

#include "engine/reference/ReferenceSlot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>
#include <cstring>

namespace tn::test
{

/** The environment variable that names the log. */
inline constexpr const char* readingLogVariable = "TONMIRRA_TEST_READINGS";

/** Appends one reading: what, the error (empty when it loaded), and the audio (null when none). */
inline void logReading (const juce::String& what, const juce::String& error, const juce::AudioBuffer<float>* audio, double rate)
{
    const auto* path = std::getenv (readingLogVariable);

    if (path == nullptr || *path == 0)
        return;

    juce::uint64 digest = 14695981039346656037ull;  // FNV-1a over the samples' bits

    if (audio != nullptr)
    {
        for (int ch = 0; ch < audio->getNumChannels(); ++ch)
        {
            for (int i = 0; i < audio->getNumSamples(); ++i)
            {
                juce::uint32 bits = 0;
                const auto sample = audio->getSample (ch, i);
                std::memcpy (&bits, &sample, sizeof (bits));
                digest = (digest ^ bits) * 1099511628211ull;
            }
        }
    }

    // The offline driver's texts name the whole path, under the run's own temporary HOME.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto line = what + " | " + error.replace (home, "~") + " | " + juce::String (audio != nullptr ? audio->getNumSamples() : -1) + " | "
                      + juce::String (rate) + " | " + juce::String::toHexString ((juce::int64) digest) + "\n";
    juce::File (juce::String::fromUTF8 (path)).appendText (line, false, false, "\n");
}

/** A reference slot as the loader filled it, with its integrated loudness and true peak. */
inline void logReading (const juce::String& what, const ReferenceSlot& slot)
{
    logReading (what + " (" + juce::String (slot.analysis.integrated) + " LUFS, " + juce::String (slot.analysis.truePeakDb) + " dBTP)",
                slot.error, slot.audio.get(), slot.sampleRate);
}

} // namespace tn::test
