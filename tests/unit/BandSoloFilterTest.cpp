// The band-solo crossover filter: what each band combination passes, that its splits sum to
// all-passes, the crossover limits and smoothing, the fades, and that no crossover can drive a
// section above the Nyquist frequency.

#include "engine/analysis/BandSoloFilterState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

using tn::BandSoloFilterState;

// Which of the three bands a call solos; the tests pass these flags straight to process.
struct Bands
{
    bool low = false, mid = false, high = false;

    // Bit 0 is low, bit 1 mid and bit 2 high, so 5 gives low+high and 6 gives mid+high; the name
    // table and the split checks index by this same number.
    static Bands of (int bits) { return { (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0 }; }
};

/** Signals of two channels, processed in blocks. */
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n), right (n) {}

    // The right channel is the cosine of the same tone, so both channels carry energy at one
    // frequency but never the same samples, and a mix-up between them would show.
    static Stereo sine (double hz, double rate, size_t n, float amplitude = 0.5f)
    {
        Stereo s (n);

        for (size_t i = 0; i < n; ++i)
        {
            s.left[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);
            s.right[i] = amplitude * (float) std::cos (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);
        }

        return s;
    }

    // Each sample is nextFloat minus 0.5, so both channels lie in [-0.5, 0.5); the same seed gives
    // the same signal, which lets several filters be fed identical input.
    static Stereo noise (size_t n, int seed)
    {
        juce::Random random (seed);
        Stereo s (n);

        for (size_t i = 0; i < n; ++i)
        {
            s.left[i] = random.nextFloat() - 0.5f;
            s.right[i] = random.nextFloat() - 0.5f;
        }

        return s;
    }
};

/** Runs samples [start, start + count) of s through the filter in blocks, in place. */
void run (BandSoloFilterState& filter, Stereo& s, size_t start, size_t count, Bands bands,
          float lowHz = 150.0f, float highHz = 5000.0f, size_t blockSize = 512)
{
    // The min below cuts the last block short; for example, count 1000 with blockSize 512 gives a
    // block of 512 and then one of 488, while 1920 with 240 gives eight full blocks.
    for (size_t done = 0; done < count; done += blockSize)
    {
        const auto n = std::min (blockSize, count - done);
        filter.process (s.left.data() + start + done, s.right.data() + start + done, (int) n,
                        bands.low, bands.mid, bands.high, lowHz, highHz);
    }
}

// RMS of v from index from up to its end; from must be below v.size(), or the division is by zero.
double rms (const std::vector<float>& v, size_t from)
{
    double sum = 0.0;

    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];

    return std::sqrt (sum / (double) (v.size() - from));
}

double gainDb (const std::vector<float>& out, const std::vector<float>& in, size_t from)
{
    // The floor of 1e-12 keeps log10 finite when a probe is silenced completely, which then reads
    // about -240 dB instead of minus infinity.
    return 20.0 * std::log10 (juce::jmax (1.0e-12, rms (out, from)) / rms (in, from));
}

/** The framework's crossover section, run on its own as a reference. */
struct Section
{
    // Prepared for two channels with a maximum block of one sample, because the reference is
    // driven one sample at a time through processSample, and each channel index keeps its own
    // state.
    explicit Section (float cutoff, double rate = 48000.0)
    {
        filter.prepare ({ rate, 1, 2 });
        filter.setCutoffFrequency (cutoff);
    }

    void split (int channel, float x, float& low, float& high) { filter.processSample (channel, x, low, high); }

    juce::dsp::LinkwitzRileyFilter<float> filter;
};

