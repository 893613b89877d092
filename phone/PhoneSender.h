#pragma once

#include "PhoneResampler.h"
#include "PhoneStream.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <vector>

namespace tn
{

/** The phone stream's sender thread: every 5 ms drains the ring, filters and resamples the host's
    audio to 48 kHz, packs it as 24-bit little-endian stereo frames and queues the same bytes to
    every phone. */
class PhoneStream::Sender : public juce::Thread
{
public:
    static constexpr double outputRate = 48000.0;
    static constexpr int frameBytes = 6;
    static constexpr int cycleMs = 5;
    /** More than the ring can hold pending. */
    static constexpr size_t bufferSamples = ringSize + 1024;

    explicit Sender (PhoneStream& owner);
    ~Sender() override;

    void run() override;

    /** One cycle without the wait: drain, convert and send. */
    void process();

    void reconfigure (double hostRate);
    void resample();
    void packSamples();

private:
    void drainRing();
    void sendToClients();

    PhoneStream& owner;
    int lastGeneration = -1;
    double ratio = 1.0;
    bool usable = true;
    /** The interpolator's kernel as a table, for a ratio that is a small fraction (44.1 kHz:
        147 / 160); other ratios run the interpolators themselves. */
    PhoneResampler resampler;
    bool tabled = false;
    juce::WindowedSincInterpolator interpolators[2];
    std::vector<juce::dsp::IIR::Filter<float>> filters[2];
    std::vector<float> inL, inR, outL, outR;
    std::vector<uint8_t> bytes;
};

/** The anti-alias low-pass for a host rate above 48001 Hz (elliptic; passband to 20 kHz,
    stopband from 24 kHz), as second-order sections; empty at 48001 Hz and below. */
juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>> designPhoneAntiAliasFilter (double hostRate);

/** Writes one sample as a 24-bit two's-complement integer, least significant byte first: the
    value clamped to [-1, 8388607 / 8388608], times 8388608, rounded to nearest (ties to even).
    NaN is written as silence. */
void packPhoneSample (float value, uint8_t* dest);

} // namespace tn
