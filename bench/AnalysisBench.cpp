#include "engine/analysis/AnalysisEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 512;

    /** One second of stereo material for mix, reference and output: a few tones over noise. */
    std::vector<std::vector<float>> oneSecondOfAudio()
    {
        juce::Random random (7);
        std::vector<std::vector<float>> channels (6, std::vector<float> ((size_t) benchRate));

        for (size_t ch = 0; ch < channels.size(); ++ch)
            for (size_t i = 0; i < channels[ch].size(); ++i)
                channels[ch][i] = 0.2f * std::sin (0.05f * (float) i * (float) (ch + 1))
                                  + 0.1f * std::sin (0.31f * (float) i) + 0.05f * (random.nextFloat() - 0.5f);

        return channels;
    }

    /** Pushes one second in 512-frame blocks, stepping the engine after each as the analysis
        thread would. */
    void feedSecond (tn::AnalysisEngine& engine, const std::vector<std::vector<float>>& audio)
    {
        for (int start = 0; start + benchBlock <= (int) benchRate; start += benchBlock)
        {
            const auto at = (size_t) start;
            engine.pushAudio (audio[0].data() + at, audio[1].data() + at, audio[2].data() + at,
                              audio[3].data() + at, audio[4].data() + at, audio[5].data() + at, benchBlock);
            engine.processPending();
        }
    }

    /** Analysis cost of one second of 48 kHz stereo audio (mix, reference and output): the meters,
        twenty spectrum frames, the difference, the match gain and the snapshots. Argument 0 is
        the band-solo bits; argument 1 measures silence after a second of audio, where the filters
        decay towards denormal numbers. */
    void analysisPerSecond (benchmark::State& state)
    {
        const auto audio = oneSecondOfAudio();
        const auto silence = std::vector<std::vector<float>> (6, std::vector<float> ((size_t) benchRate));
        const auto silent = state.range (1) != 0;
        auto engine = std::make_unique<tn::AnalysisEngine>();
        engine->prepare (benchRate);
        engine->setClock ([] { return juce::uint32 { 0 }; });
        engine->soloModeIn = (int) state.range (0);
        engine->matchOn = true;
        feedSecond (*engine, audio);

        for (auto _ : state)
            feedSecond (*engine, silent ? silence : audio);

        state.SetLabel (std::string (state.range (0) == 0 ? "solo off" : "solo on (mid band)")
                        + (silent ? ", silence" : ""));
    }

    /** The spectrum part alone: twenty frames of two 8192-point spectra mapped onto the grid. */
    void spectrumFramesPerSecond (benchmark::State& state)
    {
        tn::SpectrumAnalyser analyser;
        tn::SpectrumGrid grid;
        grid.prepare (benchRate);
        const auto audio = oneSecondOfAudio();
        std::vector<float> powerA (tn::SpectrumAnalyser::numBins), powerB (tn::SpectrumAnalyser::numBins);
        std::array<float, tn::SpectrumGrid::numPoints> c12, c6, c24;

        for (auto _ : state)
        {
            for (int frame = 0; frame < 20; ++frame)
            {
                const auto at = (size_t) frame * 2000;
                analyser.computePowerSpectra (audio[0].data() + at, audio[2].data() + at, powerA.data(), powerB.data());
                grid.mapSpectrum (powerA.data(), c12.data(), c6.data(), c24.data(), 1.0f);
                grid.mapSpectrum (powerB.data(), c12.data(), c6.data(), c24.data(), 1.0f);
                benchmark::DoNotOptimize (c24.data());
            }
        }
    }
}

BENCHMARK (analysisPerSecond)->Args ({ 0, 0 })->Args ({ 2, 0 })->Args ({ 0, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (spectrumFramesPerSecond)->Unit (benchmark::kMillisecond);
