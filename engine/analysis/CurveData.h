#pragma once

#include "../meters/Readings.h"

#include <juce_core/juce_core.h>

#include <array>

namespace tn
{

/** The analysis of a reference file or of a section of it. */
struct CurveData
{
    static constexpr int gridSize = 320;

    bool valid = false;
    juce::String name;
    double sampleRate = 0.0;
    double lengthSeconds = 0.0;
    float integrated = -999.0f;
    std::array<float, gridSize> curve12 {};
    std::array<float, gridSize> curve6 {};
    std::array<float, gridSize> curve24 {};
    StereoReading stereo;
    float range = -1.0f;
    float truePeakDb = -999.0f;
    double sectionStart = 0.0;
    double sectionEnd = 0.0;
};

} // namespace tn
