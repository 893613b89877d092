/*
 * Checks the spectrum chain piece by piece: SpectrumAnalyser turns two frames into two power
 * spectra in one call, readMonoBlock mixes a stereo block into one zero-padded mono frame,
 * SpectrumGrid maps FFT bins onto 320 logarithmic points at three band widths, and averageCurve
 * and SpectrumAccumulator smooth and sum the resulting curves. Each grid has to be prepared with a
 * sample rate before its frequencies or maps are read, and the analyser's bin numbers are what the
 * grid's maps index into. Expected values are worked out from the rate, the bin width rate / 8192
 * and the point frequencies.
 */
#include "engine/analysis/SpectrumAnalyser.h"
#include "engine/analysis/SpectrumGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
    // A 3000 Hz sine at 48 kHz lands exactly on bin 512 only with a frame of 8192 samples (bin
    // width 48000 / 8192 ≈ 5.86 Hz), and bin 4096 is read below, so these tests rely on those
    // sizes.
    constexpr int frameSize = tn::SpectrumAnalyser::frameSize;
    constexpr int numBins = tn::SpectrumAnalyser::numBins;

    std::vector<float> sine (double frequency, double rate, double amplitude = 1.0)
    {
        // One frame of frameSize samples, starting at phase zero.
        std::vector<float> samples ((size_t) frameSize);

        for (int i = 0; i < frameSize; ++i)
            samples[(size_t) i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));

        return samples;
    }

    std::vector<float> noise (int seed)
    {
        // A fixed seed gives the same uniform frame in [-1, 1) on every call.
        juce::Random random (seed);
        std::vector<float> samples ((size_t) frameSize);

        for (auto& s : samples)
            s = random.nextFloat() * 2.0f - 1.0f;

        return samples;
    }

    struct Spectra
    {
        // Each spectrum is sized to numBins before computePowerSpectra writes into it.
        std::vector<float> a = std::vector<float> ((size_t) numBins), b = std::vector<float> ((size_t) numBins);
    };

    Spectra analyse (tn::SpectrumAnalyser& analyser, const std::vector<float>& a, const std::vector<float>& b)
    {
        Spectra s;
        // Both frames go through one call; a holds the spectrum of the first frame and b that of
        // the second.
        analyser.computePowerSpectra (a.data(), b.data(), s.a.data(), s.b.data());
        return s;
    }
}

TEST (SpectrumAnalyser, FullScaleSineOnABinReadsOne)
{
    tn::SpectrumAnalyser analyser;
    const std::vector<float> silence ((size_t) frameSize);
    const auto s = analyse (analyser, sine (3000.0, 48000.0), silence);

    // Power is scaled so that a full-scale sine centred on a bin reads 1 there.
    EXPECT_NEAR (s.a[512], 1.0f, 1.0e-4f);

    for (int k = 0; k < numBins; ++k)
    {
        // The second frame is silent, so nothing of the first may leak into its spectrum.
        EXPECT_LT (s.b[(size_t) k], 1.0e-9f) << k;

        // The periodic Hann window spreads a centred sine over its bin and the two neighbours only.
        if (std::abs (k - 512) > 1)
        {
            EXPECT_LT (s.a[(size_t) k], 1.0e-9f) << k;
        }
    }

    // The Hann window's transform is 1/2 at the bin and -1/4 at each neighbour, so relative to the
    // centre the neighbours read (0.25 / 0.5)² = 0.25.
    EXPECT_NEAR (s.a[511], 0.25f, 1.0e-4f);
    EXPECT_NEAR (s.a[513], 0.25f, 1.0e-4f);
}

