#include "VorbisAudioFormat.h"

#include "GuardedAudioFile.h"
#include "ReaderFindings.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace tn
{

namespace
{
    constexpr int piece = 4096;       // samples asked of the decoder at a time
    constexpr int maxFailures = 64;   // failed decoding steps in a row before the stream counts as broken

    /** True when the page's body starts with the bytes given. */
    bool startsWith (const ogg_page& page, const char* magic, size_t length)
    {
        return page.body_len >= (long) length && std::memcmp (page.body, magic, length) == 0;
    }

    /** Watches the pages handed to libvorbisfile for a link that holds no Vorbis stream. A link
        starts with the beginning-of-stream pages of its streams, side by side, each holding its
        stream's first header alone. Reading without seeking, libvorbisfile decodes the first
        Vorbis stream among them, and passes over a link with none without a word (the file reads
        short) or fails on each of its pages in turn (the file reads as damaged). Only whole pages
        whose checksum holds are looked at, as the library looks at them: a lost or broken page is
        a hole, not another format. */
    class LinkWatch
    {
    public:
        LinkWatch() { ogg_sync_init (&sync); }
        ~LinkWatch() { ogg_sync_clear (&sync); }

        LinkWatch (const LinkWatch&) = delete;
        LinkWatch& operator= (const LinkWatch&) = delete;

        void restart()
        {
            ogg_sync_reset (&sync);
            inHeads = vorbis = false;
            found = {};
        }

        /** Bytes as they are handed on. */
        void see (const void* bytes, size_t count)
        {
            auto* buffer = found.isEmpty() && count > 0 ? ogg_sync_buffer (&sync, (long) count) : nullptr;

            if (buffer == nullptr)
                return;

            std::memcpy (buffer, bytes, count);
            ogg_sync_wrote (&sync, (long) count);
            ogg_page page;

            // Below 0: bytes skipped up to the next page that holds together.
            for (int got; (got = ogg_sync_pageout (&sync, &page)) != 0;)
                if (got > 0)
                    look (page);
        }

        /** The format of the first link seen without a Vorbis stream ("Opus", "FLAC" or "another
            format"); empty while there is none. */
        juce::String found;

    private:
        void look (const ogg_page& page)
        {
            if (! ogg_page_bos (&page))
            {
                // The link's first pages are over.
                if (inHeads && ! vorbis)
                    found = firstFormat;

                inHeads = false;
                return;
            }

            if (! inHeads)
            {
                inHeads = true;
                vorbis = false;
                firstFormat = startsWith (page, "OpusHead", 8) ? "Opus"
                              : startsWith (page, "\x7f" "FLAC", 5) ? "FLAC"
                                                                    : "another format";
            }

            vorbis = vorbis || startsWith (page, "\x01vorbis", 7);
        }

        ogg_sync_state sync {};
        bool inHeads = false;           // among a link's beginning-of-stream pages
        bool vorbis = false;            // one of them starts a Vorbis stream
        const char* firstFormat = "";   // what the first of them starts
    };

    /** What libvorbisfile reads from: the reader's input stream, from start to end, watched. */
    struct Source
    {
        juce::InputStream* input = nullptr;
        LinkWatch links;
    };

    // libvorbisfile reads through this, from start to end: it is given no way to seek, so it
    // reads a chained file link after link as it comes instead of looking for the links' ends by
    // their granule positions.
    size_t readBytes (void* buffer, size_t size, size_t count, void* data)
    {
        if (size == 0)
            return 0;

        auto& source = *static_cast<Source*> (data);
        const auto wanted = (int) std::min (count, (size_t) std::numeric_limits<int>::max() / size) * (int) size;
        const auto got = source.input->read (buffer, wanted);

        if (got > 0)
            source.links.see (buffer, (size_t) got);

        // The library takes 0 bytes with errno set for a failed read, and with errno clear for
        // the end of the stream.
        errno = got < 0 ? EIO : 0;
        return got < 0 ? 0 : (size_t) got / size;
    }

    /** The link's channel that is the left (side 0) or the right (side 1) of the reader's two.
        Vorbis keeps the centre between the front pair for 3, 5, 6, 7 and 8 channels (front left,
        centre, front right, then the rest), where the other formats keep the front pair first; 1,
        2 and 4 channels start with their front pair, as do more than 8, whose order is the
        writer's own. A mono link's one channel is both. */
    int frontChannel (int channels, int side)
    {
        if (side == 0 || channels == 1)
            return 0;

        return channels == 2 || channels == 4 || channels > 8 ? 1 : 2;
    }

    class VorbisReader : public FindingsReader
    {
    public:
        explicit VorbisReader (juce::InputStream* in) : FindingsReader (in, VorbisAudioFormat::formatName) {}

        ~VorbisReader() override { close(); }

        /** Opens the first link and counts the samples that decoding the whole stream gives, up to
            a little more than the longest file that loads; false when the stream does not start
            as Ogg Vorbis. */
        bool open()
        {
            if (! restart())
                return false;

            const auto* first = ov_info (&file, -1);

            if (first == nullptr || first->rate < 1 || first->channels < 1)
                return false;

            firstRate = first->rate;
            sampleRate = (double) firstRate;
            bitsPerSample = 32;
            usesFloatingPointData = true;

            const auto limit = (juce::int64) (audioFileLimits::maxSeconds * sampleRate) + 1;
            juce::int64 counted = 0;
            auto stereo = false;

            while (counted <= limit)
            {
                float** pcm = nullptr;
                const auto got = decode (pcm, piece);

                if (got <= 0)
                    break;

                stereo = stereo || channels > 1;
                counted += got;
            }

            lengthInSamples = counted;
            numChannels = stereo ? 2 : 1;
            return restart();
        }

        bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                               startSampleInFile, numSamples, lengthInSamples);

            if (numSamples <= 0)
                return true;

            if (startSampleInFile != position && ! seekTo (startSampleInFile))
                return fail (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples);

            while (numSamples > 0)
            {
                float** pcm = nullptr;
                const auto got = (int) decode (pcm, juce::jmin (numSamples, piece));

                // The stream ended (or broke) before the length its count gave.
                if (got <= 0)
                    return fail (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples);

                // Only the link's front pair is handed on, as left and right.
                for (int ch = 0; ch < juce::jmin (numDestChannels, 2); ++ch)
                    if (auto* dest = destSamples[ch])
                        std::copy_n (pcm[frontChannel (channels, ch)], got, reinterpret_cast<float*> (dest) + startOffsetInDestBuffer);

                position += got;
                startOffsetInDestBuffer += got;
                numSamples -= got;
            }

            return true;
        }

    private:
        /** The next samples (at most wanted, at least one) and their link's channel count; 0 at the
            end of the stream. A link at another rate than the first ends it there, noted in the
            findings, and so do a link without a Vorbis stream and a stream that keeps failing. */
        long decode (float**& pcm, int wanted)
        {
            for (int failures = 0; failures < maxFailures; ++failures)
            {
                int link = 0;
                const auto got = ov_read_float (&file, &pcm, wanted, &link);

                // Seen as the library read on, where the link starts: what the library may still
                // decode before it (or skip of it) is of no use.
                if (source.links.found.isNotEmpty())
                {
                    findings.laterFormat = source.links.found;
                    return 0;
                }

                if (got == 0)
                    return 0;

                // A hole where pages were lost, or a link whose headers broke off: read on.
                if (got < 0)
                    continue;

                const auto* info = ov_info (&file, -1);

                if (info == nullptr || info->channels < 1)
                    break;

                if (info->rate != firstRate)
                {
                    findings.laterRate = (double) info->rate;
                    return 0;
                }

                channels = info->channels;
                return got;
            }

            findings.damaged = true;
            return 0;
        }

        /** Decodes from the start up to the sample (the library is given no way to seek). */
        bool seekTo (juce::int64 sample)
        {
            if ((position < 0 || sample < position) && ! restart())
                return false;

            while (position < sample)
            {
                float** pcm = nullptr;
                const auto got = decode (pcm, (int) juce::jmin ((juce::int64) piece, sample - position));

                if (got <= 0)
                    return false;

                position += got;
            }

            return true;
        }

        /** Silences what was not decoded and reports the failure; the next read starts afresh. */
        bool fail (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer, int numSamples)
        {
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (auto* dest = destSamples[ch])
                    juce::zeromem (dest + startOffsetInDestBuffer, sizeof (int) * (size_t) numSamples);

            position = -1;
            return false;
        }

        bool restart()
        {
            close();
            position = 0;

            if (! input->setPosition (0))
                return false;

            source.links.restart();
            const ov_callbacks callbacks { readBytes, nullptr, nullptr, nullptr };

            // A failed open clears the file itself.
            opened = ov_open_callbacks (&source, &file, nullptr, 0, callbacks) == 0;
            return opened;
        }

        void close()
        {
            if (opened)
                ov_clear (&file);

            opened = false;
        }

        Source source { input, {} };
        OggVorbis_File file {};
        bool opened = false;
        long firstRate = 0;
        int channels = 1;               // of the link the last samples came from
        juce::int64 position = 0;       // the sample the next read starts at; -1 unknown
    };
}

VorbisAudioFormat::VorbisAudioFormat() : DecoderFormat (formatName, ".ogg") {}

juce::Array<int> VorbisAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
}

juce::Array<int> VorbisAudioFormat::getPossibleBitDepths() { return {}; }

juce::AudioFormatReader* VorbisAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    return openReader<VorbisReader> (sourceStream, deleteStreamIfOpeningFails);
}

} // namespace tn
