#pragma once

#include "GraphLayout.h"
#include "GraphText.h"

#include <array>
#include <cmath>

namespace tn
{

/** One line of the frequency grid: its frequency and column, whether it is a major line and
    whether it carries a label. */
struct FrequencyGridLine
{
    float hz = 0;
    float x = 0;         // the pixel column's centre
    bool major = false;
    bool labelled = false;
};

using FrequencyGrid = std::array<FrequencyGridLine, 36>;

/** The frequency grid of a view: a line at every multiple 1..9 of each decade from 10 Hz that lies
    inside the view and inside 20 Hz..20 kHz. Majors are 1, 2, 5 of each decade over more than 6
    octaves, 1, 2, 3, 5, 7 over more than 3, every multiple otherwise; a major is labelled unless
    its label would come within 4 px of the previous one (the low range label first) or within
    6 px of the high range label. widthOf (text) gives a label's width. Returns the number of
    lines. */
template <typename WidthOf>
int makeFrequencyGrid (float lowHz, float highHz, const GraphLayout& layout, WidthOf&& widthOf, FrequencyGrid& grid)
{
    const auto octaves = std::log2 (highHz / lowHz);
    auto previousRight = layout.plotLeft + 2.0f + widthOf (formatFrequencyTick (lowHz));
    const auto limit = layout.plotRight - widthOf (formatFrequencyTick (highHz)) - 6.0f;
    int n = 0;

    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
    {
        for (int k = 1; k <= 9; ++k)
        {
            const auto hz = decade * (float) k;

            if (hz < lowHz || hz > highHz || hz < 20.0f || hz > 20000.0f)
                continue;

            auto& line = grid[(size_t) n++];
            line.hz = hz;
            line.x = std::round (xForFrequency (hz, lowHz, highHz, layout)) + 0.5f;
            line.major = octaves > 6.0f ? (k == 1 || k == 2 || k == 5)
                                        : (octaves > 3.0f ? (k == 1 || k == 2 || k == 3 || k == 5 || k == 7) : true);
            line.labelled = false;

            if (! line.major)
                continue;

            const auto w = widthOf (formatFrequencyTick (hz));

            if (line.x - w / 2.0f > previousRight + 4.0f && line.x + w / 2.0f < limit)
                line.labelled = true;

            previousRight = line.x + w / 2.0f;
        }
    }

    return n;
}

} // namespace tn