//==============================================================================
/** Steady-state gain of every combination at a tone in each band (crossovers 150 Hz and 5 kHz). */
TEST (BandSoloFilter, SteadyGainAtProbeTonesForEveryCombination)
{
    constexpr double rate = 48000.0;
    // Indexed by band number, so bit (1 << band) of a combination tells whether the probe lies in
    // a soloed band.
    const double probes[] { 40.0, 1000.0, 15000.0 };  // low, mid, high band
    const char* names[] { "none", "low", "mid", "low+mid", "high", "low+high", "mid+high", "all" };

    std::printf ("bands       40 Hz     1 kHz    15 kHz   (dB)\n");

    for (int bits = 0; bits < 8; ++bits)
    {
        std::printf ("%-9s", names[bits]);

        for (int band = 0; band < 3; ++band)
        {
            // Each probe gets a fresh filter, so no state carries over between tones or
            // combinations; one second of signal lets the sections settle and the fade finish.
            const auto input = Stereo::sine (probes[band], rate, 48000);
            auto output = input;
            BandSoloFilterState filter;
            filter.prepare (rate);
            run (filter, output, 0, output.left.size(), Bands::of (bits));

            // The last 12000 of 48000 samples; measuring only here leaves out the fade-in and the
            // sections' start-up transient.
            const auto from = output.left.size() - 12000;  // the last quarter second
            const auto left = gainDb (output.left, input.left, from);
            const auto right = gainDb (output.right, input.right, from);
            std::printf (" %9.2f", left);

            // None and all must leave the signal bit for bit untouched and the filter idle, not
            // merely near unity gain.
            if (bits == 0 || bits == 7)
            {
                EXPECT_EQ (output.left, input.left) << names[bits];
                EXPECT_EQ (output.right, input.right) << names[bits];
                EXPECT_FALSE (filter.isActive()) << names[bits];
            }
            else if ((bits & (1 << band)) != 0)
            {
                EXPECT_NEAR (left, 0.0, 0.25) << names[bits] << " at " << probes[band] << " Hz";
                EXPECT_NEAR (right, 0.0, 0.25) << names[bits] << " at " << probes[band] << " Hz";
            }
            else
            {
                EXPECT_LT (left, -30.0) << names[bits] << " at " << probes[band] << " Hz";
                EXPECT_LT (right, -30.0) << names[bits] << " at " << probes[band] << " Hz";
            }
        }

        std::printf ("\n");
    }
}

/** The two outputs of each split sum to that split's all-pass; low + high and mid together are
    the input through both crossovers' all-passes. Checked sample by sample after the fade-in. */
TEST (BandSoloFilter, SplitsSumToAllPasses)
{
    constexpr size_t length = 9600;
    // 960 samples is 20 ms at 48 kHz, the fade-in; before it ends the outputs are blends with the
    // input, and the identities below do not hold.
    constexpr size_t fade = 960;
    const auto input = Stereo::noise (length, 7);

    // Slots 0 and 7 stay unprocessed copies; only the six partial combinations are run, each
    // through its own fresh filter.
    std::vector<Stereo> outputs (8, input);

    for (int bits = 1; bits < 7; ++bits)
    {
        BandSoloFilterState filter;
        filter.prepare (48000.0);
        run (filter, outputs[(size_t) bits], 0, length, Bands::of (bits));
    }

    // Each identity has its own reference sections, fed every sample in order from the start like
    // the filter's own; cascade2 takes cascade1's summed output, which is the input through the
    // 150 Hz all-pass.
    Section lowSplit (150.0f), highSplit (5000.0f), cascade1 (150.0f), cascade2 (5000.0f);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& x = ch == 0 ? input.left : input.right;
        const auto at = [&] (int bits, size_t i) { return (ch == 0 ? outputs[(size_t) bits].left : outputs[(size_t) bits].right)[i]; };

        for (size_t i = 0; i < length; ++i)
        {
            float lo, hi, lo2, hi2, c1, c2, d1, d2;
            lowSplit.split (ch, x[i], lo, hi);
            highSplit.split (ch, x[i], lo2, hi2);
            cascade1.split (ch, x[i], c1, c2);
            // d1 + d2 is the input through the 150 Hz all-pass and then the 5 kHz all-pass, which
            // the mid band and the low+high pair must add up to.
            cascade2.split (ch, c1 + c2, d1, d2);

            if (i < fade)
                continue;

            // Complementary pairs by bit number: 1 with 6 (low, mid+high), 3 with 4 (low+mid,
            // high), and 5 with 2 (low+high, mid); low alone must also equal the reference low
            // output itself.
            ASSERT_NEAR (at (1, i) + at (6, i), lo + hi, 1.0e-5f) << "low + mid/high, sample " << i;
            ASSERT_NEAR (at (3, i) + at (4, i), lo2 + hi2, 1.0e-5f) << "low/mid + high, sample " << i;
            ASSERT_NEAR (at (5, i) + at (2, i), d1 + d2, 1.0e-5f) << "low+high + mid, sample " << i;
            ASSERT_NEAR (at (1, i), lo, 1.0e-5f) << "low alone, sample " << i;
        }
    }
}

