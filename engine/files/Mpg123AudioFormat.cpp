#include "Mpg123AudioFormat.h"

#include <mpg123.h>

#include <cstdio>
#include <limits>

namespace tn
{

namespace
{
    constexpr int scratchFrames = 4096;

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

    class Mpg123Reader : public juce::AudioFormatReader
    {
    public:
        explicit Mpg123Reader (juce::InputStream* in) : juce::AudioFormatReader (in, Mpg123AudioFormat::formatName) {}

        ~Mpg123Reader() override
        {
            if (handle != nullptr)
                mpg123_delete (handle);
        }

        /** Opens the stream, decodes its first frame and scans the rest; false when it is not an
            MPEG audio stream that can be read to its end. */
        bool open()
        {
            int error = MPG123_OK;
            handle = mpg123_new (nullptr, &error);

            if (handle == nullptr)
                return false;

            // Gapless and quiet; ID3v2 tags are skipped without being read (pictures and all);
            // a stream that changes its rate or channels midway ends there.
            if (mpg123_param (handle, MPG123_ADD_FLAGS,
                              MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2 | MPG123_NO_FRANKENSTEIN, 0.0) != MPG123_OK
                || ! acceptFloatsAtEveryRate()
                || mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) != MPG123_OK
                || mpg123_open_handle (handle, input) != MPG123_OK)
                return false;

            int encoding = 0;

            if (mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK
                || encoding != MPG123_ENC_FLOAT_32 || rate <= 0 || channels < 1 || channels > 2)
                return false;

            // The scan counts every frame, so the length is what decoding gives, with or without
            // an info frame (and a truncated file's info frame does not overstate it).
            if (mpg123_scan (handle) != MPG123_OK)
                return false;

            const auto length = mpg123_length (handle);

            if (length < 0 || ! seekTo (0))
                return false;

            sampleRate = (double) rate;
            numChannels = (unsigned int) channels;
            bitsPerSample = 32;
            usesFloatingPointData = true;
            lengthInSamples = (juce::int64) length;
            scratch.allocate ((size_t) (scratchFrames * channels), false);
            return true;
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

            const auto bytesPerFrame = sizeof (float) * (size_t) channels;
            int stalls = 0;

            for (int done = 0; done < numSamples;)
            {
                const auto wanted = juce::jmin (numSamples - done, scratchFrames);
                size_t bytes = 0;
                const auto result = mpg123_read (handle, scratch.get(), (size_t) wanted * bytesPerFrame, &bytes);
                const auto frames = (int) juce::jmin ((size_t) wanted, bytes / bytesPerFrame);

                for (int ch = 0; ch < juce::jmin (numDestChannels, channels); ++ch)
                    if (auto* dest = destChannels[ch])
                        for (int i = 0; i < frames; ++i)
                            reinterpret_cast<float*> (dest)[startOffsetInDestBuffer + done + i] = scratch[(size_t) (i * channels + ch)];

                done += frames;
                position += frames;

                if (done >= numSamples)
                    break;

                // A decoder that neither delivers nor ends is given up on.
                stalls = frames > 0 ? 0 : stalls + 1;

                if ((result == MPG123_OK || (result == MPG123_NEW_FORMAT && formatIsUnchanged())) && stalls < 64)
                    continue;

                // The stream ended (or broke) before the length that the scan counted.
                return fail (destChannels, numDestChannels, startOffsetInDestBuffer, done, numSamples);
            }

            return true;
        }

    private:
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

        bool formatIsUnchanged()
        {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            return mpg123_getformat (handle, &newRate, &newChannels, &encoding) == MPG123_OK
                && newRate == rate && newChannels == channels && encoding == MPG123_ENC_FLOAT_32;
        }

        /** Sample-accurate (the scan filled the seek index); the position is unknown after a failure. */
        bool seekTo (juce::int64 sample)
        {
            const auto at = mpg123_seek (handle, (off_t) sample, SEEK_SET);
            position = at == (off_t) sample ? sample : -1;
            return position == sample;
        }

        /** Silences what was not decoded and reports the failure; the next read seeks afresh. */
        bool fail (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, int done, int numSamples)
        {
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (auto* dest = destChannels[ch])
                    juce::zeromem (dest + startOffsetInDestBuffer + done, sizeof (int) * (size_t) (numSamples - done));

            position = -1;
            return false;
        }

        mpg123_handle* handle = nullptr;
        long rate = 0;
        int channels = 0;
        juce::int64 position = 0;
        juce::HeapBlock<float> scratch;
    };
}

Mpg123AudioFormat::Mpg123AudioFormat() : juce::AudioFormat (formatName, ".mp3") {}

juce::Array<int> Mpg123AudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> Mpg123AudioFormat::getPossibleBitDepths() { return {}; }
bool Mpg123AudioFormat::canDoStereo() { return true; }
bool Mpg123AudioFormat::canDoMono() { return true; }
bool Mpg123AudioFormat::isCompressed() { return true; }

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<Mpg123Reader> (sourceStream);

    if (reader->open())
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* Mpg123AudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                             const juce::StringPairArray&, int)
{
    return nullptr;
}

} // namespace tn
