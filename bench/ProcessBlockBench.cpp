#include "engine/TonmirraProcessor.h"

#include <benchmark/benchmark.h>

static void processBlockPlain (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    tn::TonmirraProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}
BENCHMARK (processBlockPlain);

BENCHMARK_MAIN();
