#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tn
{

/** What an audio file's container says before any decoder opens it: whether its chunks hold
    together, where the chunks lie that carry only metadata, and how many bytes are left for the
    audio. */
struct AudioFileLayout
{
    /** More chunks than any real file has: walking them one read at a time would take seconds. */
    static constexpr int maxChunks = 4096;

    /** False when a chunk other than the audio claims more bytes than the file holds, or there
        are more than maxChunks: such a file is refused. */
    bool sound = true;

    /** File positions of the four-byte ids of the RIFF and AIFF chunks that hold only metadata
        (markers, labels, XML, text), in order. The framework's readers parse those at length,
        recursively for XML; nothing here uses them, so the readers are shown padding instead
        (see GuardedFileStream). */
    std::vector<juce::int64> metadataChunkIds;

    /** Bytes from the start of the audio to the end of the file: after the audio chunk's
        header for RIFF and AIFF, after the last metadata block for FLAC, after a leading ID3v2
        tag (or the whole file) for anything else. */
    juce::int64 audioBytes = 0;
};

/** Walks the chunks of a RIFF (WAVE, RF64) or AIFF file as the framework's readers walk them,
    and the metadata blocks of a FLAC stream. */
AudioFileLayout readAudioFileLayout (juce::InputStream& in);

} // namespace tn
