#include "BandSoloFilterState.h"

#include <cmath>

namespace tn
{

namespace
{
    // Sections: A splits the input at the low crossover; B splits A's high output at the high
    // crossover; C splits the input at the high crossover; D passes A's low output through the
    // high crossover so that it stays in phase with B's high output when both are summed.
    enum Section
    {
        sectionA,
        sectionB,
        sectionC,
        sectionD
    };

    // Highest crossovers, as fractions of the sample rate. They keep every section well below
    // the Nyquist frequency, where the filter's coefficients would turn unstable.
    constexpr double lowLimit = 0.2;
    constexpr double highLimit = 0.45;

    constexpr float smoothingStep = 0.35f;
}

BandSoloFilterState::BandSoloFilterState()
{
    prepare (sampleRate);
}

void BandSoloFilterState::prepare (double newSampleRate)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 48000.0;

    const juce::dsp::ProcessSpec spec { sampleRate, 1, 2 };

    for (auto& filter : filters)
        filter.prepare (spec);

    applyCrossovers();

    enable.reset ((int) std::floor (0.02 * sampleRate));
    enable.setCurrentAndTargetValue (0.0f);
    fadeRemaining = 0;
    active = false;
    fadeLength = juce::jmax (1, (int) (0.02 * sampleRate));
}

void BandSoloFilterState::applyCrossovers()
{
    // The smoothed values may still lie above what this rate allows (they survive a prepare at a
    // lower rate and approach a new limit only gradually), so the cutoff actually used is held
    // below the limit on its own.
    appliedLowHz = juce::jmin (lowSmoothed, (float) (lowLimit * sampleRate));
    appliedHighHz = juce::jmin (highSmoothed, (float) (highLimit * sampleRate));

    filters[sectionA].setCutoffFrequency (appliedLowHz);
    filters[sectionB].setCutoffFrequency (appliedHighHz);
    filters[sectionC].setCutoffFrequency (appliedHighHz);
    filters[sectionD].setCutoffFrequency (appliedHighHz);
}

void BandSoloFilterState::process (float* left, float* right, int numSamples,
                                   bool low, bool mid, bool high, float lowHz, float highHz)
{
    if (left == nullptr || numSamples <= 0)
        return;

    const int wanted = (low ? 1 : 0) + (mid ? 2 : 0) + (high ? 4 : 0);
    const bool soloWanted = wanted != 0 && wanted != 7;

    if (soloWanted)
    {
        if (! active)
        {
            for (auto& filter : filters)
                filter.reset();

            mode = previousMode = wanted;
            fadeRemaining = 0;
            active = true;
        }
        else if (wanted != mode)
        {
            previousMode = mode;
            mode = wanted;
            fadeRemaining = fadeLength;
        }

        enable.setTargetValue (1.0f);
    }
    else
    {
        if (! active)
            return;

        enable.setTargetValue (0.0f);
    }

    // A request that is not a number leaves that crossover where it is.
    const auto lowRequest = std::isfinite (lowHz) ? lowHz : lowSmoothed;
    const auto highRequest = std::isfinite (highHz) ? highHz : highSmoothed;
    const auto lowTarget = lowRequest < 20.0f ? 20.0f : juce::jmin ((float) (lowLimit * sampleRate), lowRequest);
    const auto highTarget = highRequest < 1.5f * lowTarget ? 1.5f * lowTarget
                                                          : juce::jmin ((float) (highLimit * sampleRate), highRequest);
    lowSmoothed += (lowTarget - lowSmoothed) * smoothingStep;
    highSmoothed += (highTarget - highSmoothed) * smoothingStep;
    applyCrossovers();

    for (int j = 0; j < numSamples; ++j)
    {
        const auto e = enable.getNextValue();
        float w = 0.0f;

        if (fadeRemaining >= 1)
        {
            w = (float) fadeRemaining / (float) fadeLength;
            --fadeRemaining;
        }

        const auto x = left[j];
        left[j] = x + (processSample (0, x, w) - x) * e;

        if (right != nullptr)
        {
            const auto xr = right[j];
            right[j] = xr + (processSample (1, xr, w) - xr) * e;
        }
    }

    if (! soloWanted && ! enable.isSmoothing())
        active = false;
}

float BandSoloFilterState::processSample (int channel, float x, float changeWeight) noexcept
{
    float lowA, highA, lowB, highB, lowC, highC, lowD, highD;
    filters[sectionA].processSample (channel, x, lowA, highA);
    filters[sectionB].processSample (channel, highA, lowB, highB);
    filters[sectionC].processSample (channel, x, lowC, highC);
    filters[sectionD].processSample (channel, lowA, lowD, highD);

    const auto outputOf = [&] (int bands)
    {
        switch (bands)
        {
            case 1: return lowA;
            case 2: return lowB;
            case 3: return lowC;
            case 4: return highC;
            case 5: return lowD + highD + highB;
            case 6: return highA;
            default: return x;
        }
    };

    const auto out = outputOf (mode);

    if (changeWeight > 0.0f)
        return out + (outputOf (previousMode) - out) * changeWeight;

    return out;
}

} // namespace tn
