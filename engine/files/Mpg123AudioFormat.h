#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tn
{

/** Reads MPEG audio files (".mp3") through libmpg123, gapless: the encoder's delay and padding
    that the file's info frame records are removed, so the audio starts and ends where the
    encoded source did. Every MPEG rate from 8 to 48 kHz, mono or stereo, decoded to 32-bit
    floats. The whole stream is scanned once when a file is opened, so the length is the exact
    number of samples that decoding gives; a stream that decodes fewer samples than that, or that
    changes its rate or channels midway, fails to read. Reading only: there is no writer. */
class Mpg123AudioFormat : public juce::AudioFormat
{
public:
    Mpg123AudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;

    /** The name its readers report. */
    static constexpr const char* formatName = "MP3 file";
};

} // namespace tn
