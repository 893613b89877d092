#include "Mpg123AudioFormat.h"

#include "GuardedAudioFile.h"
#include "ReaderFindings.h"

#include <mpg123.h>

#include <cstdio>
#include <limits>

namespace tn
{

namespace
{
    constexpr int scratchFrames = 4096;
    constexpr int maxStalls = 64;   // decoding steps in a row that deliver nothing, before the stream counts as broken

    // A stretch at another rate shorter than four frames (of 1152 samples) is a damaged spot that
    // the decoder took for a frame header, not a part of the song.
    constexpr juce::int64 junkSamples = 4 * 1152;

    // libmpg123 reads and seeks through these, on the reader's input stream.
    mpg123_ssize_t readFromStream (void* stream, void* buffer, size_t bytes)
    {
        const auto wanted = (int) std::min (bytes, (size_t) std::numeric_limits<int>::max());
        const auto got = static_cast<juce::InputStream*> (stream)->read (buffer, wanted);
        return got < 0 ? -1 : (mpg123_ssize_t) got;
    }

    off_t seekInStream (void* stream, off_t offset, int whence)
    {
        auto* in = static_cast<juce::InputStream*> (stream);
        juce::int64 base = 0;

        if (whence == SEEK_CUR)
            base = in->getPosition();
        else if (whence == SEEK_END)
            base = in->getTotalLength();
        else if (whence != SEEK_SET)
            return -1;

        // Offsets can come from the file's own bytes.
        if (base < 0 || (offset > 0 && base > std::numeric_limits<juce::int64>::max() - offset))
            return -1;

        const auto target = base + (juce::int64) offset;

        if (target < 0 || ! in->setPosition (target))
            return -1;

        return (off_t) in->getPosition();
    }

    class Mpg123Reader : public FindingsReader
    {
    public:
        explicit Mpg123Reader (juce::InputStream* in) : FindingsReader (in, Mpg123AudioFormat::formatName) {}

        ~Mpg123Reader() override
        {
            if (handle != nullptr)
                mpg123_delete (handle);
        }

        /** Opens the stream and decodes it once to count its samples, up to a little more than
            the longest file that loads; false when it is not an MPEG audio stream. */
        bool open()
        {
            if (! restart())
                return false;

            firstRate = rate;
            sampleRate = (double) rate;
            bitsPerSample = 32;
            usesFloatingPointData = true;

            // The length is what decoding gives, whatever an info frame or a damaged spot claims.
            const auto limit = (juce::int64) (audioFileLimits::maxSeconds * sampleRate) + 1;
            juce::int64 counted = 0, otherRun = 0;
            auto stereo = false;

            while (counted <= limit && otherRun < junkSamples)
            {
                const auto piece = decode (scratchFrames);

                if (piece.frames == 0)
                    break;

                if (piece.rate != firstRate)
                {
                    otherRun += piece.frames;
                    findings.laterRate = (double) piece.rate;
                    continue;
                }

                otherRun = 0;
                stereo = stereo || piece.channels > 1;
                counted += piece.frames;
            }

            // A stretch at another rate that does not last is a damaged spot, read past.
            if (otherRun < junkSamples)
                findings.laterRate = 0.0;

            lengthInSamples = counted;
            numChannels = stereo ? 2 : 1;
            return restart();
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                               startSampleInFile, numSamples, lengthInSamples);

            if (numSamples <= 0)
                return true;

            if (startSampleInFile != position && ! seekTo (startSampleInFile))
                return fail (destChannels, numDestChannels, startOffsetInDestBuffer, 0, numSamples);

            for (int done = 0; done < numSamples;)
            {
                const auto piece = decode (juce::jmin (numSamples - done, scratchFrames));

                // The stream ended (or broke) before the length that its count gave.
                if (piece.frames == 0)
                    return fail (destChannels, numDestChannels, startOffsetInDestBuffer, done, numSamples);

                // What a damaged spot decodes to at another rate is not part of the song.
                if (piece.rate != firstRate)
                    continue;

                // A mono stretch fills both channels, as a mono file does.
                for (int ch = 0; ch < juce::jmin (numDestChannels, 2); ++ch)
                    if (auto* dest = reinterpret_cast<float*> (destChannels[ch]))
                        for (int i = 0; i < piece.frames; ++i)
                            dest[startOffsetInDestBuffer + done + i] = scratch[(size_t) (i * piece.channels + juce::jmin (ch, piece.channels - 1))];

                done += piece.frames;
                position += piece.frames;
            }

