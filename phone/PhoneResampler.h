#pragma once

#include <vector>

namespace tn
{

/** Stereo resampling by a fixed rational ratio with the kernel of the framework's windowed-sinc
    interpolator, read once from it into a table of one 200-tap FIR per fractional position, so
    each output costs two dot products instead of a walk through the kernel. It consumes input
    and produces output exactly as juce::WindowedSincInterpolator does (same positions, same
    start-up), to the rounding of the sums. */
class PhoneResampler
{
public:
    static constexpr int taps = 200;
    static constexpr int maxPhases = 1024;

    /** Builds the table for ratio input samples per output sample. False (and unusable) when the
        ratio is not a fraction with a denominator of at most maxPhases. Allocates; not for the
        audio thread. */
    bool prepare (double ratio);

    /** Forgets the signal: silence before the next input, back at the first position. */
    void reset();

    /** Writes count samples per channel from the input, which must hold enough samples for
        them (count outputs need about count x ratio + 1 inputs); returns the number of input
        samples used. Allocates nothing once prepared for inputs of up to maxInput samples. */
    int process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);

    /** Inputs longer than this per call grow the internal buffers once. */
    void reserve (int maxInput);

private:
    int phases = 1;      // positions per input sample
    int step = 1;        // positions per output sample: ratio = step / phases
    int position = 0;    // in positions; phases or more means the next input is due
    std::vector<float> table;          // phases x taps, each phase's taps oldest sample first
    std::vector<float> lines[2];       // per channel: the last taps inputs, then the new ones
};

} // namespace tn
