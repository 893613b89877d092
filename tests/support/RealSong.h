#pragma once

// A few seconds of a real song, the rock song the benchmarks play (Debian's
// fretsonfire-songs-sectoid, installed by scripts/install-deps.sh): rendered by ffmpeg into a
// 48 kHz stereo WAV in the test's temporary HOME and read back.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tn::test
{

inline const char* const realSongPath = "/usr/share/games/fretsonfire/data/songs/sectoid/Escape from chaosland/song.ogg";

/** That long a stretch of the song from that second on, as two channels at 48 kHz; empty when
    the song or ffmpeg is missing. */
inline juce::AudioBuffer<float> readRealSong (double startSeconds, double seconds)
{
    const juce::File song (realSongPath);
    const auto wav = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                         .getNonexistentChildFile ("real-song", ".wav");

    if (! song.existsAsFile())
        return {};

    juce::ChildProcess ffmpeg;
    const juce::StringArray command { "ffmpeg", "-v", "error", "-y", "-ss", juce::String (startSeconds), "-t", juce::String (seconds),
                                      "-i", song.getFullPathName(), "-ar", "48000", "-ac", "2", "-c:a", "pcm_s16le",
                                      wav.getFullPathName() };

    if (! ffmpeg.start (command) || ! ffmpeg.waitForProcessToFinish (30000) || ffmpeg.getExitCode() != 0)
        return {};

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;

    if (reader != nullptr && reader->numChannels == 2)
    {
        audio.setSize (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }

    reader.reset();
    wav.deleteFile();
    return audio;
}

} // namespace tn::test
