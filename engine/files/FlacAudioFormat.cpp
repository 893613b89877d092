#include "FlacAudioFormat.h"

#include "GuardedAudioFile.h"
#include "ReaderFindings.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace tn
{

namespace
{
    class FlacReader : public FindingsReader
    {
    public:
        explicit FlacReader (juce::InputStream* in) : FindingsReader (in, FlacAudioFormat::formatName) {}

        ~FlacReader() override
        {
            if (decoder != nullptr)
                FLAC__stream_decoder_delete (decoder);
        }

        /** Reads the metadata (and, for a stream without its length, scans the frames); false when
            it is not a FLAC stream with a usable STREAMINFO. A scan that meets a damaged frame
            leaves that in the findings. */
        bool open()
        {
            decoder = FLAC__stream_decoder_new();

            if (decoder == nullptr
                || FLAC__stream_decoder_init_stream (decoder, readBytes, seekBytes, tellBytes, streamLength, streamEnded,
                                                     takeFrame, takeMetadata, takeError, this)
                       != FLAC__STREAM_DECODER_INIT_STATUS_OK
                || ! FLAC__stream_decoder_process_until_end_of_metadata (decoder)
                || ! hasStreamInfo)
                return false;

            if (lengthInSamples == 0)
            {
                // No length in the header (a stream written to a pipe): count the frames' samples,
                // up to a little more than the longest file that loads, then start again.
                scanning = true;
                scanLimit = (juce::int64) (audioFileLimits::maxSeconds * sampleRate) + 1;
                FLAC__stream_decoder_process_until_end_of_stream (decoder);
                scanning = false;
                const auto counted = scanned;

                // A damaged stream is still a FLAC stream: its findings say what is wrong with it.
                if (! findings.damaged
                    && (! FLAC__stream_decoder_reset (decoder) || ! FLAC__stream_decoder_process_until_end_of_metadata (decoder)))
                    return false;

                lengthInSamples = counted;
            }

            return true;
        }

        bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                               startSampleInFile, numSamples, lengthInSamples);

            if (numSamples <= 0)
                return ! findings.damaged;

            if (startSampleInFile != position && ! seekTo (startSampleInFile))
                return false;

            while (numSamples > 0 && ! findings.damaged)
            {
                if (held == 0 && ! decodeNextFrame())
                    break;

                const auto n = (int) juce::jmin ((juce::int64) numSamples, held);

                for (int ch = 0; ch < numDestChannels; ++ch)
                    if (destSamples[ch] != nullptr && ch < (int) numChannels)
                        std::copy_n (reservoir[(size_t) ch].data() + heldFrom, n, destSamples[ch] + startOffsetInDestBuffer);

                heldFrom += n;
                held -= n;
                position += n;
                startOffsetInDestBuffer += n;
                numSamples -= n;
            }

            // What the stream did not hold reads as silence; the findings say why.
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (destSamples[ch] != nullptr && numSamples > 0)
                    std::fill_n (destSamples[ch] + startOffsetInDestBuffer, numSamples, 0);

            return ! findings.damaged;
        }

    private:
        /** Decodes one frame into the reservoir; false when the stream has no more (noting where
            it ended when that is before its length). */
        bool decodeNextFrame()
        {
            while (held == 0 && ! findings.damaged)
            {
                const auto ok = FLAC__stream_decoder_process_single (decoder);
                const auto state = FLAC__stream_decoder_get_state (decoder);

                if (held > 0)
                    return true;

                if (! ok || state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
                {
                    if (position < lengthInSamples && findings.end < 0)
                        findings.end = position;

                    return false;
                }
            }

            return held > 0;
        }

        bool seekTo (juce::int64 sample)
        {
            held = 0;
            heldFrom = 0;
            position = sample;

            if (sample >= lengthInSamples)
                return true;

            if (FLAC__stream_decoder_seek_absolute (decoder, (FLAC__uint64) sample))
                return true;

            if (FLAC__stream_decoder_get_state (decoder) == FLAC__STREAM_DECODER_SEEK_ERROR)
                FLAC__stream_decoder_flush (decoder);

            return false;
        }

        FLAC__StreamDecoderWriteStatus frame (const FLAC__Frame& f, const FLAC__int32* const buffer[])
        {
            const auto& h = f.header;
            const auto first = h.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER
                                   ? (juce::int64) h.number.sample_number
                                   : (juce::int64) h.number.frame_number * (juce::int64) blockSize;

            // A frame that contradicts the stream, or one that does not follow the one before it,
            // would be read at a wrong scale or leave a hole. libFLAC hands over one frame per
            // decoding step, but where it dropped a frame (a failed checksum, a lost header) it
            // fills the gap with silent frames and hands those over first, in the same step as
            // the frame after the gap: a frame arriving while the reservoir still holds one
            // stands in for audio the stream lost. Nothing is taken once the stream is damaged.
            if (findings.damaged || h.bits_per_sample != bitsPerSample || h.channels != numChannels
                || (h.sample_rate != 0 && h.sample_rate != (unsigned int) sampleRate)
                || (size_t) h.blocksize > reservoir[0].size() || (! scanning && held > 0)
                || first != (scanning ? scanned : position))
            {
                findings.damaged = true;
                return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
            }

            if (scanning)
            {
                scanned += h.blocksize;
                return scanned > scanLimit ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT
                                           : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
            }

            // Left-justified 32-bit integers, as the framework's readers deliver integer samples.
            const auto shift = 32 - (int) bitsPerSample;

            for (unsigned int ch = 0; ch < numChannels; ++ch)
            {
                auto* out = reservoir[ch].data();

                for (unsigned int i = 0; i < h.blocksize; ++i)
                    out[i] = (int) ((juce::uint32) buffer[ch][i] << shift);
            }

            held = h.blocksize;
            heldFrom = 0;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        void streamInfo (const FLAC__StreamMetadata_StreamInfo& info)
        {
            hasStreamInfo = info.sample_rate > 0 && info.channels > 0 && info.max_blocksize > 0;
            sampleRate = info.sample_rate;
            numChannels = info.channels;
            bitsPerSample = info.bits_per_sample;
            lengthInSamples = (juce::int64) info.total_samples;
            usesFloatingPointData = false;
            blockSize = info.min_blocksize == info.max_blocksize ? info.max_blocksize : 0;
            reservoir.assign (numChannels, std::vector<int> (info.max_blocksize));
        }

        void error (FLAC__StreamDecoderErrorStatus status)
        {
            // Lost sync (tags or junk after the last frame) and bad headers are searched past;
            // what follows must still line up. A frame that fails its checksum is not the audio.
            if (status == FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH
                || status == FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM)
                findings.damaged = true;
        }

        static FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* reader)
        {
            auto& in = *static_cast<FlacReader*> (reader)->input;
            const auto wanted = (int) std::min (*bytes, (size_t) std::numeric_limits<int>::max());
            const auto got = wanted > 0 ? in.read (buffer, wanted) : 0;
            *bytes = (size_t) juce::jmax (0, got);

            if (got < 0)
                return FLAC__STREAM_DECODER_READ_STATUS_ABORT;

            return got == 0 && wanted > 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                                          : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
        }

        static FLAC__StreamDecoderSeekStatus seekBytes (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* reader)
        {
            auto& in = *static_cast<FlacReader*> (reader)->input;
            return offset <= (FLAC__uint64) std::numeric_limits<juce::int64>::max() && in.setPosition ((juce::int64) offset)
                       ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                       : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        }

        static FLAC__StreamDecoderTellStatus tellBytes (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* reader)
        {
            *offset = (FLAC__uint64) juce::jmax ((juce::int64) 0, static_cast<FlacReader*> (reader)->input->getPosition());
            return FLAC__STREAM_DECODER_TELL_STATUS_OK;
        }

        static FLAC__StreamDecoderLengthStatus streamLength (const FLAC__StreamDecoder*, FLAC__uint64* length, void* reader)
        {
            *length = (FLAC__uint64) juce::jmax ((juce::int64) 0, static_cast<FlacReader*> (reader)->input->getTotalLength());
            return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
        }

        static FLAC__bool streamEnded (const FLAC__StreamDecoder*, void* reader)
        {
            return static_cast<FlacReader*> (reader)->input->isExhausted();
        }

        static FLAC__StreamDecoderWriteStatus takeFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const buffer[], void* reader)
        {
            return static_cast<FlacReader*> (reader)->frame (*frame, buffer);
        }

        static void takeMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* reader)
        {
            if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
                static_cast<FlacReader*> (reader)->streamInfo (metadata->data.stream_info);
        }

        static void takeError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* reader)
        {
            static_cast<FlacReader*> (reader)->error (status);
        }

        FLAC__StreamDecoder* decoder = nullptr;
        bool hasStreamInfo = false;
        unsigned int blockSize = 0;                 // of a fixed-blocksize stream, else 0
        std::vector<std::vector<int>> reservoir;    // one decoded frame per channel
        juce::int64 held = 0, heldFrom = 0;         // samples in the reservoir not yet read, from
        juce::int64 position = 0;                   // the sample the next read starts at
        bool scanning = false;
        juce::int64 scanned = 0, scanLimit = 0;
    };
}

FlacAudioFormat::FlacAudioFormat() : DecoderFormat (formatName, ".flac") {}

juce::Array<int> FlacAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> FlacAudioFormat::getPossibleBitDepths()   { return { 8, 12, 16, 20, 24, 32 }; }

juce::AudioFormatReader* FlacAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    return openReader<FlacReader> (sourceStream, deleteStreamIfOpeningFails);
}

} // namespace tn