TEST (SpectrumAnalyser, TwoFramesInOneTransformEqualSeparateTransforms)
{
    tn::SpectrumAnalyser analyser;
    const std::vector<float> silence ((size_t) frameSize);
    const auto a = noise (1);
    auto b = sine (1234.5, 44100.0, 0.3);

    // Every call with seed 2 gives the same frame, so sample i gets the i-th sample of one fixed
    // noise frame at a tenth of its level.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] += 0.1f * noise (2)[i];

    const auto packed = analyse (analyser, a, b);
    const auto aAlone = analyse (analyser, a, silence);
    const auto bAlone = analyse (analyser, silence, b);
    const auto same = analyse (analyser, a, a);

    for (int k = 0; k < numBins; ++k)
    {
        const auto i = (size_t) k;
        // The tolerance is relative (1e-4) plus a tiny absolute part for bins near zero.
        EXPECT_NEAR (packed.a[i], aAlone.a[i], 1.0e-4f * aAlone.a[i] + 1.0e-10f) << k;
        EXPECT_NEAR (packed.b[i], bAlone.b[i], 1.0e-4f * bAlone.b[i] + 1.0e-10f) << k;
        // The two parts of the transform are computed by different instruction sequences, so
        // equal frames agree to the rounding of single precision (1e-5 is 0.00004 dB).
        EXPECT_NEAR (same.a[i], same.b[i], 1.0e-5f * same.a[i] + 1.0e-12f) << k;
    }
}

TEST (SpectrumAnalyser, DirectCurrentLeaksIntoBinOneOnly)
{
    tn::SpectrumAnalyser analyser;
    // The same constant 0.5 goes into both frames.
    const std::vector<float> constant ((size_t) frameSize, 0.5f);
    const auto s = analyse (analyser, constant, constant);

    // Bin 0 is exactly zero, and the constant's leakage through the window shows up in bin 1 only,
    // at 0.25.
    EXPECT_EQ (s.a[0], 0.0f);
    EXPECT_EQ (s.b[0], 0.0f);
    EXPECT_NEAR (s.a[1], 0.25f, 1.0e-5f);

    for (int k = 2; k < numBins; ++k)
        EXPECT_LT (s.a[(size_t) k], 1.0e-10f) << k;

    // The test requires the highest bin, 4096, to equal bin 4095.
    EXPECT_EQ (s.a[4096], s.a[4095]);
}

TEST (SpectrumAnalyser, ReadMonoBlockPadsPastTheEnd)
{
    std::vector<float> left (1000, 1.0f), right (1000, 0.5f);
    std::vector<float> out ((size_t) frameSize, 9.0f);
    // The source holds 1000 samples and reading starts at 900, so only 100 samples exist; each is
    // the mean of left and right, (1 + 0.5) / 2 = 0.75.
    const auto meanSquare = tn::readMonoBlock ({ 1000, left.data(), right.data() }, out.data(), 900);

    for (int k = 0; k < frameSize; ++k)
        EXPECT_EQ (out[(size_t) k], k < 100 ? 0.75f : 0.0f) << k;

    // The mean square is taken over the whole frame, padding included: 100 × 0.5625 / frameSize.
    EXPECT_DOUBLE_EQ (meanSquare, 100.0 * 0.75 * 0.75 / frameSize);
}

namespace
{
    struct GridCase
    {
        double rate;
        int point;
        int map;          // half-width 1/12, 1/6 or 1/24 octave
        // When first is -1 only lower and fraction are checked, and the map must point to the
        // interpolation bin instead.
        int first, last;  // averaged bins, or -1 when the point interpolates
        int lower;        // interpolation bin
        float fraction;
    };

    const tn::SpectrumGrid::Map& mapOf (const tn::SpectrumGrid& grid, int map)
    {
        // Any value other than 12 or 6 selects the 1/24 map.
        return map == 12 ? grid.getMap12() : map == 6 ? grid.getMap6() : grid.getMap24();
    }

    // The band edges are centre / ratio and centre × ratio; for 12 the ratio is 2^(1/12) ≈ 1.0595.
    double ratioOf (int map) { return std::pow (2.0, 1.0 / map); }
}

