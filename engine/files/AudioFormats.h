#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tn
{

/** AIFF-C files under their own extension. The framework's AIFF reader reads the AIFC form
    (uncompressed, byte-swapped and 32-bit float) but knows only ".aiff" and ".aif"; this format
    lends it ".aifc". It only reads. */
class AifcAudioFormat : public juce::AudioFormat
{
public:
    AifcAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;

private:
    juce::AiffAudioFormat aiff;
};

/** Registers the formats that audio files are read with: the framework's WAV (first, the
    default), AIFF and Ogg Vorbis, FLAC through libFLAC (FlacAudioFormat), AifcAudioFormat, and
    MP3 through libmpg123. */
void registerAudioFormats (juce::AudioFormatManager& formats);

} // namespace tn
