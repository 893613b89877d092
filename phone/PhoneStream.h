#pragma once

#include <atomic>

namespace tn
{

/** Streams what the plug-in outputs to phones on the local network. Idle until started. */
class PhoneStream
{
public:
    /** The host's rate; rates of 0 and below and unchanged rates are ignored. */
    void setSampleRate (double rate);

    /** Audio thread: offers one block of the final output (right may be null for mono). */
    void push (const float* left, const float* right, int numSamples);

    double getSampleRate() const { return hostSampleRate.load(); }

private:
    std::atomic<double> hostSampleRate { 48000.0 };
};

} // namespace tn
