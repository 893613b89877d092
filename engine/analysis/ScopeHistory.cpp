/*
 * Keeps a ring of decimated, gain-scaled stereo sample pairs for the stereo scope. push overwrites
 * the oldest pair, read copies the newest pairs in time order, and all three operations hold the
 * same spin lock.
 */
#include "ScopeHistory.h"

#include "../meters/MeterInput.h"

#include <algorithm>
#include <iterator>

namespace tn
{

void ScopeHistory::push (const float* inLeft, const float* inRight, int n, float gain, int decimation, int& counter)
{
    const juce::SpinLock::ScopedLockType sl (lock);

    if (inLeft == nullptr)
        inLeft = inRight;

    if (inRight == nullptr)
        inRight = inLeft;

    decimation = std::max (1, decimation);

    for (int i = 0; i < n; ++i)
    {
        // For example, with decimation 3 and counter 0, block samples 2, 5 and 8 are stored, and
        // the counter carries the remainder into the next call.
        if (++counter < decimation)
            continue;

        counter = 0;
        left[writeIndex] = inLeft != nullptr ? meterSample (gain * inLeft[i]) : 0.0f;
        right[writeIndex] = inRight != nullptr ? meterSample (gain * inRight[i]) : 0.0f;
        writeIndex = writeIndex + 1 == capacity ? 0 : writeIndex + 1;
        ++totalPairs;
    }
}

int ScopeHistory::read (float* outLeft, float* outRight, int maxPairs, juce::int64& total) const
{
    const juce::SpinLock::ScopedLockType sl (lock);

    total = totalPairs;
    const int n = (int) std::min<juce::int64> ({ (juce::int64) maxPairs, (juce::int64) capacity, totalPairs });

    if (n <= 0)
        return 0;

    // For example, with writeIndex 100 and n = 300, start is 16184; the first 200 pairs come from
    // the tail and the last 100 from the head.
    const int start = (writeIndex - n + capacity) % capacity;
    const int first = std::min (n, capacity - start);
    std::copy (left + start, left + start + first, outLeft);
    std::copy (right + start, right + start + first, outRight);
    std::copy (left, left + (n - first), outLeft + first);
    std::copy (right, right + (n - first), outRight + first);
    return n;
}

void ScopeHistory::clear()
{
    const juce::SpinLock::ScopedLockType sl (lock);

    std::fill (std::begin (left), std::end (left), 0.0f);
    std::fill (std::begin (right), std::end (right), 0.0f);
    writeIndex = 0;
    totalPairs = 0;
}

} // namespace tn
