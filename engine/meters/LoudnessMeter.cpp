/*
 * Measures stereo loudness by running each sample through two biquad sections and summing the
 * squared outputs over 100 ms sub-blocks. Momentary values come from the last four sub-blocks and
 * short-term values from the last thirty. Each value above -70 LUFS adds its count and mean square
 * to a fixed histogram. The integrated loudness and the loudness range are recomputed from those
 * histograms only after one changed. prepare must run before process so that the coefficients and
 * sub-block length match the rate.
 */
#include "LoudnessMeter.h"

#include "MeterInput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tn
{

namespace
{
    constexpr int shortBlocks = 30;      // 3 s of 100 ms sub-blocks
    constexpr int momentaryBlocks = 4;   // 400 ms
    constexpr float absoluteGate = -70.0f;
    constexpr double tinyState = 1.0e-20;   // -400 dB: no trace of a signal is left

    struct KWeighting
    {
        double shelf[5];     // b0, b1, b2, a1, a2
        double highPass[5];
    };

    KWeighting computeKWeightingCoefficients (double fs)
    {
        KWeighting k {};

        {
            // Every coefficient is divided by a0, so a1 and a2 assume a leading denominator
            // coefficient of 1, which is what Biquad::make expects.
            const double K = std::tan (5284.078578647628 / fs);
            const double Vh = std::pow (10.0, 0.19999219269866736);
            const double Vb = std::pow (Vh, 0.4996667741545416);
            const double Q = 0.7071752369554196;
            const double a0 = 1.0 + K / Q + K * K;
            k.shelf[0] = (Vh + Vb * K / Q + K * K) / a0;
            k.shelf[1] = 2.0 * (K * K - Vh) / a0;
            k.shelf[2] = (Vh - Vb * K / Q + K * K) / a0;
            k.shelf[3] = 2.0 * (K * K - 1.0) / a0;
            k.shelf[4] = (1.0 - K / Q + K * K) / a0;
        }

        {
            const double K = std::tan (119.8061151453059 / fs);
            const double Q = 0.5003270373238773;
            const double a0 = 1.0 + K / Q + K * K;
            // The numerator 1, -2, 1 is a double zero at DC, so constant input decays to zero.
            k.highPass[0] = 1.0;
            k.highPass[1] = -2.0;
            k.highPass[2] = 1.0;
            k.highPass[3] = 2.0 * (K * K - 1.0) / a0;
            k.highPass[4] = (1.0 - K / Q + K * K) / a0;
        }

        return k;
    }

    // Transposed direct form II with the output substituted into the state updates, so the
    // recursion from one sample to the next is one multiplication and one addition; both
    // channels at once.
    template <typename Coefficients, typename State>
    inline void runBiquad (const Coefficients& c, State& s, double (&x)[2]) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // The output needs the previous s1, so it is taken first; the new s1 waits in a
            // temporary because s2's update also reads the old s1.
            const double out = c.b0 * x[ch] + s.s1[ch];
            const double s1 = (c.c1 * x[ch] + s.s2[ch]) - c.a1 * s.s1[ch];
            s.s2[ch] = c.c2 * x[ch] - c.a2 * s.s1[ch];
            s.s1[ch] = s1;
            x[ch] = out;
        }
    }
}

LoudnessMeter::LoudnessMeter()
{
    reset();
}

void LoudnessMeter::prepare (double sampleRate)
{
    if (! (sampleRate > 0.0 && sampleRate < 1.0e7))
        sampleRate = 48000.0;

    const auto k = computeKWeightingCoefficients (sampleRate);
    shelf = Biquad::make (k.shelf);
    highPass = Biquad::make (k.highPass);
    // At 48000 Hz a sub-block is 4800 samples; the max keeps it at least 1 for tiny rates.
    subBlockLength = std::max (1, (int) std::lround (0.1 * sampleRate));

    // Room for the momentary values of one chunk of the analysis step, so the steady state never
    // allocates; longer calls grow the list once.
    momentaryValues.reserve ((size_t) (4096 / subBlockLength + 2));
    reset();
}

