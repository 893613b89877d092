#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace tn
{

/** Limits a stereo signal to one or two of three bands split by two Linkwitz-Riley crossovers,
    with smoothed crossovers, a crossfade when the band combination changes and fades in and out
    when the solo is switched on or off. With no band bit (or all three) it passes the signal
    untouched. One instance per thread: the output path has one, the analysis engine its own. */
class BandSoloFilterState
{
public:
    BandSoloFilterState();

    void prepare (double sampleRate);

    /** Filters in place; a null right channel is skipped. */
    void process (float* left, float* right, int numSamples,
                  bool low, bool mid, bool high, float lowHz, float highHz);

    /** True while a solo is on or fading out. */
    bool isActive() const noexcept { return active; }

    /** The crossovers the sections run at now (smoothed and held below the Nyquist limit). */
    float getAppliedLowHz() const noexcept { return appliedLowHz; }
    float getAppliedHighHz() const noexcept { return appliedHighHz; }

private:
    float processSample (int channel, float x, float changeWeight) noexcept;
    void applyCrossovers();

    std::array<juce::dsp::LinkwitzRileyFilter<float>, 4> filters;
    juce::SmoothedValue<float> enable { 0.0f };
    float lowSmoothed = 150.0f;
    float highSmoothed = 5000.0f;
    float appliedLowHz = 150.0f;
    float appliedHighHz = 5000.0f;
    double sampleRate = 48000.0;
    bool active = false;
    int mode = 0;
    int previousMode = 0;
    int fadeRemaining = 0;
    int fadeLength = 960;
};

} // namespace tn