TEST (SpectrumGrid, FrequenciesRunLogarithmicallyFrom20HzTo20kHz)
{
    tn::SpectrumGrid grid;
    grid.prepare (48000.0);
    const auto& f = grid.getFrequencies();

    // Point i lies at 20 × 1000^(i / 319): i = 181 gives 20 × 10^(3 × 181 / 319) ≈ 1007.45 Hz, and
    // i = 319 gives 20 kHz.
    EXPECT_FLOAT_EQ (f[0], 20.0f);
    EXPECT_NEAR (f[181], 1007.45f, 0.01f);
    EXPECT_NEAR (f[319], 20000.0f, 0.01f);

    for (int i = 1; i < tn::SpectrumGrid::numPoints; ++i)
        EXPECT_NEAR (f[(size_t) i] / f[(size_t) i - 1], std::pow (1000.0, 1.0 / 319.0), 1.0e-5) << i;
}

TEST (SpectrumGrid, MapsAtThreeRates)
{
    // Worked at 48 kHz, point 0: 20 / 5.859 ≈ 3.4133, so lower bin 3 with fraction 0.4133; point
    // 181, 1/12: centre bin 1007.45 / 5.859 ≈ 171.94, band 162.28..182.17, averaged over bins
    // 163..182.
    const GridCase cases[] = {
        { 48000.0, 0, 12, -1, -1, 3, 0.4133f },   { 48000.0, 0, 6, -1, -1, 3, 0.4133f },
        { 48000.0, 0, 24, -1, -1, 3, 0.4133f },   { 48000.0, 4, 12, -1, -1, 3, 0.7222f },
        { 48000.0, 5, 12, 4, 4, 0, 0.0f },        { 48000.0, 1, 6, -1, -1, 3, 0.4881f },
        { 48000.0, 2, 6, 4, 4, 0, 0.0f },         { 48000.0, 6, 24, 4, 4, 0, 0.0f },
        { 48000.0, 181, 12, 163, 182, 0, 0.0f },  { 48000.0, 181, 6, 154, 192, 0, 0.0f },
        { 48000.0, 181, 24, 168, 176, 0, 0.0f },  { 48000.0, 319, 12, 3222, 3616, 0, 0.0f },
        { 48000.0, 319, 6, 3041, 3831, 0, 0.0f }, { 48000.0, 319, 24, 3317, 3513, 0, 0.0f },

        { 44100.0, 0, 12, -1, -1, 3, 0.7152f },   { 44100.0, 0, 6, 4, 4, 0, 0.0f },
        { 44100.0, 0, 24, -1, -1, 3, 0.7152f },   { 44100.0, 1, 12, 4, 4, 0, 0.0f },
        { 44100.0, 181, 12, 177, 198, 0, 0.0f },  { 44100.0, 181, 6, 167, 210, 0, 0.0f },
        { 44100.0, 181, 24, 182, 192, 0, 0.0f },  { 44100.0, 319, 12, 3507, 3936, 0, 0.0f },
        { 44100.0, 319, 6, 3310, 4095, 0, 0.0f }, { 44100.0, 319, 24, 3610, 3824, 0, 0.0f },

        { 96000.0, 0, 12, -1, -1, 1, 0.7067f },   { 96000.0, 0, 6, -1, -1, 1, 0.7067f },
        { 96000.0, 0, 24, -1, -1, 1, 0.7067f },   { 96000.0, 181, 12, 82, 91, 0, 0.0f },
        { 96000.0, 181, 6, 77, 96, 0, 0.0f },     { 96000.0, 181, 24, 84, 88, 0, 0.0f },
        { 96000.0, 319, 12, 1611, 1808, 0, 0.0f }, { 96000.0, 319, 6, 1521, 1915, 0, 0.0f },
        { 96000.0, 319, 24, 1659, 1756, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        tn::SpectrumGrid grid;
        grid.prepare (c.rate);
        const auto& bin = mapOf (grid, c.map)[(size_t) c.point];
        const auto where = ::testing::Message() << c.rate << " Hz, point " << c.point << ", 1/" << c.map;

        if (c.first < 0)
        {
            EXPECT_EQ (bin.interpolationBin, c.lower) << where;
            EXPECT_NEAR (bin.fraction, c.fraction, 1.0e-4f) << where;
            // An interpolated point keeps last below first, so a loop averaging first..last runs
            // zero times.
            EXPECT_LT (bin.last, bin.first) << where;
        }
        else
        {
            EXPECT_EQ (bin.interpolationBin, -1) << where;
            EXPECT_EQ (bin.first, c.first) << where;
            EXPECT_EQ (bin.last, c.last) << where;
        }
    }
}

TEST (SpectrumGrid, EveryBandAveragesExactlyTheBinsInsideIt)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        tn::SpectrumGrid grid;
        grid.prepare (rate);
        const auto binWidth = rate / 8192.0;

        for (const auto map : { 12, 6, 24 })
        {
            for (int i = 0; i < tn::SpectrumGrid::numPoints; ++i)
            {
                const auto& bin = mapOf (grid, map)[(size_t) i];
                // The centre is capped at bin 4094, so the bands near 20 kHz stay inside the
                // spectrum at low rates.
                const auto centre = std::min ((double) grid.getFrequencies()[(size_t) i], 4094.0 * binWidth);
                const auto low = centre / ratioOf (map) / binWidth;
                const auto high = centre * ratioOf (map) / binWidth;
                const auto where = ::testing::Message() << rate << " Hz, point " << i << ", 1/" << map;

                if (bin.interpolationBin >= 0)
                {
                    // Interpolation is allowed only when no whole bin lies in the band, i.e. the
                    // smallest bin ≥ low is above the largest ≤ high.
                    EXPECT_GT (std::ceil (low), std::floor (high)) << where;
                    EXPECT_GE (bin.interpolationBin, 1) << where;
                    EXPECT_LE (bin.interpolationBin + 1, 4095) << where;
                }
                else
                {
                    EXPECT_GE (bin.first, 1) << where;
                    EXPECT_LE (bin.last, 4095) << where;
                    EXPECT_GE (bin.first, low - 1.0e-9) << where;
                    // With the check before it, first is exactly the smallest bin at or above low,
                    // i.e. ceil (low).
                    EXPECT_LT (bin.first - 1, low) << where;
                    EXPECT_LE (bin.last, high + 1.0e-9) << where;
                }
            }
        }
    }
}

