/*
 * Turns a power spectrum into band powers on a fixed logarithmic grid. prepare computes the
 * frequencies and, for each of three band widths, whether a point averages a run of FFT bins or
 * interpolates between two. mapSpectrum applies those maps with the rate gain, so prepare must run
 * first; averageCurve and SpectrumAccumulator smooth or sum the mapped curves.
 */
#include "SpectrumGrid.h"

#include "../meters/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace tn
{

namespace
{
    /** Mean of power[first..last] in double precision. Eight running sums keep several additions
        in flight on the vector unit; the wide bands at the top of the grid span several hundred
        bins. */
    TN_VECTOR_CLONES
    float bandMean (const float* power, int first, int last) noexcept
    {
        double sums[8] {};
        int k = first;

        // Whole blocks of eight go to the eight sums, the rest to sums[0]: bins 10..30 give blocks
        // 10..17 and 18..25 and a tail 26..30, and the total is divided by 21.
        for (; k + 7 <= last; k += 8)
            for (int j = 0; j < 8; ++j)
                sums[j] += (double) power[k + j];

        for (; k <= last; ++k)
            sums[0] += (double) power[k];

        const auto total = ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
        return (float) (total / (last - first + 1));
    }
}

float SpectrumGrid::Bin::evaluate (const float* power) const
{
    if (interpolationBin >= 0)
        return (1.0f - fraction) * power[interpolationBin] + fraction * power[interpolationBin + 1];

    // Only points above the rate's highest usable bin, stored as {0, -1, -1}, end here.
    if (last < first)
        return 0.0f;

    return bandMean (power, first, last);
}

void SpectrumGrid::prepare (double sampleRate)
{
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        sampleRate = 48000.0;

    // Point 0 is 20 Hz and point 319 is 20 * 1000 = 20000 Hz, each an equal ratio above the last.
    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t) i] = (float) (20.0 * std::pow (1000.0, i / (double) (numPoints - 1)));

    const auto binWidth = sampleRate / (2.0 * fftHalfSize);
    binWidthGain = (float) (referenceRate / sampleRate);

    auto build = [&] (Map& map, double ratio)
    {
        for (int i = 0; i < numPoints; ++i)
        {
            if ((double) frequencies[(size_t) i] > (fftHalfSize - 2) * binWidth)
            {
                map[(size_t) i] = { 0, -1, -1, 0.0f };
                continue;
            }

            const auto centre = (double) frequencies[(size_t) i];
            // At 48 kHz (bin width 5.859 Hz) a centre of 1000 Hz with ratio 2^(1/12) gives bins
            // 162..180; first is at least 1, so bin 0 is never averaged.
            const auto first = std::max (1, (int) std::ceil (centre / ratio / binWidth));
            const auto last = std::min (fftHalfSize - 1, (int) std::floor (centre * ratio / binWidth));
            auto& bin = map[(size_t) i];

            // A band narrower than a bin: at 48 kHz, 20 Hz with ratio 2^(1/24) gives first 4 and
            // last 3, so it interpolates at position 3.41 between bins 3 and 4 with fraction 0.41.
            if (last < first)
            {
                const auto position = centre / binWidth;
                auto lower = (int) std::floor (position);

                if (lower <= 0)
                    lower = 1;

                // Keeps lower + 1 within fftHalfSize - 1.
                lower = std::min (lower, fftHalfSize - 2);
                bin = { 0, -1, lower, (float) std::clamp (position - lower, 0.0, 1.0) };
            }
            else
            {
                bin = { first, last, -1, 0.0f };
            }
        }
    };

    build (map12, std::pow (2.0, 1.0 / 12.0));
    build (map6, std::pow (2.0, 1.0 / 6.0));
    build (map24, std::pow (2.0, 1.0 / 24.0));
}

void SpectrumGrid::mapSpectrum (const float* power, float* out12, float* out6, float* out24, float gain) const
{
    gain *= binWidthGain;

    for (size_t i = 0; i < (size_t) numPoints; ++i)
    {
        out12[i] = map12[i].evaluate (power) * gain;
        out6[i] = map6[i].evaluate (power) * gain;

        if (out24 != nullptr)
            out24[i] = map24[i].evaluate (power) * gain;
    }
}

void averageCurve (float* average, const float* instant, int count, float coefficient)
{
    for (int i = 0; i < SpectrumGrid::numPoints; ++i)
    {
        if (count <= 1)
            average[i] = instant[i];
        else if (coefficient < 0.0f)
            average[i] += (instant[i] - average[i]) / (float) count;
        else
            average[i] += (instant[i] - average[i]) * coefficient;
    }
}

void SpectrumAccumulator::add (const float* c12, const float* c6, const float* c24)
{
    for (size_t i = 0; i < (size_t) SpectrumGrid::numPoints; ++i)
    {
        sum12[i] += c12[i];
        sum6[i] += c6[i];
        sum24[i] += c24[i];
    }

    ++frames;
}

} // namespace tn
