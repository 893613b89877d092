/*
 * Turns a file into two-channel float audio at a requested rate, or into a one-line reason it
 * could not. readAudioFile refuses a missing path or anything that is not a regular file before
 * opening it, decodes through openAudioFile and decodeAudioFile, and turns any decoding problem
 * into a sentence with describe. When the rate asked for differs from the file's, resample
 * converts the audio. A failed allocation while moving or resampling is reported as a file too
 * large to load.
 */
#include "AudioFileInput.h"

#include "engine/files/GuardedAudioFile.h"

#include <cmath>
#include <filesystem>
#include <new>
#include <vector>

namespace tn::offline
{

namespace
{
    // Reads channels 0 and 1 of the source, so the source must hold two channels. Each output
    // channel is interpolated from a zero-padded copy of the input.
    juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& source, double fromRate, double toRate)
    {
        const auto ratio = fromRate / toRate;  // input samples per output sample
        const auto latency = (double) juce::WindowedSincInterpolator::getBaseLatency();
        // The interpolator's delay, converted from input samples to output samples; that many
        // leading output samples are produced and then dropped so the output lines up with the
        // input.
        const auto skip = (int) std::lround (latency / ratio);
        // For example, 1000 samples from 44100 to 48000 Hz: ratio 0.91875, outLength ceil (1088.4)
        // = 1089.
        const auto outLength = (int) std::ceil (source.getNumSamples() / ratio);

        // The interpolator reads ahead: pad the input so every output sample has its neighbours.
        const auto padding = (int) std::ceil ((skip + 2) * ratio + 2.0 * latency) + 2;
        juce::AudioBuffer<float> padded (2, source.getNumSamples() + padding);
        padded.clear();
        juce::AudioBuffer<float> out (2, outLength);
        // Holds skip extra samples at the front, which are dropped when copying into out.
        std::vector<float> scratch ((size_t) (outLength + skip));

        for (int ch = 0; ch < 2; ++ch)
        {
            padded.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
            // A new interpolator for each channel, so what it keeps from one channel never reaches
            // the next.
            juce::WindowedSincInterpolator interpolator;
            interpolator.process (ratio, padded.getReadPointer (ch), scratch.data(), outLength + skip);
            out.copyFrom (ch, 0, scratch.data() + skip, outLength);
        }

        return out;
    }

    /** Why a file could not be had, with what its header or reader claimed (a depth is named
        even when no reader opened the file). */
    juce::String describe (const DecodedAudioFile& decoded)
    {
        switch (decoded.problem)
        {
            case AudioFileProblem::noAudio:         return "it holds no audio";
            case AudioFileProblem::tooLong:         return "it is longer than 20 minutes";
            case AudioFileProblem::tooLarge:        return "it is too large to load";
            case AudioFileProblem::damaged:         return "it is damaged";
            case AudioFileProblem::unsupportedDepth:
                return "its " + juce::String (decoded.bitsPerSample) + "-bit " + (decoded.floatingPoint ? "floating-point" : "integer")
                       + " samples are not decoded";
            case AudioFileProblem::rateChanges:
                return "its sample rate changes partway, from " + juce::String (decoded.sampleRate) + " to "
                       + juce::String (decoded.laterRate) + " Hz";
            case AudioFileProblem::formatChanges:
                return "its format changes partway, from Ogg Vorbis to " + decoded.laterFormat;
            case AudioFileProblem::unsupportedRate:
                return "its sample rate of " + juce::String (decoded.sampleRate) + " Hz is outside "
                       + juce::String (audioFileLimits::minSampleRate, 0) + " to " + juce::String (audioFileLimits::maxSampleRate, 0) + " Hz";
            case AudioFileProblem::none:
            case AudioFileProblem::unreadable:      break;
        }

        return "not an audio file this program can decode";
    }
}

AudioFileInput readAudioFile (const juce::File& file, double targetRate, juce::AudioFormatManager& formats)
{
    AudioFileInput result;
    const auto name = file.getFullPathName();
    std::error_code error;

    if (! file.exists())
    {
        result.error = "couldn't read " + name + ": no such file";
        return result;
    }

    // The same checks as a reference file: a pipe, a device or a folder is not opened at all.
    if (! std::filesystem::is_regular_file (name.toStdString(), error))
    {
        result.error = "couldn't read " + name + ": it is not a regular file";
        return result;
    }

    // The problem and the header values describe names are filled in even when decoding fails.
    auto decoded = decodeAudioFile (openAudioFile (file, formats), nullptr);

    if (decoded.problem != AudioFileProblem::none)
    {
        result.error = "couldn't read " + name + ": " + describe (decoded);
        return result;
    }

    const auto fileRate = decoded.sampleRate;
    // A target of 0 or below keeps the file's own rate.
    const auto rate = targetRate > 0.0 ? targetRate : fileRate;

    try
    {
        // With equal rates the decoded buffer is moved rather than copied.
        result.audio = rate == fileRate ? std::move (*decoded.audio) : resample (*decoded.audio, fileRate, rate);
    }
    catch (const std::bad_alloc&)
    {
        // Reusing describe keeps the wording the same as a tooLarge problem found during decoding.
        decoded.problem = AudioFileProblem::tooLarge;
        result.error = "couldn't read " + name + ": " + describe (decoded);
        return result;
    }

    // Set only on success; every error return leaves rate at 0.
    result.rate = rate;
    return result;
}

} // namespace tn::offline