TEST (SpectrumGrid, MappingAveragesOrInterpolatesWithGain)
{
    tn::SpectrumGrid grid;
    grid.prepare (48000.0);
    std::vector<float> power ((size_t) numBins);

    // With power equal to the bin number, a band's mean over bins a..b is (a + b) / 2 and an
    // interpolated point reads its fractional bin position.
    for (int k = 0; k < numBins; ++k)
        power[(size_t) k] = (float) k;

    std::array<float, 320> c12 {}, c6 {}, c24 {};
    // The last argument is a gain applied to every output point.
    grid.mapSpectrum (power.data(), c12.data(), c6.data(), c24.data(), 2.0f);

    // A ramp's mean over bins a..b is (a + b) / 2; the interpolation lands on the fractional bin.
    EXPECT_NEAR (c12[0], 2.0f * 3.4133f, 1.0e-3f);
    EXPECT_FLOAT_EQ (c12[181], 2.0f * (163 + 182) / 2.0f);
    EXPECT_FLOAT_EQ (c6[181], 2.0f * (154 + 192) / 2.0f);
    EXPECT_FLOAT_EQ (c24[181], 2.0f * (168 + 176) / 2.0f);

    c24.fill (-5.0f);
    // A null output pointer skips that curve, so c24 keeps its -5 fill.
    grid.mapSpectrum (power.data(), c12.data(), c6.data(), nullptr, 1.0f);
    EXPECT_FLOAT_EQ (c12[181], (163 + 182) / 2.0f);
    EXPECT_EQ (c24[181], -5.0f);
}

