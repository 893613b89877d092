#pragma once

namespace tn
{

/** Limits a stereo signal to one or two of three bands split by two crossovers, with smooth
    fades. With no band bit set it passes the signal unchanged. */
class BandSoloFilterState
{
public:
    void prepare (double sampleRate);

    /** Filters in place; a null right channel is skipped. */
    void process (float* left, float* right, int numSamples,
                  bool low, bool mid, bool high, float lowHz, float highHz);

private:
    double rate = 48000.0;
};

} // namespace tn
