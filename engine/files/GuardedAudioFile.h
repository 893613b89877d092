#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace tn
{

/** Limits on what an audio file may claim before anything is allocated for it. */
namespace audioFileLimits
{
    constexpr double maxSeconds = 1200.0;     // 20 minutes; exactly 20 minutes is accepted
    constexpr double minSampleRate = 8000.0;
    constexpr double maxSampleRate = 768000.0;
    constexpr int maxChannels = 64;

    // Compressed audio with any content left in it takes well over a thirtieth of a bit per
    // sample; a file claiming more frames per byte of audio than this holds (next to) nothing
    // but digital silence, or less audio than it says, and would only make us allocate for
    // nothing.
    constexpr juce::int64 maxFramesPerByte = 256;

    constexpr int readPiece = 262144;
}

/** Why an audio file cannot be had. */
enum class AudioFileProblem
{
    none,
    unreadable,        // not a regular file, or no format reads it
    noAudio,           // a sample rate of 0 or less, no samples or no channels
    unsupportedRate,   // a sample rate outside minSampleRate..maxSampleRate
    unsupportedDepth,  // a sample size or kind its reader does not decode
    tooLong,           // longer than maxSeconds
    tooLarge,          // the memory for the decoded audio could not be had
    damaged,           // a header no real file has, one its data contradicts, or a failed read
    rateChanges,       // a later part of the stream is at another sample rate (laterRate)
    formatChanges      // a later link of an Ogg Vorbis file is in another format (laterFormat)
};

/** A decoder for one audio file, with the first problem found before decoding. The reader is
    null when no format reads the file, and is kept when a later check fails so that a caller
    can say what it claimed. */
struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    AudioFileProblem problem = AudioFileProblem::unreadable;
    unsigned int declaredBits = 0;  // what a WAV or AIFF header declares (see AudioFileLayout)
    bool declaredFloat = false;
};

/** Opens an absolute path to a regular file with the first registered format that accepts its
    extension and reads it, as the framework's manager would, but through a GuardedFileStream:
    the reader never sees the file's metadata chunks, sees the sizes of a file written to a pipe
    or cut short as the file holds them, and once cancel (which may be null) is raised, the file
    seems to end. An uncompressed file's length is what its audio bytes hold, whatever its
    header claims. Refuses, before anything is allocated for the audio, a file whose container
    does not hold together, a reader that claims a rate, length, channel count or sample size
    no real file has (or its reader does not decode), or more compressed audio than the file's
    audio bytes can hold, and a stream that our own decoders found damaged, or changing its rate
    or its format partway, while they counted it. */
OpenedAudioFile openAudioFile (const juce::File& file, juce::AudioFormatManager& formats,
                               const std::atomic<bool>* cancel = nullptr);

/** The whole file as two channels (a mono file in both), or why not, with what its reader
    claimed (for the texts that say why). */
struct DecodedAudioFile
{
    std::shared_ptr<juce::AudioBuffer<float>> audio;  // null unless complete
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool floatingPoint = false;
    double laterRate = 0.0;    // the rate a later part changes to (rateChanges)
    juce::String laterFormat;  // the format a later part changes to (formatChanges)
    AudioFileProblem problem = AudioFileProblem::none;
};

/** Decodes an opened file without problems in pieces of readPiece samples, stopping (with
    neither audio nor problem) when cancel is raised: before a piece, or while opening. The first
    channel is left, the second right (further ones are ignored); what a reader leaves unwritten
    reads as silence, and every floating-point sample is stored as the meters read it
    (meterSample: non-finite values silent, magnitudes limited), so neither playback nor the
    analysis meets a value it cannot handle. A stream that ends before its promised length
    (a FLAC file cut short) gives the audio up to its end. */
DecodedAudioFile decodeAudioFile (OpenedAudioFile opened, const std::atomic<bool>* cancel);

} // namespace tn
