#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tn
{

/** What one of our own decoders found out about its stream while opening or reading it, beyond
    what a reader's fields say. */
struct ReaderFindings
{
    bool damaged = false;       // the stream contradicts itself, fails a checksum or breaks off
    juce::int64 end = -1;       // where the stream ended before its promised length; -1 not (yet)
    double laterRate = 0.0;     // the sample rate a later part of the stream changes to; 0 none
    juce::String laterFormat;   // the format of a later link of an Ogg file that the decoder does
                                // not read ("Opus", "FLAC" or "another format"); empty none
};

/** A reader of our own (FLAC, Ogg Vorbis, MP3) that keeps its findings. */
class FindingsReader : public juce::AudioFormatReader
{
public:
    using juce::AudioFormatReader::AudioFormatReader;

    ReaderFindings findings;
};

/** The findings of one of our own readers; nothing for any other reader. */
ReaderFindings getReaderFindings (const juce::AudioFormatReader& reader);

} // namespace tn
