#pragma once

#include "../meters/Readings.h"
#include "SpectrumGrid.h"

#include <juce_core/juce_core.h>

#include <array>

namespace tn
{

class LoudnessMeter;
class TruePeakMeter;

/** What the window draws of the analysis: the grid, the spectra and their difference, loudness,
    stereo and level readings, the match gain, the state in force, a hint text and the serial
    number of the publication. A plain value; curves that were not computed stay at zero, so
    readers test hasMix, hasReference and hasDifference first. */
struct AnalysisSnapshot
{
    using Curve = std::array<float, SpectrumGrid::numPoints>;

    Curve frequencyHz {};
    Curve mixDb {};
    Curve referenceDb {};
    Curve differenceDb {};
    Curve mixFineDb {};
    Curve referenceFineDb {};
    bool hasMix = false;
    bool hasReference = false;
    bool hasDifference = false;
    float referenceIntegrated = -999.0f;
    float mixIntegrated = -999.0f;
    float outputIntegrated = -999.0f;
    float matchGainDb = 0.0f;
    bool matchOn = false;
    bool holdOn = false;
    bool referenceIsFile = false;
    StereoReading mixStereoNow;
    StereoReading mixStereoAverage;
    StereoReading referenceStereoNow;
    StereoReading referenceStereoAverage;
    int soloBits = 0;
    int listenMode = 0;
    int focusRegion = -1;
    LoudnessReading mixReading;
    LoudnessReading referenceReading;
    juce::String status;
    int serial = 0;
};

/** Status hints of the spectrum graph. */
namespace StatusText
{
    inline constexpr const char* dropReference = "Drop a reference audio file here, or click Load in the Reference panel";
    inline constexpr const char* playMix = "Play your mix to compare it with the reference";
    inline constexpr const char* noReferenceSend = "No reference signal. Put a second Tonmirra on your reference track and click Send, or drop an audio file here";
    inline constexpr const char* noReferenceSidechain = "No reference signal. Route your reference track to the sidechain input, or drop an audio file here";
}

/** Linear power to dB: -300 for no energy (1e-30 or less). */
float powerToDb (float power) noexcept;

/** Linear amplitude to dB: -999 at 1e-6 or less, else floored at -100. */
float amplitudeToDb (float amplitude) noexcept;

/** Linear peak to dB: -999 when there is no peak, else floored at -100. */
float peakToDb (float peak) noexcept;

/** Loudness, range and true peak of a meter pair; sample peak and RMS stay unset (-999). */
LoudnessReading makeLoudnessReading (const LoudnessMeter& loudness, const TruePeakMeter& truePeak);

} // namespace tn
