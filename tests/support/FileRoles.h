#pragma once

// An audio file read in both roles a file plays: as the reference (the loader the window's drop
// and the saved state use) and as the offline driver's mix or side-chain (its own reader), each
// reading written to the reading log.

#include "ReadingLog.h"

#include "engine/reference/ReferenceLoader.h"
#include "tools/offline/AudioFileInput.h"

namespace tn::test
{

struct RoleReadings
{
    ReferenceSlot reference;
    offline::AudioFileInput mix;

    /** True when both roles loaded the file: the same samples at the same rate. */
    bool loadedAlike() const
    {
        if (reference.audio == nullptr || mix.error.isNotEmpty() || mix.rate != reference.sampleRate
            || mix.audio.getNumSamples() != reference.audio->getNumSamples())
            return false;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < mix.audio.getNumSamples(); ++i)
                if (mix.audio.getSample (ch, i) != reference.audio->getSample (ch, i))
                    return false;

        return true;
    }

    /** True when both roles refused the file as damaged, each with its own text. */
    bool damaged (const juce::File& file) const
    {
        return reference.audio == nullptr && reference.error == file.getFileName() + " is damaged."
               && mix.error == "couldn't read " + file.getFullPathName() + ": it is damaged";
    }

    /** True when both roles refused the file, the reference with the text given ("{}" standing
        for the file's name), the mix with a text that names the file and starts its reason with
        the one given. */
    bool refused (const juce::File& file, const juce::String& referenceText, const juce::String& mixReason) const
    {
        return reference.audio == nullptr && reference.error == referenceText.replace ("{}", file.getFileName())
               && mix.error.startsWith ("couldn't read " + file.getFullPathName() + ": " + mixReason);
    }

    /** True when both roles refused the file for a change of sample rate partway, the reference
        with the text given ("{}" standing for the file's name). */
    bool refusedForItsRate (const juce::File& file, const juce::String& referenceText) const
    {
        return refused (file, referenceText, "its sample rate changes partway");
    }
};

inline RoleReadings readInBothRoles (const juce::File& file, juce::AudioFormatManager& formats, const juce::String& what)
{
    RoleReadings r { loadReferenceFile (file, formats, nullptr), offline::readAudioFile (file, 0.0, formats) };
    logReading (what + " as the reference", r.reference);
    logReading (what + " as the mix", r.mix.error, r.mix.error.isEmpty() ? &r.mix.audio : nullptr, r.mix.rate);
    return r;
}

} // namespace tn::test