            return true;
        }

    private:
        /** Frames decoded into the scratch buffer, with the rate and channels they came at. */
        struct Piece
        {
            int frames = 0;  // 0: the stream ended, or broke (then noted in the findings)
            long rate = 0;
            int channels = 0;
        };

        /** Decodes at most wanted frames. The format may change between two calls: a stream
            joined from others, or a damaged spot that the decoder took for a frame header. A
            decoder that fails, or that neither delivers nor ends, has met damage it cannot read
            past. */
        Piece decode (int wanted)
        {
            for (int stalls = 0; stalls < maxStalls; ++stalls)
            {
                size_t bytes = 0;
                const auto result = mpg123_read (handle, scratch.get(), (size_t) wanted * sizeof (float) * (size_t) channels, &bytes);

                // What a call delivers is in the format before the change it reports.
                const Piece piece { (int) (bytes / (sizeof (float) * (size_t) channels)), rate, channels };

                if (result == MPG123_NEW_FORMAT && ! takeFormat())
                    break;

                if (piece.frames > 0)
                    return piece;

                if (result == MPG123_DONE)
                    return {};

                if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                    break;
            }

            findings.damaged = true;
            return {};
        }

        bool takeFormat()
        {
            int encoding = 0;
            return mpg123_getformat (handle, &rate, &channels, &encoding) == MPG123_OK
                && encoding == MPG123_ENC_FLOAT_32 && rate > 0 && channels >= 1 && channels <= 2;
        }

        /** Opens the stream afresh at its start, with the first frame's format. */
        bool restart()
        {
            if (handle != nullptr)
                mpg123_delete (handle);

            position = 0;
            int error = MPG123_OK;
            handle = mpg123_new (nullptr, &error);

            // Gapless and quiet; ID3v2 tags are skipped without being read (pictures and all).
            return handle != nullptr
                && mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2, 0.0) == MPG123_OK
                && acceptFloatsAtEveryRate()
                && mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) == MPG123_OK
                && input->setPosition (0)
                && mpg123_open_handle (handle, input) == MPG123_OK
                && takeFormat();
        }

        bool acceptFloatsAtEveryRate()
        {
            const long* rates = nullptr;
            size_t numRates = 0;
            mpg123_rates (&rates, &numRates);

            if (mpg123_format_none (handle) != MPG123_OK || rates == nullptr)
                return false;

            for (size_t i = 0; i < numRates; ++i)
                if (mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK)
                    return false;

            return true;
        }

        /** Decodes from the start up to the sample. */
        bool seekTo (juce::int64 sample)
        {
            if ((position < 0 || sample < position) && ! restart())
                return false;

            while (position < sample)
            {
                const auto piece = decode ((int) juce::jmin ((juce::int64) scratchFrames, sample - position));

                if (piece.frames == 0)
                    return false;

                if (piece.rate == firstRate)
                    position += piece.frames;
            }

            return true;
        }

        /** Silences what was not decoded and reports the failure; the next read starts afresh. */
        bool fail (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, int done, int numSamples)
        {
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (auto* dest = destChannels[ch])
                    juce::zeromem (dest + startOffsetInDestBuffer + done, sizeof (int) * (size_t) (numSamples - done));

            position = -1;
            return false;
        }

        mpg123_handle* handle = nullptr;
        long rate = 0, firstRate = 0;
        int channels = 1;
        juce::int64 position = 0;   // the sample the next read starts at; -1 unknown
        juce::HeapBlock<float> scratch { (size_t) (scratchFrames * 2) };
    };
}

Mpg123AudioFormat::Mpg123AudioFormat() : DecoderFormat (formatName, ".mp3") {}

juce::Array<int> Mpg123AudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> Mpg123AudioFormat::getPossibleBitDepths() { return {}; }

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    return openReader<Mpg123Reader> (sourceStream, deleteStreamIfOpeningFails);
}

} // namespace tn