void LoudnessMeter::reset()
{
    shelfState = highPassState = {};
    sumSquares = 0.0;
    samplesInBlock = 0;
    std::fill (std::begin (momentaryRing), std::end (momentaryRing), 0.0);
    blockCount = 0;
    std::fill (std::begin (blockHistogramCount), std::end (blockHistogramCount), 0.0);
    std::fill (std::begin (blockHistogramSum), std::end (blockHistogramSum), 0.0);
    std::fill (std::begin (shortRing), std::end (shortRing), 0.0);
    shortCount = 0;
    shortValues = 0;
    std::fill (std::begin (shortHistogramCount), std::end (shortHistogramCount), 0.0);
    std::fill (std::begin (shortHistogramSum), std::end (shortHistogramSum), 0.0);
    momentaryValues.clear();
    shortTermLufs = -999.0f;
    momentaryLufs = -999.0f;
    integratedCached = rangeCached = false;
}

void LoudnessMeter::process (const float* left, const float* right, int n)
{
    // In silence the filter memories decay towards denormal numbers, which are slow to compute:
    // they are flushed to zero here and cleared once tiny at each sub-block's end.
    const juce::ScopedNoDenormals noDenormals;

    momentaryValues.clear();

    // Up to each sub-block's end the filter memories and the sum live in local variables, so the
    // recursions stay in registers.
    for (int i = 0; i < n;)
    {
        // Each chunk stops at the sub-block's end. With 4800 samples per sub-block, 4000 already
        // in it and n = 1024, the first chunk takes 800 samples and completes the sub-block, and
        // the second takes the remaining 224. The max of 1 keeps the loop advancing.
        const int end = i + std::min (n - i, std::max (1, subBlockLength - samplesInBlock));
        auto sh = shelfState, hp = highPassState;
        const auto s = shelf, h = highPass;
        auto sum = sumSquares;

        for (int k = i; k < end; ++k)
        {
            double y[2] = { left != nullptr ? (double) meterSample (left[k]) : 0.0,
                            right != nullptr ? (double) meterSample (right[k]) : 0.0 };
            runBiquad (s, sh, y);
            runBiquad (h, hp, y);
            sum += y[0] * y[0] + y[1] * y[1];
        }

        shelfState = sh, highPassState = hp;
        sumSquares = sum;
        samplesInBlock += end - i;
        i = end;

        if (samplesInBlock >= subBlockLength)
            completeSubBlock();
    }
}

void LoudnessMeter::completeSubBlock()
{
    for (auto* s : { &shelfState, &highPassState })
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // A channel's memory is zeroed only when both its s1 and s2 are below the threshold,
            // which lets filtersAtRest see exact zeros after a silence.
            if (std::abs (s->s1[ch]) < tinyState && std::abs (s->s2[ch]) < tinyState)
                s->s1[ch] = s->s2[ch] = 0.0;
        }
    }

    // This is the mean of L squared plus R squared per sample. samplesInBlock is at least
    // subBlockLength here, so it is never 0.
    const double z = sumSquares / samplesInBlock;
    sumSquares = 0.0;
    samplesInBlock = 0;

    momentaryRing[blockCount % momentaryBlocks] = z;
    ++blockCount;
    shortRing[shortCount % shortBlocks] = z;
    ++shortCount;

    // Keep the counters far from overflow without changing their ring positions.
    if (blockCount >= (1 << 30))
        blockCount -= (1 << 29);

    // 30 x 2^24 is a multiple of 30, so shortCount % shortBlocks is unchanged.
    if (shortCount >= shortBlocks * (1 << 25))
        shortCount -= shortBlocks * (1 << 24);

    // Short-term values start once 30 sub-blocks (3 s) exist. After that one follows every
    // sub-block, each the mean of the whole ring.
    if (shortCount >= shortBlocks)
    {
        double sum = 0.0;

        for (auto v : shortRing)
            sum += v;

        const double s = sum / shortBlocks;
        shortTermLufs = loudnessOf (s);

        // Only values above -70 LUFS enter the histogram, so silence changes neither gated result
        // and the cache stays valid.
        if (shortTermLufs > absoluteGate)
        {
            const int bin = binOf (shortTermLufs);
            shortHistogramCount[bin] += 1.0;
            shortHistogramSum[bin] += s;
            shortValues = std::min (shortValues + 1, 1 << 30);
            rangeCached = false;
        }
    }

    if (blockCount >= momentaryBlocks)
    {
        // The order of the ring does not matter for a mean, so all four entries are summed
        // directly; consecutive momentary values overlap by three sub-blocks.
        const double m = (momentaryRing[0] + momentaryRing[1] + momentaryRing[2] + momentaryRing[3]) * 0.25;
        momentaryLufs = loudnessOf (m);
        momentaryValues.push_back (momentaryLufs);

        if (momentaryLufs > absoluteGate)
        {
            const int bin = binOf (momentaryLufs);
            blockHistogramCount[bin] += 1.0;
            blockHistogramSum[bin] += m;
            integratedCached = false;
        }
    }
}

