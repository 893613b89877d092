#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

namespace tn
{

/** Parameter ids, as the host and the saved state know them. */
namespace ParamIds
{
    inline constexpr const char* listen = "listen";
    inline constexpr const char* match = "match";
    inline constexpr const char* bandSolo = "bandSolo";
    inline constexpr const char* speed = "speed";
    inline constexpr const char* smoothing = "smoothing";
    inline constexpr const char* tilt = "tilt";
    inline constexpr const char* relative = "relative";
    inline constexpr const char* hold = "hold";
    inline constexpr const char* xoverLow = "xoverLow";
    inline constexpr const char* xoverHigh = "xoverHigh";
    inline constexpr const char* mono = "mono";
    inline constexpr const char* side = "side";
}

/** The ranges of the two crossover parameters in Hz. */
namespace CrossoverRange
{
    inline constexpr float lowMin = 30.0f, lowMax = 2000.0f;
    inline constexpr float highMin = 500.0f, highMax = 16000.0f;
}

/** The twelve host-visible parameters, in their host order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Band-solo bits: which of the three bands sound. */
enum BandBits : int
{
    lowBand = 1,
    midBand = 2,
    highBand = 4
};

/** "bandSolo" choice index -> band bits ("Off" and "Off 2" solo nothing). */
inline constexpr std::array<int, 8> bandSoloBits { 0, 1, 3, 2, 6, 4, 5, 0 };

/** Maps a raw "bandSolo" value (rounded, clamped to the eight choices) to band bits. */
int bandSoloBitsForValue (float rawChoice);

/** What the band solo passes: band bits and the two limits in Hz. */
struct SoloBand
{
    int32_t mode = 0;
    float lowHz = 150.0f;
    float highHz = 5000.0f;
};

/** One named frequency region. */
struct FrequencyRegion
{
    const char* name;
    float lowHz;
    float highHz;
};

/** The seven named regions, index = row. */
inline constexpr std::array<FrequencyRegion, 7> frequencyRegions { {
    { "Sub", 20.0f, 60.0f },
    { "Low", 60.0f, 250.0f },
    { "Low Mids", 250.0f, 500.0f },
    { "Mids", 500.0f, 2000.0f },
    { "High Mids", 2000.0f, 6000.0f },
    { "Highs", 6000.0f, 12000.0f },
    { "Air", 12000.0f, 20000.0f },
} };

/** The band solo a focused region asks for (index 0..6; larger indices act as 6). */
SoloBand soloBandForRegion (int regionIndex);

/** Listen modes: what the user hears of the stereo image. */
enum ListenMode : int
{
    listenStereo = 0,
    listenMono = 1,
    listenSide = 2
};

} // namespace tn
