#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace tn
{

/** Four bytes of a file that a decoder is shown in place of what the file holds there. */
struct ShownBytes
{
    juce::int64 position = 0;
    std::array<char, 4> bytes {};
};

/** What an audio file's container says before any decoder opens it: whether its chunks hold
    together, where the chunks lie that carry only metadata, and how many bytes are left for the
    audio. */
struct AudioFileLayout
{
    /** More chunks than any real file has: walking them one read at a time would take seconds. */
    static constexpr int maxChunks = 4096;

    /** False when a chunk other than the audio claims more bytes than the file holds, there
        are more than maxChunks, or an AIFF's reader would find no whole sound data chunk (or
        one whose audio starts outside it) before it stops: such a file is refused. */
    bool sound = true;

    /** File positions of the four-byte ids of the RIFF and AIFF chunks that hold only metadata
        (markers, labels, XML, text), in order. The framework's readers parse those at length,
        recursively for XML; nothing here uses them, so the readers are shown padding instead
        (see GuardedFileStream). */
    std::vector<juce::int64> metadataChunkIds;

    /** Bytes from the start of the audio to the end of the file: after the audio chunk's
        header (and an AIFF's sound data offset) for RIFF and AIFF, after the last metadata block
        for FLAC, after a leading ID3v2 tag (or the whole file) for anything else. */
    juce::int64 audioBytes = 0;

    /** The samples a RIFF "fmt " or AIFF "COMM" chunk declares, when they are plain integers
        or floating-point numbers: their size in bits (0 for none or another encoding) and kind.
        What a file's readers may refuse to open is told by these. */
    unsigned int declaredBits = 0;
    bool declaredFloat = false;

    /** Sizes the readers are shown as the file holds them: a RIFF or FORM container of size 0,
        and an audio chunk ("data", "SSND") whose size is 0 or 0xFFFFFFFF (as a writer to a pipe
        leaves it) or more than the file holds after it (an interrupted write) reaches to the end
        of the file. */
    std::vector<ShownBytes> sizeFixes;

    /** The metadata chunk ids as "JUNK" and the size fixes, in file order. */
    std::vector<ShownBytes> shownBytes() const;
};

/** Walks the chunks of a RIFF (WAVE, RF64) or AIFF file as the framework's readers walk them,
    and the metadata blocks of a FLAC stream. */
AudioFileLayout readAudioFileLayout (juce::InputStream& in);

} // namespace tn