float LoudnessMeter::getIntegratedLoudness() const
{
    if (! integratedCached)
    {
        integratedLufs = computeIntegratedLoudness();
        integratedCached = true;
    }

    return integratedLufs;
}

float LoudnessMeter::getLoudnessRange() const
{
    if (! rangeCached)
    {
        rangeLu = computeLoudnessRange();
        rangeCached = true;
    }

    return rangeLu;
}

float LoudnessMeter::computeIntegratedLoudness() const
{
    double count = 0.0, energy = 0.0;

    for (int b = 0; b < numBins; ++b)
    {
        count += blockHistogramCount[b];
        energy += blockHistogramSum[b];
    }

    if (count < 1.0)
        return -999.0f;

    // The relative gate sits 10 LU below the loudness of the mean energy of all absolutely gated
    // blocks. Bins are compared through binLevel, so below the top bin a block counts as within
    // 0.05 LU of its own value.
    const float gate = loudnessOf (energy / count) - 10.0f;
    double gatedCount = 0.0, gatedEnergy = 0.0;

    for (int b = 0; b < numBins; ++b)
    {
        if (binLevel (blockHistogramCount, blockHistogramSum, b) >= gate)
        {
            gatedCount += blockHistogramCount[b];
            gatedEnergy += blockHistogramSum[b];
        }
    }

    if (gatedCount < 1.0)
        return -999.0f;

    return loudnessOf (gatedEnergy / gatedCount);
}

float LoudnessMeter::computeLoudnessRange() const
{
    if (shortValues < 20)
        return -1.0f;

    double count = 0.0, energy = 0.0;

    for (int b = 0; b < numBins; ++b)
    {
        count += shortHistogramCount[b];
        energy += shortHistogramSum[b];
    }

    if (count < 1.0)
        return -1.0f;

    // The gate for the range sits 20 LU below the loudness of the mean short-term energy.
    const float gate = loudnessOf (energy / count) - 20.0f;
    double gatedCount = 0.0;

    const auto level = [this] (int b) { return binLevel (shortHistogramCount, shortHistogramSum, b); };

    for (int b = 0; b < numBins; ++b)
        if (level (b) >= gate)
            gatedCount += shortHistogramCount[b];

    if (gatedCount < 1.0)
        return -1.0f;

    // Walks the gated bins upwards until the running count reaches fraction x gatedCount, then
    // returns that bin's level. With 100 gated values, 0.10 stops at the bin holding the 10th and
    // 0.95 at the bin holding the 95th.
    const auto percentile = [&] (double fraction)
    {
        double running = 0.0;

        for (int b = 0; b < numBins; ++b)
        {
            if (level (b) < gate)
                continue;

            running += shortHistogramCount[b];

            if (fraction * gatedCount <= running)
                return level (b);
        }

        return level (numBins - 1);
    };

    return std::max (percentile (0.95) - percentile (0.10), 0.0f);
}

bool LoudnessMeter::filtersAtRest() const noexcept
{
    for (auto* s : { &shelfState, &highPassState })
        for (int ch = 0; ch < 2; ++ch)
            if (s->s1[ch] != 0.0 || s->s2[ch] != 0.0)
                return false;

    return true;
}

float LoudnessMeter::loudnessOf (double meanSquare) noexcept
{
    // Mean squares at or below 1e-30 map to -300 dB before the offset, which avoids log10 of zero.
    const double db = meanSquare > 1.0e-30 ? 10.0 * std::log10 (meanSquare) : -300.0;
    return (float) (db - 0.691);
}

int LoudnessMeter::binOf (float lufs) noexcept
{
    // For example, -23.04 LUFS gives floor(469.6) = bin 469, whose centre is -23.05. Values from
    // +9.9 LUFS up clamp into bin 799.
    return std::clamp ((int) std::floor ((lufs + 70.0f) * 10.0f), 0, numBins - 1);
}

float LoudnessMeter::binCentre (int bin) noexcept
{
    return ((float) bin + 0.5f) * 0.1f - 70.0f;
}

float LoudnessMeter::binLevel (const double* counts, const double* sums, int bin) noexcept
{
    if (bin == numBins - 1 && counts[bin] > 0.0)
        return std::max (binCentre (bin), loudnessOf (sums[bin] / counts[bin]));

    return binCentre (bin);
}

} // namespace tn