//==============================================================================
struct ClampCase
{
    const char* name;
    double rate;
    float lowRequest, highRequest;
    // The crossovers the filter must report once its smoothing has settled.
    float lowUsed, highUsed;
};

// Low is held between 20 Hz and 0.2 x rate, and high between 1.5 x low and 0.45 x rate; for
// example, low 10000 at 44.1 kHz becomes 8820, which lifts a 9000 request for high to 13230. A NaN
// request leaves 150 and 5000 in place.
TEST (BandSoloFilter, CrossoverClamps)
{
    const ClampCase cases[] {
        { "low below 20 Hz", 48000.0, 10.0f, 5000.0f, 20.0f, 5000.0f },
        { "high below 1.5 x low", 48000.0, 150.0f, 100.0f, 150.0f, 225.0f },
        { "high above 0.45 x rate", 44100.0, 150.0f, 21000.0f, 150.0f, 19845.0f },
        { "low above 0.2 x rate", 44100.0, 10000.0f, 20000.0f, 8820.0f, 19845.0f },
        { "low above 0.2 x rate pulls high up", 44100.0, 10000.0f, 9000.0f, 8820.0f, 13230.0f },
        { "within limits", 96000.0, 300.0f, 12000.0f, 300.0f, 12000.0f },
        { "not a number keeps the crossover", 48000.0, std::nanf (""), std::nanf (""), 150.0f, 5000.0f },
    };

    for (const auto& c : cases)
    {
        BandSoloFilterState filter;
        filter.prepare (c.rate);
        Stereo s (64);

        // Low is soloed so that the filter is active, since requests made while it is idle move
        // nothing; 120 calls shrink the remaining smoothing distance by 0.65 each time, to a
        // negligible fraction.
        for (int block = 0; block < 120; ++block)
            filter.process (s.left.data(), s.right.data(), 64, true, false, false, c.lowRequest, c.highRequest);

        EXPECT_NEAR (filter.getAppliedLowHz(), c.lowUsed, c.lowUsed * 1.0e-4f) << c.name;
        EXPECT_NEAR (filter.getAppliedHighHz(), c.highUsed, c.highUsed * 1.0e-4f) << c.name;
    }
}

/** One one-pole step of 0.35 per call: 150 Hz to 1000 Hz is 99 % of the way after 11 calls. */
TEST (BandSoloFilter, CrossoverMovesSmoothlyPerCall)
{
    BandSoloFilterState filter;
    filter.prepare (48000.0);
    Stereo s (256);

    // After the first call the applied low crossover is exactly the requested 150 Hz, the start of
    // the glide traced below.
    filter.process (s.left.data(), s.right.data(), 256, true, false, false, 150.0f, 5000.0f);
    ASSERT_FLOAT_EQ (filter.getAppliedLowHz(), 150.0f);

    for (int call = 1; call <= 11; ++call)
    {
        filter.process (s.left.data(), s.right.data(), 256, true, false, false, 1000.0f, 5000.0f);
        // Each call moves 35 % of the remaining distance, leaving 850 x 0.65^call; after 11 calls
        // that is about 7.4 Hz, so the value is near 992.6 Hz, above 990 but still below 1000.
        EXPECT_NEAR (filter.getAppliedLowHz(), 1000.0 - 850.0 * std::pow (0.65, call), 0.01) << "call " << call;
    }

    EXPECT_GT (filter.getAppliedLowHz(), 0.99f * 1000.0f);
    EXPECT_LT (filter.getAppliedLowHz(), 1000.0f);

    // Switched off it stops after its fade; requests while inactive move nothing.
    for (int call = 0; call < 8; ++call)
        filter.process (s.left.data(), s.right.data(), 256, false, false, false, 1000.0f, 5000.0f);

    // Eight calls of 256 samples make 2048 samples, more than the 960-sample fade-out, so the
    // filter has gone idle.
    ASSERT_FALSE (filter.isActive());
    const auto parked = filter.getAppliedLowHz();
    filter.process (s.left.data(), s.right.data(), 256, false, false, false, 60.0f, 5000.0f);
    EXPECT_EQ (filter.getAppliedLowHz(), parked);
}

