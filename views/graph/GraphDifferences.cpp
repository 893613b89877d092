/*
 * Sorts difference points by sign, with a dead zone of 1 dB. It collects consecutive points of one
 * sign into shaded runs and into callout groups ranked by weight. It maps a run's excess past 1 dB
 * to shading opacity, and tests placed callouts for crowding. Runs and groups both use
 * differenceSign, so shading and callouts agree on where a difference lies.
 */
#include "GraphDifferences.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tn
{

int differenceSign (float d, float hz)
{
    // The negated comparisons also reject NaN levels and NaN frequencies.
    if (! (d > -900.0f) || ! (hz >= 30.0f))
        return 0;

    if (d >= 1.0f)
        return 1;

    return d <= -1.0f ? -1 : 0;
}

void findDifferenceRuns (const float* diff, const float* freqs, int first, int last, std::vector<DifferenceRun>& runs)
{
    runs.clear();
    DifferenceRun open;
    int openLength = 0;

    // A run of a single point is dropped; only runs of two or more points are shaded.
    const auto close = [&]
    {
        if (openLength >= 2)
            runs.push_back (open);

        openLength = 0;
    };

    for (int i = first; i <= last; ++i)
    {
        const auto sign = differenceSign (diff[i], freqs[i]);

        // A zero point, or a point of the other sign, closes the open run. A point of the other
        // sign then opens a new run at once.
        if (sign != 0 && openLength > 0 && sign == open.sign)
        {
            open.last = i;
            open.excess = juce::jmax (open.excess, std::abs (diff[i]) - 1.0f);
            ++openLength;
            continue;
        }

        close();

        if (sign != 0)
        {
            open = { i, i, sign, juce::jmax (0.0f, std::abs (diff[i]) - 1.0f) };
            openLength = 1;
        }
    }

    close();
}

float shadingAlpha (float excess)
{
    // Worked example: an excess of 3 dB gives 0.51. The cap of 0.72 is reached at 6 dB excess,
    // that is, a 7 dB difference.
    return juce::jmin (0.3f + 0.07f * excess, 0.72f);
}

float shadingBarAlpha (float excess)
{
    // The bar reaches full opacity at 5 dB excess.
    return juce::jmin (0.5f + 0.1f * excess, 1.0f);
}

void findCalloutGroups (const float* diff, const float* freqs, int first, int last, float lowHz, float highHz,
                        std::vector<CalloutGroup>& groups)
{
    groups.clear();
    CalloutGroup open;
    bool isOpen = false;

    for (int i = first; i <= last; ++i)
    {
        const auto f = freqs[i];

        // A point outside the range is skipped entirely: it neither extends nor closes the open
        // group.
        if (! (f >= lowHz && f <= highHz && f >= 40.0f))
            continue;

        const auto d = diff[i];
        const auto sign = differenceSign (d, f);

        // Unlike runs, a group of a single point is kept as a candidate.
        if (isOpen && sign != 0 && sign == open.sign)
        {
            open.weight += std::abs (d) - 1.0f;

            if (std::abs (d) > std::abs (open.peakDb))
            {
                open.peakDb = d;
                open.index = i;
            }

            continue;
        }

        if (isOpen)
            groups.push_back (open);

        isOpen = sign != 0;

        if (isOpen)
            open = { sign, std::abs (d) - 1.0f, d, i };
    }

    if (isOpen)
        groups.push_back (open);

    // std::sort is not stable, so groups of equal weight may come out in either order.
    std::sort (groups.begin(), groups.end(), [] (const CalloutGroup& a, const CalloutGroup& b) { return a.weight > b.weight; });
}

bool calloutsCollide (const PlacedCallout& p, const PlacedCallout& c, float fontHeight, float scale)
{
    // Worked example: callouts at x 100 and 150 with width 40 collide when their baselines lie
    // closer than the font height plus 4 px at the current scale: 100 + 40 + 6 > 150.
    return p.x + p.width + 6.0f > c.x && c.x + c.width + 6.0f > p.x
        && std::abs (p.y - c.y) < fontHeight + 4.0f * scale;
}

} // namespace tn
