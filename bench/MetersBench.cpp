// Cost of the meters per second of 48 kHz stereo audio, fed in the analysis step's 4096-frame
// chunks: the time of one iteration is the cost of one second of audio. The true-peak meter is
// measured on its own; its target is 3 ms per second of audio.

#include "engine/meters/LoudnessMeter.h"
#include "engine/meters/PeakRmsMeter.h"
#include "engine/analysis/ScopeHistory.h"
#include "engine/meters/StereoMeter.h"
#include "engine/meters/TruePeakMeter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int framesPerChunk = 4096;

    /** One second of stereo noise at about -20 dBFS, or of silence. */
    struct Second
    {
        explicit Second (bool silent)
            : left ((size_t) rate), right ((size_t) rate)
        {
            std::mt19937 engine (5);
            std::normal_distribution<float> noise (0.0f, silent ? 0.0f : 0.1f);

            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = noise (engine);
                right[i] = noise (engine);
            }
        }

        template <typename Fn>
        void inChunks (Fn&& fn) const
        {
            for (int start = 0; start < (int) rate; start += framesPerChunk)
                fn (left.data() + start, right.data() + start, std::min (framesPerChunk, (int) rate - start));
        }

        std::vector<float> left, right;
    };

    /** Feeds one second of loud noise first, so that the silent runs measure the filters while
        their memories die away. */
    template <typename Fn>
    void prime (Fn&& fn)
    {
        Second (false).inChunks (fn);
    }

    void loudness (benchmark::State& state)
    {
        const Second audio (state.range (0) != 0);
        tn::LoudnessMeter meter;
        meter.prepare (rate);
        const auto feed = [&] (const float* l, const float* r, int n) { meter.process (l, r, n); };
        prime (feed);

        for (auto _ : state)
            audio.inChunks (feed);

        benchmark::DoNotOptimize (meter.getIntegratedLoudness());
    }

    void truePeak (benchmark::State& state)
    {
        const Second audio (state.range (0) != 0);
        tn::TruePeakMeter meter;
        const auto feed = [&] (const float* l, const float* r, int n) { meter.process (l, r, n); };
        prime (feed);

        for (auto _ : state)
            audio.inChunks (feed);

        benchmark::DoNotOptimize (meter.truePeak);
    }

    void peakRms (benchmark::State& state)
    {
        const Second audio (state.range (0) != 0);
        tn::PeakRmsMeter meter;
        const double coefficient = 1.0 - std::exp (-1.0 / (0.05 * rate));
        const auto feed = [&] (const float* l, const float* r, int n) { meter.process (l, r, n, coefficient); };
        prime (feed);

        for (auto _ : state)
            audio.inChunks (feed);

        benchmark::DoNotOptimize (meter.maxRms);
    }

    void stereoAndScope (benchmark::State& state)
    {
        const Second audio (state.range (0) != 0);
        tn::StereoMeter meter;
        meter.prepare (rate);
        tn::ScopeHistory scope;
        int counter = 0;
        const auto feed = [&] (const float* l, const float* r, int n)
        {
            meter.process (l, r, n, 1.0f);
            scope.push (l, r, n, 1.0f, 3, counter);
        };
        prime (feed);

        for (auto _ : state)
            audio.inChunks (feed);

        benchmark::DoNotOptimize (meter.averageLL);
    }

    // Argument 0: noise; 1: silence after noise (where denormal numbers would slow filters down).
    BENCHMARK (loudness)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
    BENCHMARK (truePeak)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
    BENCHMARK (peakRms)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
    BENCHMARK (stereoAndScope)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
}
