/*
 * Turns a reference file into peak and RMS levels per waveform column, then into smoothed drawn
 * heights. computeColumnLevels maps each column to file fractions with columnEdges. When a column
 * is narrower than a block, it reads the column's samples directly. Otherwise it averages the
 * block power table and takes peak maxima from the overview or the block peak table.
 * getLoudestScale and levelToHeight then put the levels on a dB scale that computeDrawnHeights
 * smooths.
 */
#include "WaveformColumns.h"

#include "../../engine/reference/ReferenceBlocks.h"

#include <cmath>

namespace tn
{

namespace
{
    /** The file fractions at the edges of column j of n spanning the view. */
    struct ColumnEdges
    {
        double a, b;
    };

    ColumnEdges columnEdges (TimeSpan view, int j, int n, double length)
    {
        // Example: the view 10..20 s of a 40 s file with n = 100 gives column 0 the span 10..10.1
        // s, so a = 0.25 and b = 0.2525.
        return { (j * view.length() / n + view.start) / length, ((j + 1) * view.length() / n + view.start) / length };
    }

    /** The entries [floor (a x size), max (that + 1, ceil (b x size))) of a table, within it. */
    struct TableRange
    {
        int first, end;
    };

    TableRange tableRange (ColumnEdges edges, int size)
    {
        const auto first = juce::jlimit (0, size - 1, (int) std::floor (edges.a * size));
        // Because first + 1 is the smallest end, a column that falls inside one entry still gets
        // that entry, so the mean and the maximum never run over an empty range.
        return { first, juce::jmax (first + 1, juce::jmin ((int) std::ceil (edges.b * size), size)) };
    }

    /** The column's own samples: [int (a S) within the file, ceil (b S) within start + 1 .. S]. */
    SampleSpan columnSamples (ColumnEdges edges, int numSamples)
    {
        const auto start = juce::jlimit (0, numSamples - 1, (int) (edges.a * numSamples));
        return { start, juce::jlimit (start + 1, numSamples, (int) std::ceil (edges.b * numSamples)) };
    }

    float tableMaximum (const std::vector<float>& table, TableRange range)
    {
        float peak = 0.0f;

        for (int i = range.first; i < range.end; ++i)
            peak = juce::jmax (peak, table[(size_t) i]);

        return peak;
    }
}

void computeColumnLevels (const WaveformSource& source, TimeSpan view, int n, std::vector<float>& peaks, std::vector<float>& rms)
{
    peaks.assign ((size_t) juce::jmax (0, n), 0.0f);
    rms.assign ((size_t) juce::jmax (0, n), 0.0f);

    if (n < 1 || source.length <= 0.0)
        return;

    const auto* audio = source.audio;
    const auto numSamples = audio != nullptr ? audio->getNumSamples() : 0;
    // Example: a 10 s view of a 40 s file over 100 columns gives q = 0.0025; the sample path below
    // runs while q × count < 1.
    const auto q = view.length() / source.length / n;   // the file fraction of a column
    const auto hasPeaks = ! source.overview.empty();

    // Columns narrower than a block: each column's samples, read once for both levels.
    if (numSamples > 0 && q * referenceBlocks::count < 1.0)
    {
        for (int j = 0; j < n; ++j)
        {
            const auto span = columnSamples (columnEdges (view, j, n, source.length), numSamples);
            rms[(size_t) j] = (float) std::sqrt (blockMeanSquare (*audio, span));

            if (hasPeaks)
                peaks[(size_t) j] = blockPeak (*audio, span);
        }

        return;
    }

    // A reference installed without its block tables draws nothing where it would need them.
    const auto hasBlocks = source.blockPeaks.size() == (size_t) referenceBlocks::count
                        && source.blockPower.size() == (size_t) referenceBlocks::count;

    if (numSamples > 0 && hasBlocks)
    {
        for (int j = 0; j < n; ++j)
        {
            const auto range = tableRange (columnEdges (view, j, n, source.length), referenceBlocks::count);
            double sum = 0.0;

            for (int i = range.first; i < range.end; ++i)
                sum += source.blockPower[(size_t) i];

            // The range always holds at least one block, so the divisor is never zero; the root of
            // the mean block power gives the column's RMS.
            rms[(size_t) j] = (float) std::sqrt (sum / (range.end - range.first));
        }
    }

    if (! hasPeaks)
        return;

    // Without audio, RMS levels stay 0 because the block path above needs samples. Here first is
    // not clamped to size − 1, so a column past the file's end gets an empty range and a peak of
    // 0.
    if (audio == nullptr || q * (double) source.overview.size() >= 1.0)
    {
        const auto size = (int) source.overview.size();

        for (int j = 0; j < n; ++j)
        {
            const auto edges = columnEdges (view, j, n, source.length);
            const auto first = juce::jmax (0, (int) std::floor (edges.a * size));
            const auto end = juce::jmin (size, juce::jmax (first + 1, (int) std::ceil (edges.b * size)));
            peaks[(size_t) j] = tableMaximum (source.overview, { first, end });
        }
    }
    else if (hasBlocks)
    {
        for (int j = 0; j < n; ++j)
            peaks[(size_t) j] = tableMaximum (source.blockPeaks, tableRange (columnEdges (view, j, n, source.length), referenceBlocks::count));
    }
}

float getLoudestScale (const std::vector<float>& overview)
{
    float loudest = 0.0f;

    for (auto v : overview)
        loudest = juce::jmax (loudest, v);

    // A silent or empty overview keeps the factor at 1, so levels pass through unchanged.
    return loudest > 0.0f ? 1.0f / loudest : 1.0f;
}

float levelToHeight (float level, float loudestScale)
{
    const auto v = loudestScale * level;
    // Example: level 0.25 with factor 2 gives v = 0.5, about −6 dB, and a height of 1 − 6 / 30 =
    // 0.8. Zero or negative levels map to −60 dB and then to height 0.
    const auto db = v > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (v)) : -60.0f;
    return juce::jlimit (0.0f, 1.0f, db / 30.0f + 1.0f);
}

void computeDrawnHeights (const std::vector<float>& peaks, const std::vector<float>& rms, float loudestScale,
                          std::vector<float>& peakHeights, std::vector<float>& rmsHeights)
{
    const auto n = (int) juce::jmin (peaks.size(), rms.size());
    peakHeights.resize ((size_t) n);
    rmsHeights.resize ((size_t) n);

    const auto meanOfThree = [n, loudestScale] (const std::vector<float>& levels, int j)
    {
        // The neighbours clamp at the ends, so column 0 averages itself twice with column 1.
        return (levelToHeight (levels[(size_t) juce::jmax (0, j - 1)], loudestScale)
                + levelToHeight (levels[(size_t) j], loudestScale)
                + levelToHeight (levels[(size_t) juce::jmin (n - 1, j + 1)], loudestScale)) / 3.0f;
    };

    for (int j = 0; j < n; ++j)
    {
        const auto peak = juce::jmax (0.02f, meanOfThree (peaks, j));
        peakHeights[(size_t) j] = peak;
        // The RMS height is capped at the peak height, so the RMS band never draws outside the
        // peak band.
        rmsHeights[(size_t) j] = juce::jmin (peak, juce::jmax (0.01f, meanOfThree (rms, j)));
    }
}

} // namespace tn
