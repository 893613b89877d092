#include "AudioFileInput.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tn::offline
{

namespace
{
    juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& source, double fromRate, double toRate)
    {
        const auto ratio = fromRate / toRate;  // input samples per output sample
        const auto latency = (double) juce::WindowedSincInterpolator::getBaseLatency();
        const auto skip = (int) std::lround (latency / ratio);
        const auto outLength = (int) std::ceil (source.getNumSamples() / ratio);

        // The interpolator reads ahead: pad the input so every output sample has its neighbours.
        const auto padding = (int) std::ceil ((skip + 2) * ratio + 2.0 * latency) + 2;
        juce::AudioBuffer<float> padded (2, source.getNumSamples() + padding);
        padded.clear();
        juce::AudioBuffer<float> out (2, outLength);
        std::vector<float> scratch ((size_t) (outLength + skip));

        for (int ch = 0; ch < 2; ++ch)
        {
            padded.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
            juce::WindowedSincInterpolator interpolator;
            interpolator.process (ratio, padded.getReadPointer (ch), scratch.data(), outLength + skip);
            out.copyFrom (ch, 0, scratch.data() + skip, outLength);
        }

        return out;
    }
}

AudioFileInput readAudioFile (const juce::File& file, double targetRate, juce::AudioFormatManager& formats)
{
    AudioFileInput result;
    const auto name = file.getFullPathName();

    if (! file.existsAsFile())
    {
        result.error = "couldn't read " + name + ": no such file";
        return result;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        result.error = "couldn't read " + name + ": not an audio file this program can decode";
        return result;
    }

    const auto fileRate = reader->sampleRate;
    const auto length = reader->lengthInSamples;

    if (! (fileRate > 0.0) || length < 1 || reader->numChannels < 1)
    {
        result.error = "couldn't read " + name + ": it holds no audio";
        return result;
    }

    if (length > std::numeric_limits<int>::max() / 2)
    {
        result.error = "couldn't read " + name + ": it is too long";
        return result;
    }

    juce::AudioBuffer<float> audio (2, (int) length);
    const auto stereo = reader->numChannels > 1;

    if (! reader->read (&audio, 0, (int) length, 0, true, stereo))
    {
        result.error = "couldn't read " + name + ": decoding failed";
        return result;
    }

    if (! stereo)
        audio.copyFrom (1, 0, audio, 0, 0, (int) length);

    const auto rate = targetRate > 0.0 ? targetRate : fileRate;
    result.audio = rate == fileRate ? std::move (audio) : resample (audio, fileRate, rate);
    result.rate = rate;
    return result;
}

} // namespace tn::offline
