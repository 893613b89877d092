#pragma once

#include <vector>

namespace tn
{

/** Which way a difference point (reference minus mix, dB) leans: +1 the reference has 1 dB or
    more, -1 the mix has, 0 neither, no value (-999) or below 30 Hz. */
int differenceSign (float differenceDb, float hz);

/** A shaded run: consecutive points of one sign, at least two of them. */
struct DifferenceRun
{
    int first = 0, last = 0;
    int sign = 0;
    float excess = 0;   // how far the largest difference of the run goes past 1 dB
};

/** The shaded runs among the points first..last, in order. */
void findDifferenceRuns (const float* differenceDb, const float* frequencies, int first, int last,
                         std::vector<DifferenceRun>& runs);

/** Opacity of a run's shading at its strong end, and of its bar along the plot's bottom. */
float shadingAlpha (float excess);
float shadingBarAlpha (float excess);

/** A candidate callout: a group of points leaning one way, its weight (the sum of how far each
    point goes past 1 dB) and its largest difference. */
struct CalloutGroup
{
    int sign = 0;
    float weight = 0;
    float peakDb = 0;
    int index = 0;
};

/** The callout groups among the points first..last that lie inside lowHz..highHz and at 40 Hz or
    above, heaviest first. */
void findCalloutGroups (const float* differenceDb, const float* frequencies, int first, int last,
                        float lowHz, float highHz, std::vector<CalloutGroup>& groups);

/** A callout placed on the plot: left edge, baseline and text width. */
struct PlacedCallout
{
    float x = 0, y = 0, width = 0;
};

/** True when a callout at (x, baseline y, width) would crowd one already placed: overlapping it
    horizontally within 6 px and closer vertically than a text height plus 4 px x scale. */
bool calloutsCollide (const PlacedCallout& placed, const PlacedCallout& candidate, float fontHeight, float scale);

/** The largest number of callouts shown at once. */
inline constexpr int maxCallouts = 3;

} // namespace tn
