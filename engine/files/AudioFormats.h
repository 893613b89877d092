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
    default) and AIFF, FLAC through libFLAC (FlacAudioFormat), Ogg Vorbis through libvorbisfile
    (VorbisAudioFormat), AifcAudioFormat, and MP3 through libmpg123 (Mpg123AudioFormat). */
void registerAudioFormats (juce::AudioFormatManager& formats);

} // namespace tn
