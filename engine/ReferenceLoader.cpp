#include "ReferenceLoader.h"

#include "DecodedAudio.h"
#include "ReferenceAnalysis.h"

#include <cstring>
#include <filesystem>
#include <new>

namespace tn
{

namespace
{
    juce::String couldNotRead (const juce::String& fileName)
    {
        return "Couldn't read " + fileName + ". Try WAV, AIFF, FLAC or MP3.";
    }

    /** A RIFF file whose chunks (other than the audio data) claim more bytes than the file holds
        would make the WAV reader allocate that much for metadata; such a file is refused. */
    bool riffChunksFitInFile (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return false;

        char header[12] {};

        if (in.read (header, 12) != 12)
            return true;

        // Raw bytes, compared as bytes: a file may hold anything here.
        if ((std::memcmp (header, "RIFF", 4) != 0 && std::memcmp (header, "RF64", 4) != 0)
            || std::memcmp (header + 8, "WAVE", 4) != 0)
            return true;

        const auto fileSize = in.getTotalLength();

        for (auto position = (juce::int64) 12; position + 8 <= fileSize;)
        {
            in.setPosition (position);
            char id[4] {};
            in.read (id, 4);
            const auto length = (juce::int64) (juce::uint32) in.readInt();
            const auto end = position + 8 + length + (length & 1);
            const auto isData = std::memcmp (id, "data", 4) == 0;

            if (end > fileSize + 1)
                return isData;  // a data chunk's length is checked against the file later

            position = end;
        }

        return true;
    }

    /** True when the file can hold length frames as the reader describes them. Uncompressed formats
        need their exact byte count; compressed ones a plausible count per byte. */
    bool fileCanHold (const juce::AudioFormatReader& reader, juce::int64 fileSize)
    {
        const auto name = reader.getFormatName();

        if (name == "WAV file" || name == "AIFF file")
        {
            const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) reader.bitsPerSample / 8;
            return bytesPerFrame > 0 && reader.lengthInSamples <= fileSize / bytesPerFrame;
        }

        return reader.lengthInSamples <= fileSize * referenceLimits::maxFramesPerByte;
    }
}

std::vector<float> buildOverview (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> overview ((size_t) referenceLimits::overviewPoints, 0.0f);
    const auto length = (juce::int64) audio.getNumSamples();

    if (length <= 0)
        return overview;

    for (int i = 0; i < referenceLimits::overviewPoints; ++i)
    {
        // 64-bit products: i x length overflows 32 bits for files of a few minutes at high rates.
        const auto first = (juce::int64) i * length / referenceLimits::overviewPoints;
        const auto next = (juce::int64) (i + 1) * length / referenceLimits::overviewPoints;
        const auto count = juce::jmax (first + 1, next) - first;
        float peak = 0.0f;

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            peak = juce::jmax (peak, audio.getMagnitude (ch, (int) first, (int) juce::jmin (count, length - first)));

        overview[(size_t) i] = peak;
    }

    return overview;
}

ReferenceSlot loadReferenceFile (const juce::File& file, juce::AudioFormatManager& formats,
                                 const std::atomic<bool>* cancel)
{
    ReferenceSlot slot;
    slot.path = file.getFullPathName();
    const auto fileName = file.getFileName();

    // Only an absolute path to a regular file is opened: a restored state may name anything,
    // and a pipe or a device would block or never end.
    std::error_code error;

    if (! juce::File::isAbsolutePath (slot.path)
        || ! std::filesystem::is_regular_file (slot.path.toStdString(), error)
        || ! riffChunksFitInFile (file))
    {
        slot.error = couldNotRead (fileName);
        return slot;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        slot.error = couldNotRead (fileName);
        return slot;
    }

    const auto rate = reader->sampleRate;
    const auto length = reader->lengthInSamples;

    if (! (rate > 0.0) || length < 1 || reader->numChannels < 1)
    {
        slot.error = fileName + " has no audio.";
        return slot;
    }

    if ((double) length / rate > referenceLimits::maxSeconds)
    {
        slot.error = fileName + " is longer than 20 minutes.";
        return slot;
    }

    // Header values no real file has, or a length the file cannot hold, end here, before the
    // buffer is allocated.
    if (! std::isfinite (rate) || rate < referenceLimits::minSampleRate || rate > referenceLimits::maxSampleRate
        || reader->numChannels > (unsigned int) referenceLimits::maxChannels
        || reader->bitsPerSample < 1 || reader->bitsPerSample > (unsigned int) referenceLimits::maxBitsPerSample
        || ! fileCanHold (*reader, file.getSize()))
    {
        slot.error = couldNotRead (fileName);
        return slot;
    }

    std::shared_ptr<juce::AudioBuffer<float>> audio;

    try
    {
        audio = makeDecodedAudio ((int) length);
    }
    catch (const std::bad_alloc&)
    {
        slot.error = fileName + " is too large to load.";
        return slot;
    }

    for (juce::int64 position = 0; position < length; position += referenceLimits::readPiece)
    {
        if (isCancelled (cancel))
            return slot;

        const auto count = (int) juce::jmin ((juce::int64) referenceLimits::readPiece, length - position);

        if (! reader->read (audio.get(), (int) position, count, position, true, true))
        {
            slot.error = couldNotRead (fileName);
            return slot;
        }

        // A float file may hold NaN or infinity; played back they would reach the host.
        if (reader->usesFloatingPointData)
            for (int ch = 0; ch < 2; ++ch)
                for (auto* s = audio->getWritePointer (ch, (int) position), *e = s + count; s != e; ++s)
                    if (! std::isfinite (*s))
                        *s = 0.0f;
    }

    if (reader->numChannels == 1)
        audio->copyFrom (1, 0, *audio, 0, 0, (int) length);

    reader.reset();

    slot.analysis = analyseReferenceAudio (*audio, rate, file.getFileNameWithoutExtension(), cancel, 0.0, 0.0);

    if (! slot.analysis.valid)
    {
        if (! isCancelled (cancel))
            slot.error = fileName + " is silent or too short to analyse.";

        return slot;
    }

    slot.overview = buildOverview (*audio);
    slot.audio = std::move (audio);
    slot.sampleRate = rate;
    return slot;
}

} // namespace tn