//==============================================================================
/** Low solo output of the reference section, for the fades. */
std::vector<float> lowBandOf (const std::vector<float>& x)
{
    // Same 150 Hz crossover as the filter under test, fed the same samples from the start, so its
    // low output lines up with the filter's low band sample for sample.
    Section a (150.0f);
    std::vector<float> low (x.size());

    for (size_t i = 0; i < x.size(); ++i)
    {
        float hi;
        a.split (0, x[i], low[i], hi);
    }

    return low;
}

TEST (BandSoloFilter, SwitchOnAndOffFadeOver20Ms)
{
    constexpr size_t fade = 960;
    const auto input = Stereo::noise (4 * fade, 3);
    auto output = input;
    const auto low = lowBandOf (input.left);

    BandSoloFilterState filter;
    filter.prepare (48000.0);
    // Blocks of 240 put the 960-sample fade over exactly four calls; only the first 2 x fade
    // samples run with low soloed.
    run (filter, output, 0, 2 * fade, Bands::of (1), 150.0f, 5000.0f, 240);
    EXPECT_TRUE (filter.isActive());

    for (size_t i = 0; i < 2 * fade; ++i)
    {
        // The weight of the low band rises as (i + 1) / fade, so sample 0 already carries 1/960 of
        // it and sample 959 carries all of it.
        const auto e = i < fade ? (float) (i + 1) / (float) fade : 1.0f;
        ASSERT_NEAR (output.left[i], input.left[i] + (low[i] - input.left[i]) * e, 1.0e-5f) << "switching on, sample " << i;
    }

    // Switched off: a fade back to the input over the same time, then the input untouched.
    run (filter, output, 2 * fade, fade, Bands::of (0), 150.0f, 5000.0f, 240);
    EXPECT_FALSE (filter.isActive());

    for (size_t i = 2 * fade; i < 3 * fade; ++i)
    {
        // The weight falls in the same steps: the first sample of the fade-out keeps 959/960 of
        // the low band and the last keeps none.
        const auto e = 1.0f - (float) (i - 2 * fade + 1) / (float) fade;
        ASSERT_NEAR (output.left[i], input.left[i] + (low[i] - input.left[i]) * e, 1.0e-5f) << "switching off, sample " << i;
    }

    // Run in the default 512-sample blocks; with the fade done, the idle filter must leave every
    // sample exactly equal to the input.
    run (filter, output, 3 * fade, fade, Bands::of (0));

    for (size_t i = 3 * fade; i < 4 * fade; ++i)
        ASSERT_EQ (output.left[i], input.left[i]) << "after the fade, sample " << i;
}

