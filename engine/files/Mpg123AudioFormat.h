#pragma once

#include "DecoderFormat.h"

namespace tn
{

/** Reads MPEG audio files (".mp3") through libmpg123, gapless: the encoder's delay and padding
    that the file's info frame records are removed, so the audio starts and ends where the
    encoded source did. Every MPEG rate from 8 to 48 kHz, mono or stereo, decoded to 32-bit
    floats. The whole stream is decoded once when a file is opened, so the length is the exact
    number of samples that decoding gives. Damage is read past where libmpg123 finds the stream
    again, as players do: a damaged spot that it takes for a frame header at another rate (a run
    of 0xFF bytes) decodes to a few frames at that rate, which are left out. A stream joined from
    others may change its channels (a mono stretch fills both channels, as a mono file does); a
    later stretch at another rate is not read: its reader reports that rate (ReaderFindings), and
    the file is refused. Where the decoder fails or stalls, the stream is damaged. */
class Mpg123AudioFormat : public DecoderFormat
{
public:
    Mpg123AudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    /** The name its readers report. */
    static constexpr const char* formatName = "MP3 file";
};

} // namespace tn
