#pragma once

#include <juce_core/juce_core.h>

namespace tn
{

/** Ring of the newest 16384 decimated sample pairs of a signal, for the stereo scope. The analysis
    thread pushes and clears, the message thread reads; each operation holds the spin lock for its
    whole duration. */
class ScopeHistory
{
public:
    static constexpr int capacity = 16384;

    /** Stores every decimation-th sample pair scaled by gain. counter belongs to the caller so the
        decimation continues across blocks. A null channel takes the other, both null store
        zeros; non-finite values are stored as 0. */
    void push (const float* left, const float* right, int n, float gain, int decimation, int& counter);

    /** Copies the newest min(maxPairs, 16384, pairs written) pairs, oldest first; total receives
        the number of pairs written since the last clear. Returns the pairs copied. */
    int read (float* outLeft, float* outRight, int maxPairs, juce::int64& total) const;

    /** Forgets every pair. */
    void clear();

private:
    float left[capacity] {};
    float right[capacity] {};
    int writeIndex = 0;
    juce::int64 totalPairs = 0;
    mutable juce::SpinLock lock;
};

} // namespace tn
