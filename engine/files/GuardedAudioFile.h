#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace tn
{

class GuardedFileStream;

/** Limits on what an audio file may claim before anything is allocated for it. */
namespace audioFileLimits
{
    constexpr double maxSeconds = 1200.0;     // 20 minutes; exactly 20 minutes is accepted
    constexpr double minSampleRate = 8000.0;
    constexpr double maxSampleRate = 768000.0;
    constexpr int maxChannels = 64;
    constexpr int maxBitsPerSample = 64;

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
    unreadable,       // not a regular file, no format reads it, a header no real file has, a failed read
    noAudio,          // a sample rate of 0 or less, no samples or no channels
    unsupportedRate,  // a sample rate outside minSampleRate..maxSampleRate
    tooLong,          // longer than maxSeconds
    tooLarge,         // the memory for the decoded audio could not be had
    shortOfAudio      // the decoder ran out of file before the length its header promised
};

/** A decoder for one audio file, with the first problem found before decoding. The reader is
    null when no format reads the file, and is kept when a later check fails so that a caller
    can say what it claimed. */
struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    GuardedFileStream* stream = nullptr;  // owned by the reader
    AudioFileProblem problem = AudioFileProblem::unreadable;
};

/** Opens an absolute path to a regular file with the first registered format that accepts its
    extension and reads it, as the framework's manager would, but through a GuardedFileStream:
    the reader never sees the file's metadata chunks, and once cancel (which may be null) is
    raised, the file seems to end. Refuses, before anything is allocated for the audio, a file
    whose container does not hold together and a reader that claims a rate, length, channel
    count or sample size no real file has, or more audio than the file's audio bytes can hold. */
OpenedAudioFile openAudioFile (const juce::File& file, juce::AudioFormatManager& formats,
                               const std::atomic<bool>* cancel = nullptr);

/** The whole file as two channels (a mono file in both), or why not. */
struct DecodedAudioFile
{
    std::shared_ptr<juce::AudioBuffer<float>> audio;  // null unless complete
    double sampleRate = 0.0;
    AudioFileProblem problem = AudioFileProblem::none;
};

/** Decodes an opened file without problems in pieces of readPiece samples, stopping (with
    neither audio nor problem) when cancel is raised: before a piece, or while opening. The first channel is left,
    the second right (further ones are ignored); every floating-point sample is stored as the
    meters read it (meterSample: non-finite values silent, magnitudes limited), so neither
    playback nor the analysis meets a value it cannot handle. */
DecodedAudioFile decodeAudioFile (OpenedAudioFile opened, const std::atomic<bool>* cancel);

} // namespace tn
