#include "GuardedAudioFile.h"

#include "AudioFileLayout.h"
#include "DecodedAudio.h"
#include "GuardedFileStream.h"
#include "../meters/MeterInput.h"

#include <cmath>
#include <filesystem>
#include <new>

namespace tn
{

namespace
{
    bool isUncompressed (const juce::AudioFormatReader& reader)
    {
        const auto name = reader.getFormatName();
        return name == "WAV file" || name == "AIFF file";
    }

    /** True when the file's audio bytes can hold what the reader claims: uncompressed formats
        their exact byte count, compressed ones a plausible count of frames per byte. */
    bool audioFits (const juce::AudioFormatReader& reader, juce::int64 audioBytes)
    {
        if (isUncompressed (reader))
        {
            const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) reader.bitsPerSample / 8;
            return bytesPerFrame > 0 && reader.lengthInSamples <= audioBytes / bytesPerFrame;
        }

        return reader.lengthInSamples <= audioBytes * audioFileLimits::maxFramesPerByte;
    }

    AudioFileProblem checkClaims (const juce::AudioFormatReader& reader, juce::int64 audioBytes)
    {
        const auto rate = reader.sampleRate;
        const auto length = reader.lengthInSamples;

        if (! (rate > 0.0) || length < 1 || reader.numChannels < 1)
            return AudioFileProblem::noAudio;

        if (! std::isfinite (rate) || rate < audioFileLimits::minSampleRate || rate > audioFileLimits::maxSampleRate)
            return AudioFileProblem::unsupportedRate;

        if ((double) length / rate > audioFileLimits::maxSeconds)
            return AudioFileProblem::tooLong;

        // Header values no real file has, or a length the file cannot hold, end here, before
        // anything is allocated for the audio.
        if (reader.numChannels > (unsigned int) audioFileLimits::maxChannels
            || reader.bitsPerSample < 1 || reader.bitsPerSample > (unsigned int) audioFileLimits::maxBitsPerSample
            || ! audioFits (reader, audioBytes))
            return AudioFileProblem::unreadable;

        return AudioFileProblem::none;
    }
}

OpenedAudioFile openAudioFile (const juce::File& file, juce::AudioFormatManager& formats,
                               const std::atomic<bool>* cancel)
{
    OpenedAudioFile opened;
    const auto path = file.getFullPathName();

    // Only an absolute path to a regular file is opened: a restored state or a command line may
    // name anything, and a pipe or a device would block or never end.
    std::error_code error;

    if (! juce::File::isAbsolutePath (path) || ! std::filesystem::is_regular_file (path.toStdString(), error))
        return opened;

    AudioFileLayout layout;

    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return opened;

        layout = readAudioFileLayout (in);
    }

    if (! layout.sound)
        return opened;

    for (auto* format : formats)
    {
        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<GuardedFileStream> (file, layout.metadataChunkIds, cancel);

        if (! stream->openedOk())
            continue;

        auto* raw = stream.get();

        if (auto* reader = format->createReaderFor (stream.release(), true))
        {
            opened.reader.reset (reader);
            opened.stream = raw;
            break;
        }
    }

    if (opened.reader == nullptr)
        return opened;

    opened.stream->forgetEndReached();
    opened.problem = checkClaims (*opened.reader, layout.audioBytes);
    return opened;
}

DecodedAudioFile decodeAudioFile (OpenedAudioFile opened, const std::atomic<bool>* cancel)
{
    DecodedAudioFile decoded;
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };

    // A raised cancel may have cut the file short for the reader: whatever went wrong since is
    // not the file's fault.
    const auto fail = [&] (AudioFileProblem problem)
    {
        decoded.problem = cancelled() ? AudioFileProblem::none : problem;
        return decoded;
    };

    if (opened.problem != AudioFileProblem::none)
        return fail (opened.problem);

    auto& reader = *opened.reader;
    const auto length = (int) reader.lengthInSamples;
    std::shared_ptr<juce::AudioBuffer<float>> audio;

    try
    {
        audio = makeDecodedAudio (length);
    }
    catch (const std::bad_alloc&)
    {
        return fail (AudioFileProblem::tooLarge);
    }

    // Only a FLAC decoder asks whether the file has ended exactly when it needs more of it.
    const auto watchEnd = reader.getFormatName() == "FLAC file";

    for (int position = 0; position < length; position += audioFileLimits::readPiece)
    {
        if (cancelled())
            return decoded;

        const auto count = juce::jmin (audioFileLimits::readPiece, length - position);

        if (! reader.read (audio.get(), position, count, position, true, true))
            return fail (AudioFileProblem::unreadable);

        if (watchEnd && opened.stream->endReached())
            return fail (AudioFileProblem::shortOfAudio);

        // Integer samples read as -1..1; floating-point ones may hold anything.
        if (reader.usesFloatingPointData)
            for (int ch = 0; ch < 2; ++ch)
                for (auto* s = audio->getWritePointer (ch, position), *e = s + count; s != e; ++s)
                    *s = meterSample (*s);
    }

    if (cancelled())
        return decoded;

    if (reader.numChannels == 1)
        audio->copyFrom (1, 0, *audio, 0, 0, length);

    decoded.audio = std::move (audio);
    decoded.sampleRate = reader.sampleRate;
    return decoded;
}

} // namespace tn
