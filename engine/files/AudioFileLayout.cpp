#include "AudioFileLayout.h"

#include <cstring>

namespace tn
{

namespace
{
    struct ChunkHeader
    {
        char id[4] {};
        juce::uint32 length = 0;

        bool is (const char* name) const { return std::memcmp (id, name, 4) == 0; }
    };

    /** The eight bytes at position: an id and a length in the container's byte order. */
    bool readChunkHeader (juce::InputStream& in, juce::int64 position, bool bigEndian, ChunkHeader& header)
    {
        if (! in.setPosition (position) || in.read (header.id, 4) != 4)
            return false;

        juce::uint8 bytes[4] {};

        if (in.read (bytes, 4) != 4)
            return false;

        header.length = bigEndian ? juce::ByteOrder::bigEndianInt (bytes) : juce::ByteOrder::littleEndianInt (bytes);
        return true;
    }

    /** The chunk kinds the framework's WAV reader acts on. */
    bool isKnownRiffChunk (const ChunkHeader& h)
    {
        for (auto* name : { "fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" })
            if (h.is (name))
                return true;

        return false;
    }

    /** RIFF and RF64: the chunks after "WAVE" (and after "ds64" in RF64), as the WAV reader walks
        them. An empty chunk of a kind the reader does not know ends its walk; so it ends here. */
    AudioFileLayout walkRiff (juce::InputStream& in, juce::int64 fileSize, bool rf64)
    {
        AudioFileLayout layout;
        layout.audioBytes = fileSize;

        juce::int64 position = 12;
        juce::uint64 end = 0;
        juce::int64 rf64DataSize = 0;

        if (rf64)
        {
            ChunkHeader ds64;

            if (! readChunkHeader (in, 12, false, ds64) || ! ds64.is ("ds64") || ds64.length < 28)
                return layout;  // the reader finds nothing to read

            end = (juce::uint64) in.readInt64() + 8;
            rf64DataSize = in.readInt64();
            position = 20 + (juce::int64) ds64.length + (ds64.length & 1);
        }
        else
        {
            in.setPosition (4);
            end = (juce::uint64) (juce::uint32) in.readInt() + 8;
        }

        for (int chunks = 0; (juce::uint64) position < end && position < fileSize; ++chunks)
        {
            ChunkHeader h;

            if (chunks >= AudioFileLayout::maxChunks)
            {
                layout.sound = false;
                break;
            }

            if (position + 8 > fileSize || ! readChunkHeader (in, position, false, h))
                break;

            auto next = position + 8 + (juce::int64) h.length + (h.length & 1);

            if (h.is ("data"))
            {
                // The reader takes the last data chunk it meets; one that runs past the end of
                // the file is measured against what the reader claims later.
                layout.audioBytes = fileSize - (position + 8);

                if (rf64 && rf64DataSize > 0)
                    next = position + 8 + rf64DataSize + (rf64DataSize & 1);

                if (next > fileSize + 1)
                    break;
            }
            else
            {
                if (next > fileSize + 1)
                {
                    layout.sound = false;
                    break;
                }

                if (! h.is ("fmt ") && h.length > 0)
                    layout.metadataChunkIds.push_back (position);
                else if (h.length == 0 && ! isKnownRiffChunk (h))
                    break;
            }

            position = next;
        }

        return layout;
    }

    /** FORM AIFF and AIFC: every chunk but the version, the format and the sound data is
        metadata. The AIFF reader parses its marker and comment lists by their own counts, past
        the chunk's end, so even empty ones are hidden. Chunks start at even positions. */
    AudioFileLayout walkAiff (juce::InputStream& in, juce::int64 fileSize)
    {
        AudioFileLayout layout;
        layout.audioBytes = fileSize;

        in.setPosition (4);
        const auto end = 8 + (juce::int64) in.readIntBigEndian();
        juce::int64 position = 12;

        for (int chunks = 0; position < end; ++chunks)
        {
            ChunkHeader h;

            if (chunks >= AudioFileLayout::maxChunks)
            {
                layout.sound = false;
                break;
            }

            if (position + 8 > fileSize || ! readChunkHeader (in, position, true, h))
                break;

            const auto next = position + 8 + (juce::int64) h.length;

            if (h.is ("SSND"))
            {
                in.setPosition (position + 8);
                const auto dataStart = position + 16 + (juce::int64) in.readIntBigEndian();
                layout.audioBytes = juce::jmax ((juce::int64) 0, fileSize - juce::jmax ((juce::int64) 0, dataStart));

                if (next > fileSize + 1)
                    break;
            }
            else
            {
                if (next > fileSize + 1)
                {
                    layout.sound = false;
                    break;
                }

                if (! h.is ("FVER") && ! h.is ("COMM"))
                    layout.metadataChunkIds.push_back (position);
            }

            position = next + (next & 1);
        }

        return layout;
    }

    /** FLAC: an optional ID3v2 tag, "fLaC", then metadata blocks up to the one marked last. */
    AudioFileLayout walkFlac (juce::InputStream& in, juce::int64 fileSize, juce::int64 position)
    {
        AudioFileLayout layout;
        layout.audioBytes = fileSize;

        for (int blocks = 0;; ++blocks)
        {
            juce::uint8 header[4] {};

            if (blocks >= AudioFileLayout::maxChunks)
            {
                layout.sound = false;
                return layout;
            }

            if (! in.setPosition (position) || in.read (header, 4) != 4)
                break;

            position += 4 + (((juce::int64) header[1] << 16) | ((juce::int64) header[2] << 8) | header[3]);

            if ((header[0] & 0x80) != 0 || position >= fileSize)
                break;
        }

        layout.audioBytes = juce::jmax ((juce::int64) 0, fileSize - position);
        return layout;
    }
}

AudioFileLayout readAudioFileLayout (juce::InputStream& in)
{
    const auto fileSize = in.getTotalLength();
    char head[12] {};

    if (! in.setPosition (0) || in.read (head, 12) != 12)
    {
        AudioFileLayout layout;
        layout.audioBytes = juce::jmax ((juce::int64) 0, fileSize);
        return layout;
    }

    // Raw bytes, compared as bytes: a file may hold anything here.
    const auto isRiff = std::memcmp (head, "RIFF", 4) == 0, isRf64 = std::memcmp (head, "RF64", 4) == 0;

    if ((isRiff || isRf64) && std::memcmp (head + 8, "WAVE", 4) == 0)
        return walkRiff (in, fileSize, isRf64);

    if (std::memcmp (head, "FORM", 4) == 0 && (std::memcmp (head + 8, "AIFF", 4) == 0 || std::memcmp (head + 8, "AIFC", 4) == 0))
        return walkAiff (in, fileSize);

    // An ID3v2 tag in front of the stream (FLAC, MP3): ten bytes of header and a
    // seven-bits-a-byte size. It may hold pictures of any size; none of it is audio.
    juce::int64 streamStart = 0;

    if (std::memcmp (head, "ID3", 3) == 0)
    {
        const auto* size = reinterpret_cast<const juce::uint8*> (head + 6);
        streamStart = 10 + (((juce::int64) (size[0] & 0x7f) << 21) | ((size[1] & 0x7f) << 14) | ((size[2] & 0x7f) << 7) | (size[3] & 0x7f));
    }

    char marker[4] {};

    if (in.setPosition (streamStart) && in.read (marker, 4) == 4 && std::memcmp (marker, "fLaC", 4) == 0)
        return walkFlac (in, fileSize, streamStart + 4);

    AudioFileLayout layout;
    layout.audioBytes = juce::jmax ((juce::int64) 0, fileSize - streamStart);
    return layout;
}

} // namespace tn
