/*
 * Turns a file on disk into a ReferenceSlot. A missing file, a decoding problem, a cancel or a
 * failed analysis each return early, with error text or with nothing. Only after a valid analysis
 * are the overview and block tables built and the audio and rate moved into the slot. As a result,
 * a slot with audio always has its tables, and a slot without audio has either an error or was
 * cancelled.
 */
#include "ReferenceLoader.h"

#include "ReferenceAnalysis.h"
#include "ReferenceBlocks.h"

#include "../files/GuardedAudioFile.h"

#include <cmath>

namespace tn
{

namespace
{
    /** "24-bit", "16-bit float". */
    juce::String describeDepth (const DecodedAudioFile& decoded)
    {
        return juce::String (decoded.bitsPerSample) + "-bit" + (decoded.floatingPoint ? " float" : "");
    }

    /** "44100 Hz". */
    juce::String describeRate (double rate)
    {
        return juce::String ((juce::int64) std::llround (rate)) + " Hz";
    }

    // Maps each decoder problem to a message; none, unreadable and any unlisted value fall through
    // to the generic one.
    juce::String describeProblem (const DecodedAudioFile& decoded, const juce::String& fileName)
    {
        switch (decoded.problem)
        {
            case AudioFileProblem::noAudio:          return fileName + " has no audio.";
            case AudioFileProblem::tooLong:          return fileName + " is longer than 20 minutes.";
            case AudioFileProblem::tooLarge:         return fileName + " is too large to load.";
            case AudioFileProblem::damaged:          return fileName + " is damaged.";
            case AudioFileProblem::unsupportedRate:
                return fileName + " has an unsupported sample rate (" + describeRate (decoded.sampleRate) + ").";
            case AudioFileProblem::unsupportedDepth:
                return fileName + " has an unsupported bit depth (" + describeDepth (decoded) + ").";
            case AudioFileProblem::rateChanges:
                return fileName + " changes its sample rate partway (" + describeRate (decoded.sampleRate) + ", then "
                       + describeRate (decoded.laterRate) + ").";
            case AudioFileProblem::formatChanges:
                return fileName + " changes from Ogg Vorbis to " + decoded.laterFormat + " partway.";
            case AudioFileProblem::none:
            case AudioFileProblem::unreadable:       break;
        }

        return "Couldn't read " + fileName + ". Try WAV, AIFF, FLAC or MP3.";
    }
}

std::vector<float> buildOverview (const juce::AudioBuffer<float>& audio)
{
    // The overview always has overviewPoints entries, and they are zeros for an empty buffer.
    std::vector<float> overview ((size_t) referenceLimits::overviewPoints, 0.0f);
    const auto length = (juce::int64) audio.getNumSamples();

    if (length <= 0)
        return overview;

    for (int i = 0; i < referenceLimits::overviewPoints; ++i)
    {
        // 64-bit products: i x length overflows 32 bits for files of a few minutes at high rates.
        const auto first = (juce::int64) i * length / referenceLimits::overviewPoints;
        const auto next = (juce::int64) (i + 1) * length / referenceLimits::overviewPoints;
        // Each point reads at least one sample. For 512 samples, points 0 and 1 both get first 0
        // and count 1, so they read the same sample.
        const auto count = juce::jmax (first + 1, next) - first;
        float peak = 0.0f;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            peak = juce::jmax (peak, audio.getMagnitude (ch, (int) first, (int) juce::jmin (count, length - first)));

        overview[(size_t) i] = peak;
    }

    return overview;
}

ReferenceSlot loadReferenceFile (const juce::File& file, juce::AudioFormatManager& formats,
                                 const std::atomic<bool>* cancel)
{
    ReferenceSlot slot;
    slot.path = file.getFullPathName();
    const auto fileName = file.getFileName();

    // A file that is not there (a drive not mounted, a folder renamed) is not one no format reads.
    if (! file.exists())
    {
        slot.error = fileName + " wasn't found.";
        return slot;
    }

    // The opened file goes straight to the decoder, with the same cancel flag for both steps.
    auto decoded = decodeAudioFile (openAudioFile (file, formats, cancel), cancel);

    if (decoded.problem != AudioFileProblem::none)
    {
        slot.error = describeProblem (decoded, fileName);
        return slot;
    }

    // With no problem reported, null audio means the decoder stopped on cancel, so the slot has
    // neither audio nor error.
    if (decoded.audio == nullptr)
        return slot;  // cancelled

    const auto rate = decoded.sampleRate;
    auto audio = std::move (decoded.audio);
    // Start 0 and end 0 mean start is not below end, which selects the whole file.
    slot.analysis = analyseReferenceAudio (*audio, rate, file.getFileNameWithoutExtension(), cancel, 0.0, 0.0);

    if (! slot.analysis.valid)
    {
        // A cancelled analysis is also invalid, so the error is set only when no cancel was
        // raised.
        if (! isCancelled (cancel))
            slot.error = fileName + " is silent or too short to analyse.";

        return slot;
    }

    // These full passes over the audio run only for files that passed the analysis.
    slot.overview = buildOverview (*audio);
    buildBlockTables (*audio, slot.blockPeaks, slot.blockPower);
    // The audio is moved in last, after everything that reads it through the local pointer.
    slot.audio = std::move (audio);
    slot.sampleRate = rate;
    return slot;
}

} // namespace tn
