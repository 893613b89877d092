#pragma once

// ffmpeg as the oracle of what a compressed file decodes to: its samples, or how many frames.

#include <juce_core/juce_core.h>

#include <vector>

namespace tn::test
{

/** ffmpeg's decode of a file as interleaved 32-bit floats in the file's channels (or mixed to
    the given number); empty when ffmpeg fails. */
inline std::vector<float> decodeWithFfmpeg (const juce::File& file, int channels = 0)
{
    const auto raw = file.withFileExtension ("ffmpeg.raw");
    juce::StringArray command { "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", file.getFullPathName() };

    if (channels > 0)
        command.addArray (juce::StringArray { "-ac", juce::String (channels) });

    command.addArray (juce::StringArray { "-f", "f32le", "-c:a", "pcm_f32le", raw.getFullPathName() });
    juce::ChildProcess ffmpeg;

    if (! ffmpeg.start (command) || ! ffmpeg.waitForProcessToFinish (60000) || ffmpeg.getExitCode() != 0)
        return {};

    juce::MemoryBlock bytes;
    raw.loadFileAsData (bytes);
    raw.deleteFile();
    std::vector<float> samples (bytes.getSize() / sizeof (float));
    bytes.copyTo (samples.data(), 0, samples.size() * sizeof (float));
    return samples;
}

/** How many frames ffmpeg decodes from a file; -1 when it fails. */
inline int ffmpegFrameCount (const juce::File& file)
{
    const auto mono = decodeWithFfmpeg (file, 1);
    return mono.empty() ? -1 : (int) mono.size();
}

} // namespace tn::test