// A sound whose power per hertz is the same at every rate puts power in proportion to the bin
// width (rate / 8192) into each FFT bin: a flat spectrum of rate / 48000 per bin. Referred to the
// 48 kHz bin width, every band of it reads 1, averaged or interpolated. Above FFT bin 4094 the
// rate holds nothing: those points read 0 instead of copying the last bin (the first of them
// from f = 20 x 1000^(i / 319) > 4094 x rate / 8192).
TEST (SpectrumGrid, BandsReadTheSameAtEveryRateAndNothingAboveTheHighestBin)
{
    // The second value is the first point that reads 0; e.g. at 16 kHz the highest bin 4094 sits
    // at 4094 × 16000 / 8192 ≈ 7996 Hz, and 20 × 1000^(i / 319) exceeds that from i = 277 on; 320
    // means no point is silent.
    const std::pair<double, int> cases[] = {
        { 16000.0, 277 }, { 22050.0, 292 }, { 32000.0, 309 }, { 44100.0, 320 },
        { 48000.0, 320 }, { 88200.0, 320 }, { 96000.0, 320 }, { 192000.0, 320 },
    };

    for (const auto& [rate, firstSilent] : cases)
    {
        tn::SpectrumGrid grid;
        grid.prepare (rate);
        // Power per bin is rate / 48000, so each band reads 1 once referred to the 48 kHz bin
        // width.
        const std::vector<float> power ((size_t) numBins, (float) (rate / 48000.0));
        std::array<float, 320> c12 {}, c6 {}, c24 {};
        grid.mapSpectrum (power.data(), c12.data(), c6.data(), c24.data(), 1.0f);

        for (size_t i = 0; i < 320; ++i)
        {
            const auto expected = (int) i < firstSilent ? 1.0f : 0.0f;
            const auto where = ::testing::Message() << rate << " Hz, point " << i;
            EXPECT_NEAR (c12[i], expected, 1.0e-6f) << where;
            EXPECT_NEAR (c6[i], expected, 1.0e-6f) << where;
            EXPECT_NEAR (c24[i], expected, 1.0e-6f) << where;
        }
    }
}

TEST (SpectrumGrid, UnusableRateFallsBackTo48k)
{
    tn::SpectrumGrid fallback, reference;
    reference.prepare (48000.0);

    // Zero, negative, NaN and infinite rates must all give the 48 kHz maps.
    for (const auto rate : { 0.0, -44100.0, std::nan (""), HUGE_VAL })
    {
        // The same grid is prepared again on each pass, so each prepare must replace the maps left
        // by the one before.
        fallback.prepare (rate);
        EXPECT_EQ (fallback.getMap12()[181].first, reference.getMap12()[181].first) << rate;
        EXPECT_EQ (fallback.getMap6()[0].fraction, reference.getMap6()[0].fraction) << rate;
    }
}

TEST (SpectrumAverage, CopiesMeansAndSmooths)
{
    std::array<float, 320> average {}, instant {};
    instant.fill (3.0f);
    average.fill (100.0f);

    // With a count of 1 the instant curve is copied, replacing the 100s whatever the factor.
    tn::averageCurve (average.data(), instant.data(), 1, 0.5f);
    EXPECT_EQ (average[7], 3.0f);

    instant.fill (6.0f);
    // A negative factor gives the running mean over count frames: (3 × 2 + 6) / 3 = 4.
    tn::averageCurve (average.data(), instant.data(), 3, -1.0f);
    EXPECT_FLOAT_EQ (average[7], 4.0f);

    instant.fill (0.0f);
    tn::averageCurve (average.data(), instant.data(), 4, 0.25f);
    // From average 4 and instant 0 the test requires 3, which is 4 + 0.25 × (0 − 4).
    EXPECT_FLOAT_EQ (average[319], 3.0f);
}

TEST (SpectrumAverage, AccumulatorSumsCurvesAndCountsFrames)
{
    tn::SpectrumAccumulator accumulator;
    std::array<float, 320> a {}, b {}, c {};
    a.fill (1.0f);
    b.fill (2.0f);
    c.fill (3.0f);
    // The curves are passed in the order 1/12, 1/6, 1/24, matching sum12, sum6 and sum24.
    accumulator.add (a.data(), b.data(), c.data());
    accumulator.add (a.data(), b.data(), c.data());

    // Each add counts one frame and adds every point of each curve to its sum.
    EXPECT_EQ (accumulator.frames, 2);
    EXPECT_EQ (accumulator.sum12[10], 2.0);
    EXPECT_EQ (accumulator.sum6[10], 4.0);
    EXPECT_EQ (accumulator.sum24[10], 6.0);
}
