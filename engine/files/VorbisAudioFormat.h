#pragma once

#include "DecoderFormat.h"

namespace tn
{

/** Reads Ogg Vorbis files (".ogg") through libvorbisfile, as one stream from the first byte to
    the last. A chained file (streams one after another, each with its own channels and rate, as
    joined files and stream recordings are) is read link by link, each with its own channels: a
    mono link fills both channels, as a mono file does, and a link of more channels gives its
    front left and front right (the reader claims two channels at most). A link at another rate
    than the first is not read: its reader reports that rate (ReaderFindings), and the file is
    refused; so is a later link without a Vorbis stream (Opus, FLAC), whose format is reported.
    The length is what decoding gives, counted once when a file is opened; no granule position (a
    page's sample count, which any writer can get wrong) decides where a song ends. Holes where
    pages were lost are read past, as players do. Decoded to 32-bit floats. */
class VorbisAudioFormat : public DecoderFormat
{
public:
    VorbisAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    /** The name its readers report. */
    static constexpr const char* formatName = "Ogg-Vorbis file";
};

} // namespace tn