/** Low to high: a linear crossfade of 960 samples at 48 kHz from the old output to the new. */
TEST (BandSoloFilter, CombinationChangeCrossfadesOver20Ms)
{
    constexpr size_t fade = 960;
    constexpr size_t before = 2048;
    const auto input = Stereo::noise (before + 2 * fade, 11);
    // One filter switches from low to high, while the other two play low alone and high alone
    // throughout, giving the old and new outputs that the crossfade must mix.
    auto switching = input, lowOnly = input, highOnly = input;

    BandSoloFilterState a, b, c;

    for (auto* f : { &a, &b, &c })
        f->prepare (48000.0);

    run (a, switching, 0, before, Bands::of (1));
    // Blocks of 100 samples do not divide 960, so the crossfade has to carry on across block
    // boundaries that fall in the middle of the fade.
    run (a, switching, before, 2 * fade, Bands::of (4), 150.0f, 5000.0f, 100);
    run (b, lowOnly, 0, before + 2 * fade, Bands::of (1));
    run (c, highOnly, 0, before + 2 * fade, Bands::of (4));

    // Before the change the switching filter plays the low band (the sections run the same
    // whatever the combination, so the three filters stay in step).
    for (size_t i = fade; i < before; ++i)
        ASSERT_NEAR (switching.right[i], lowOnly.right[i], 1.0e-6f) << i;

    for (size_t i = before; i < before + 2 * fade; ++i)
    {
        const auto t = i - before;
        // w is the weight of the old output: 1 at the change, 0.5 after 480 samples, and 0 from
        // 960 samples on, where the output must be the high band alone.
        const auto w = t < fade ? (float) (fade - t) / (float) fade : 0.0f;

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& oldOut = ch == 0 ? lowOnly.left : lowOnly.right;
            const auto& newOut = ch == 0 ? highOnly.left : highOnly.right;
            const auto& got = ch == 0 ? switching.left : switching.right;
            ASSERT_NEAR (got[i], newOut[i] + (oldOut[i] - newOut[i]) * w, 1.0e-5f) << "channel " << ch << ", " << t << " samples after the change";
        }
    }
}

/** A call without a right channel filters the left one exactly as a stereo call would. */
TEST (BandSoloFilter, MonoCallFiltersOnlyTheLeftChannel)
{
    const auto input = Stereo::noise (4800, 5);
    auto mono = input, stereo = input;
    BandSoloFilterState m, s;
    m.prepare (48000.0);
    s.prepare (48000.0);

    for (size_t start = 0; start < 4800; start += 480)
    {
        // A null right pointer makes the call mono; both filters get identical 480-sample blocks
        // with mid soloed.
        m.process (mono.left.data() + start, nullptr, 480, false, true, false, 150.0f, 5000.0f);
        s.process (stereo.left.data() + start, stereo.right.data() + start, 480, false, true, false, 150.0f, 5000.0f);
    }

    // The left channels must match exactly, the mono run's right must be untouched, and the stereo
    // run's right must have been filtered.
    EXPECT_EQ (mono.left, stereo.left);
    EXPECT_EQ (mono.right, input.right);
    EXPECT_NE (stereo.right, input.right);
}

/** Every instance is independent: two filters fed the same signal and settings give the same
    output whatever a third one does meanwhile (the output path and the analysis each own theirs). */
TEST (BandSoloFilter, InstancesAreIndependent)
{
    const auto input = Stereo::noise (4800, 9);
    auto first = input, second = input, other = input;
    BandSoloFilterState a, b, c;

    for (auto* f : { &a, &b, &c })
        f->prepare (48000.0);

    for (size_t start = 0; start < 4800; start += 480)
    {
        a.process (first.left.data() + start, first.right.data() + start, 480, true, false, true, 200.0f, 3000.0f);
        // c runs between a and b on every block, with other settings and a mono call; any state
        // shared between instances would make a and b differ.
        c.process (other.left.data() + start, nullptr, 480, false, true, false, 900.0f, 9000.0f);
        b.process (second.left.data() + start, second.right.data() + start, 480, true, false, true, 200.0f, 3000.0f);
    }

    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);
}

//==============================================================================
struct NyquistCase
{
    const char* name;
    double firstRate;   // 0: no run before the second rate
    double secondRate;
    int bits;
    // The crossovers requested in both runs; at the second rate they may lie far above its limits.
    float lowRequest, highRequest;
};

