#pragma once

#include "DecoderFormat.h"

namespace tn
{

/** Reads FLAC streams (".flac") through libFLAC. Every frame must agree with the stream's
    STREAMINFO about depth, channels and rate and follow the frame before it without a gap, and
    no frame may fail its checksum: a stream that breaks this is damaged (its reader says so and
    stops), rather than read at a wrong scale or with holes (the silence libFLAC puts in place of
    a frame it dropped is such a hole). A stream that ends before the length its header promised
    reads up to its last whole frame, and its reader says where that was (ReaderFindings). A stream without its
    length is scanned once for it. Every depth libFLAC decodes (4 to 32 bits) is read. */
class FlacAudioFormat : public DecoderFormat
{
public:
    FlacAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    /** The name its readers report. */
    static constexpr const char* formatName = "FLAC file";
};

} // namespace tn
