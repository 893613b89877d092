#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tn::offline
{

/** A decoded audio file as two channels at the rate asked for, or why it could not be had. */
struct AudioFileInput
{
    juce::AudioBuffer<float> audio;  // always two channels (a mono file in both)
    double rate = 0.0;
    juce::String error;
};

/** Decodes the whole file after the same checks as a reference file (openAudioFile), so a file
    is refused for what a dropped reference would be refused for, and for a sample rate outside
    8 to 768 kHz. With targetRate above 0 and different from the file's rate the audio is
    resampled to it (windowed-sinc interpolation); with 0 the file's rate is kept. */
AudioFileInput readAudioFile (const juce::File& file, double targetRate, juce::AudioFormatManager& formats);

} // namespace tn::offline
