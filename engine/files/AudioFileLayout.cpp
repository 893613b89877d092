#include "AudioFileLayout.h"

#include <algorithm>
#include <cstring>

namespace tn
{

namespace
{
    /** A 32-bit size as the bytes a reader is shown at position. */
    ShownBytes sizeAt (juce::int64 position, juce::int64 size, bool bigEndian)
    {
        const auto value = (juce::uint32) juce::jlimit ((juce::int64) 0, (juce::int64) 0xfffffffe, size);
        ShownBytes shown { position, {} };

        for (int i = 0; i < 4; ++i)
            shown.bytes[(size_t) i] = (char) (value >> (bigEndian ? 24 - 8 * i : 8 * i));

        return shown;
    }

    /** An audio chunk's size as written to a pipe (0 or 0xFFFFFFFF) or cut short by an
        interrupted write: the chunk holds what is left of the file. */
    bool reachesTheEnd (juce::uint32 size, juce::int64 left)
    {
        return size == 0 || size == 0xffffffff || (juce::int64) size > left;
    }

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

    /** A "fmt " chunk's samples: integers (tag 1) or floats (tag 3), directly or as the
        extensible format's sub-format. */
    void readRiffFormat (juce::InputStream& in, juce::int64 position, juce::uint32 length, AudioFileLayout& layout)
    {
        in.setPosition (position + 8);
        auto tag = (juce::uint16) in.readShort();
        in.setPosition (position + 8 + 14);
        const auto bits = (juce::uint16) in.readShort();

        if (tag == 0xfffe && length >= 40)
        {
            in.setPosition (position + 8 + 24);
            tag = (juce::uint16) in.readShort();
        }

        layout.declaredBits = tag == 1 || tag == 3 ? bits : 0;
        layout.declaredFloat = tag == 3;
    }

    /** A "COMM" chunk's samples: integers, or floats under an AIFF-C compression type of
        "fl32" or "fl64". */
    void readAiffFormat (juce::InputStream& in, juce::int64 position, juce::uint32 length, AudioFileLayout& layout)
    {
        in.setPosition (position + 8 + 6);
        layout.declaredBits = (juce::uint16) in.readShortBigEndian();
        layout.declaredFloat = false;
        char type[4] {};

        if (length > 18 && in.setPosition (position + 8 + 18) && in.read (type, 4) == 4)
        {
            // Raw bytes, compared as bytes: a file may hold anything here.
            const auto is = [&type] (const char* kind) { return std::memcmp (type, kind, 4) == 0; };
            layout.declaredFloat = is ("fl32") || is ("FL32") || is ("fl64") || is ("FL64");

            if (! layout.declaredFloat && ! is ("NONE") && ! is ("twos") && ! is ("sowt"))
                layout.declaredBits = 0;
        }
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
            const auto size = (juce::uint32) in.readInt();
            end = (juce::uint64) size + 8;

            if (size == 0)
            {
                layout.sizeFixes.push_back (sizeAt (4, fileSize - 8, false));
                end = (juce::uint64) fileSize;
            }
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
                // The reader takes the last data chunk it meets; what it may read of one that
                // runs past the end of the file is limited to what the file holds later.
                layout.audioBytes = fileSize - (position + 8);

                if (rf64 && rf64DataSize > 0)
                    next = position + 8 + rf64DataSize + (rf64DataSize & 1);
                else if (! rf64 && reachesTheEnd (h.length, layout.audioBytes))
                {
                    layout.sizeFixes.push_back (sizeAt (position + 4, layout.audioBytes, false));
                    next = fileSize;
                }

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

                if (h.is ("fmt ") && h.length >= 16)
                    readRiffFormat (in, position, h.length, layout);

                if (! h.is ("fmt ") && h.length > 0)
                    layout.metadataChunkIds.push_back (position);
                else if (h.length == 0 && ! isKnownRiffChunk (h))
                    break;
            }

            position = next;
        }

        return layout;
    }

    /** A "COMM" chunk whose sample rate the AIFF reader refuses: it stops walking the chunks there. */
    bool aiffReaderStopsAtRate (juce::InputStream& in, juce::int64 position)
    {
        juce::uint8 rate[2] {};

        if (! in.setPosition (position + 8 + 8) || in.read (rate, 2) != 2)
            return true;

        return (rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 || (rate[0] == 0x40 && rate[1] > 0x1c);
    }

    /** FORM AIFF and AIFC: every chunk but the version, the format and the sound data is
        metadata. The AIFF reader parses its marker and comment lists by their own counts, past
        the chunk's end, so even empty ones are hidden. Chunks start at even positions. The
        reader reads from where the last sound data chunk it met says the audio starts, and
        never looks whether it met one: a file without a whole one (its eight bytes of offset
        and block size) where the reader walks, or whose offset points past the chunk, is not
        sound. */
    AudioFileLayout walkAiff (juce::InputStream& in, juce::int64 fileSize)
    {
        AudioFileLayout layout;
        layout.audioBytes = fileSize;

        in.setPosition (4);
        auto end = 8 + (juce::int64) in.readIntBigEndian();
        juce::int64 position = 12;
        bool soundData = false;

        if (end == 8)
        {
            layout.sizeFixes.push_back (sizeAt (4, fileSize - 8, true));
            end = fileSize;
        }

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

            auto next = position + 8 + (juce::int64) h.length;

            if (h.is ("SSND"))
            {
                auto length = (juce::int64) h.length;

                if (reachesTheEnd (h.length, fileSize - (position + 8)))
                {
                    length = fileSize - (position + 8);
                    layout.sizeFixes.push_back (sizeAt (position + 4, length, true));
                    next = fileSize;
                }

                in.setPosition (position + 8);
                const auto offset = (juce::uint32) in.readIntBigEndian();

                if (length < 8 || (juce::int64) offset > length - 8)
                {
                    soundData = false;
                    break;
                }

                soundData = true;
                layout.audioBytes = fileSize - (position + 16 + (juce::int64) offset);
            }
            else
            {
                if (next > fileSize + 1)
                {
                    layout.sound = false;
                    break;
                }

                // The reader stops at a version it does not know and at a rate it refuses.
                if (h.is ("FVER"))
                {
                    in.setPosition (position + 8);
                    const auto version = (juce::uint32) in.readIntBigEndian();

                    if (version != 0 && version != 0xa2805140)
                        break;
                }

                if (h.is ("COMM") && aiffReaderStopsAtRate (in, position))
                    break;

                if (h.is ("COMM") && h.length >= 18)
                    readAiffFormat (in, position, h.length, layout);

                if (! h.is ("FVER") && ! h.is ("COMM"))
                    layout.metadataChunkIds.push_back (position);
            }

            position = next + (next & 1);
        }

        if (! soundData)
            layout.sound = false;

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

std::vector<ShownBytes> AudioFileLayout::shownBytes() const
{
    std::vector<ShownBytes> shown (sizeFixes);

    for (const auto id : metadataChunkIds)
        shown.push_back ({ id, { 'J', 'U', 'N', 'K' } });

    std::sort (shown.begin(), shown.end(), [] (const auto& a, const auto& b) { return a.position < b.position; });
    return shown;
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
