#include "GuardedAudioFile.h"

#include "AudioFileLayout.h"
#include "DecodedAudio.h"
#include "FlacAudioFormat.h"
#include "GuardedFileStream.h"
#include "ReaderFindings.h"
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

    int bytesPerFrame (const juce::AudioFormatReader& reader)
    {
        return (int) ((juce::int64) reader.numChannels * (juce::int64) reader.bitsPerSample / 8);
    }

    /** The framework's WAV and AIFF readers copy 8, 16, 24 and 32-bit integers and 32-bit floats,
        and write nothing for any other size (or refuse to open it). */
    bool isDecodedPcmDepth (unsigned int bits, bool floatingPoint)
    {
        return floatingPoint ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    }

    /** The sample sizes the readers decode: see isDecodedPcmDepth; libFLAC decodes 4 to 32 bits;
        the other decoders make their own floats whatever their header's nominal size. */
    bool isDecodedDepth (const juce::AudioFormatReader& reader)
    {
        const auto bits = reader.bitsPerSample;

        if (isUncompressed (reader))
            return isDecodedPcmDepth (bits, reader.usesFloatingPointData);

        if (reader.getFormatName() == FlacAudioFormat::formatName)
            return bits >= 4 && bits <= 32;

        return bits >= 1 && bits <= 64;
    }

    /** True when the file's audio bytes can hold what the reader claims: a compressed format a
        plausible count of frames per byte (an uncompressed one's length is cut to its bytes). */
    bool audioFits (const juce::AudioFormatReader& reader, juce::int64 audioBytes)
    {
        return isUncompressed (reader) || reader.lengthInSamples <= audioBytes * audioFileLimits::maxFramesPerByte;
    }

    AudioFileProblem checkClaims (const juce::AudioFormatReader& reader, juce::int64 audioBytes)
    {
        const auto rate = reader.sampleRate;
        const auto length = reader.lengthInSamples;

        // Our own decoders count a stream without its length (FLAC) or every stream (Ogg
        // Vorbis, MP3) while it is opened: it may be known to be damaged, or to change its rate
        // or its format partway, already.
        const auto findings = getReaderFindings (reader);

        if (findings.damaged)
            return AudioFileProblem::damaged;

        if (findings.laterRate > 0.0)
            return AudioFileProblem::rateChanges;

        if (findings.laterFormat.isNotEmpty())
            return AudioFileProblem::formatChanges;

        if (! (rate > 0.0) || length < 1 || reader.numChannels < 1)
            return AudioFileProblem::noAudio;

        if (! std::isfinite (rate) || rate < audioFileLimits::minSampleRate || rate > audioFileLimits::maxSampleRate)
            return AudioFileProblem::unsupportedRate;

        if ((double) length / rate > audioFileLimits::maxSeconds)
            return AudioFileProblem::tooLong;

        if (! isDecodedDepth (reader))
            return AudioFileProblem::unsupportedDepth;

        // Header values no real file has, or more compressed audio than the file can hold, end
        // here, before anything is allocated for the audio.
        if (reader.numChannels > (unsigned int) audioFileLimits::maxChannels || ! audioFits (reader, audioBytes))
            return AudioFileProblem::damaged;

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
    {
        opened.problem = AudioFileProblem::damaged;
        return opened;
    }

    for (auto* format : formats)
    {
        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<GuardedFileStream> (file, layout.shownBytes(), cancel);

        if (! stream->openedOk())
            continue;

        if (auto* reader = format->createReaderFor (stream.release(), true))
        {
            opened.reader.reset (reader);
            break;
        }
    }

    opened.declaredBits = layout.declaredBits;
    opened.declaredFloat = layout.declaredFloat;

    if (opened.reader == nullptr)
    {
        // A WAV or AIFF file of samples its readers do not open (64-bit floats, say) is not of
        // an unknown format.
        if (layout.declaredBits > 0 && ! isDecodedPcmDepth (layout.declaredBits, layout.declaredFloat))
            opened.problem = AudioFileProblem::unsupportedDepth;

        return opened;
    }

    // An uncompressed file holds what its audio bytes hold: a header that claims more (a file cut
    // short) is read up to where the file ends, and nothing is allocated for the rest.
    auto& reader = *opened.reader;

    if (isUncompressed (reader) && bytesPerFrame (reader) > 0)
        reader.lengthInSamples = juce::jmin (reader.lengthInSamples, layout.audioBytes / bytesPerFrame (reader));

    opened.problem = checkClaims (reader, layout.audioBytes);
    return opened;
}

DecodedAudioFile decodeAudioFile (OpenedAudioFile opened, const std::atomic<bool>* cancel)
{
    DecodedAudioFile decoded;
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };

    if (opened.reader != nullptr)
    {
        decoded.sampleRate = opened.reader->sampleRate;
        decoded.bitsPerSample = opened.reader->bitsPerSample;
        decoded.floatingPoint = opened.reader->usesFloatingPointData;
        const auto findings = getReaderFindings (*opened.reader);
        decoded.laterRate = findings.laterRate;
        decoded.laterFormat = findings.laterFormat;
    }
    else
    {
        decoded.bitsPerSample = opened.declaredBits;
        decoded.floatingPoint = opened.declaredFloat;
    }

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
    auto length = (int) reader.lengthInSamples;
    std::shared_ptr<juce::AudioBuffer<float>> audio;

    try
    {
        audio = makeDecodedAudio (length);
    }
    catch (const std::bad_alloc&)
    {
        return fail (AudioFileProblem::tooLarge);
    }

    for (int position = 0; position < length; position += audioFileLimits::readPiece)
    {
        if (cancelled())
            return decoded;

        const auto count = juce::jmin (audioFileLimits::readPiece, length - position);

        // A reader that writes nothing for a piece leaves silence, never what the memory held.
        audio->clear (position, count);

        if (! reader.read (audio.get(), position, count, position, true, true))
            return fail (AudioFileProblem::damaged);

        // Integer samples read as -1..1; floating-point ones may hold anything.
        if (reader.usesFloatingPointData)
            for (int ch = 0; ch < 2; ++ch)
                for (auto* s = audio->getWritePointer (ch, position), *e = s + count; s != e; ++s)
                    *s = meterSample (*s);

        const auto findings = getReaderFindings (reader);

        if (findings.damaged)
            return fail (AudioFileProblem::damaged);

        if (findings.end >= 0 && findings.end < length)
            length = (int) findings.end;
    }

    if (cancelled())
        return decoded;

    if (length < 1)
        return fail (AudioFileProblem::noAudio);

    // A stream that ended early keeps only what it held.
    if (length < audio->getNumSamples())
        audio->setSize (2, length, true, false, false);

    if (reader.numChannels == 1)
        audio->copyFrom (1, 0, *audio, 0, 0, length);

    decoded.audio = std::move (audio);
    return decoded;
}

} // namespace tn