/** Crossovers that suited an earlier, higher rate (or the defaults at a very low rate) must
    never put a section above the Nyquist frequency: the output stays bounded. */
TEST (BandSoloFilter, CrossoverAboveNyquistNeverMakesTheFilterUnstable)
{
    const NyquistCase cases[] {
        { "high crossover from 48 kHz, prepared at 22.05 kHz", 48000.0, 22050.0, 4, 150.0f, 21000.0f },
        { "low crossover from 48 kHz, prepared at 16 kHz", 48000.0, 16000.0, 1, 9000.0f, 20000.0f },
        { "both from 96 kHz, prepared at 8 kHz", 96000.0, 8000.0, 5, 19000.0f, 43000.0f },
        { "first switch-on at 8 kHz with the default 5 kHz", 0.0, 8000.0, 6, 150.0f, 5000.0f },
        { "first switch-on at 4 kHz, mid band", 0.0, 4000.0, 2, 150.0f, 5000.0f },
    };

    for (const auto& c : cases)
    {
        BandSoloFilterState filter;

        // The warm-up lasts one second (rate samples in 64-sample calls), so the smoothed
        // crossovers reach their requests at the first rate before prepare is called again.
        if (c.firstRate > 0.0)
        {
            filter.prepare (c.firstRate);
            auto warmUp = Stereo::noise ((size_t) c.firstRate, 1);
            run (filter, warmUp, 0, warmUp.left.size(), Bands::of (c.bits), c.lowRequest, c.highRequest, 64);
        }

        // After re-preparing at a lower rate, the applied crossovers must be at or below 0.2 x and
        // 0.45 x the new rate after every block, checked below.
        filter.prepare (c.secondRate);
        auto s = Stereo::noise ((size_t) (2 * c.secondRate), 2);
        float peak = 0.0f;

        for (size_t start = 0; start < s.left.size(); start += 64)
        {
            const auto n = std::min ((size_t) 64, s.left.size() - start);
            filter.process (s.left.data() + start, s.right.data() + start, (int) n, (c.bits & 1) != 0, (c.bits & 2) != 0,
                            (c.bits & 4) != 0, c.lowRequest, c.highRequest);

            EXPECT_LE (filter.getAppliedLowHz(), 0.2 * c.secondRate + 0.01) << c.name;
            EXPECT_LE (filter.getAppliedHighHz(), 0.45 * c.secondRate + 0.01) << c.name;

            for (size_t i = start; i < start + n; ++i)
                peak = std::max ({ peak, std::abs (s.left[i]), std::abs (s.right[i]) });

            // Stops feeding once the peak is not finite or is past the bound; the expectations
            // after the loop then report it.
            if (! std::isfinite (peak) || peak > 4.0f)
                break;
        }

        EXPECT_TRUE (std::isfinite (peak)) << c.name;
        EXPECT_LT (peak, 4.0f) << c.name;  // white noise of +-0.5 through crossovers
    }
}

TEST (BandSoloFilter, UnusableRateFallsBackTo48kHz)
{
    // Zero, negative and NaN rates must each behave as 48 kHz.
    for (const auto rate : { 0.0, -44100.0, std::nan ("") })
    {
        BandSoloFilterState filter;
        filter.prepare (rate);
        Stereo s (4096);

        for (size_t i = 0; i < 4096; ++i)
            s.left[i] = s.right[i] = (float) std::sin (0.3 * (double) i);

        // The 30 kHz request is clamped to 0.45 x 48000 = 21600; 4096 samples are eight 512-sample
        // calls, so high has covered 1 - 0.65^8, about 97 %, of the way from 5000, near 21070 Hz.
        run (filter, s, 0, 4096, Bands::of (4), 150.0f, 30000.0f);
        EXPECT_NEAR (filter.getAppliedHighHz(), 5000.0f + (21600.0f - 5000.0f) * (1.0f - std::pow (0.65f, 8.0f)), 1.0f) << rate;
        EXPECT_TRUE (std::isfinite (s.left.back())) << rate;
    }
}

} // namespace
