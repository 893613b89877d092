// Cost of one audio callback: a 512-frame stereo block at 48 kHz with a stereo side-chain, in
// steady state (every ramp finished), in the audio path's main states. The analysis thread runs
// meanwhile and drains the input ring, as it does in a host.
//
// The benchmark calls the callback far faster than real time, so the analysis thread cannot keep
// the input ring empty; a full ring drops blocks and would skip the hand-off's copy. The blocks
// are therefore timed one by one, and between batches the benchmark waits (untimed) until the
// analysis thread has drained the ring, so every timed block finds room as it does in a host.
// Besides the mean, the median and the 99th percentile of the blocks are reported: on a busy
// machine a few preempted blocks dominate the mean.

#include "engine/TonmirraProcessor.h"
#include "support/HostBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

using tn::bench::blockSize;
using tn::bench::sampleRate;
using tn::bench::blocksPerBatch;

struct Settings
{
    std::vector<std::pair<const char*, float>> parameters;  // id and plain value
    float matchGainDb = 0.0f;                                // the analysis engine's published gain
};

void processBlock (benchmark::State& state, const Settings& settings)
{
    tn::TonmirraProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    for (const auto& [id, value] : settings.parameters)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Lets the mono/side exclusion posted to the message thread run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    juce::AudioBuffer<float> buffer (4, blockSize);

    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.03f * (float) (i * (ch + 1))));

    juce::MidiBuffer midi;
    const auto runBlock = [&]
    {
        // Held fixed, whatever the analysis thread measures meanwhile.
        processor.engine.matchGainDb = settings.matchGainDb;
        processor.processBlock (buffer, midi);
    };

    // Past every ramp (the longest, the match gain's, is 50 ms).
    for (int i = 0; i < 100; ++i)
        runBlock();

    const auto waitForDrainedRing = [&processor]
    {
        for (int i = 0; i < 200 && processor.engine.getNumPending() > 0; ++i)
            juce::Thread::sleep (1);
    };

    waitForDrainedRing();
    int inBatch = 0;
    std::vector<double> blockTimes;
    blockTimes.reserve ((size_t) state.max_iterations);

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        blockTimes.push_back (seconds);

        if (++inBatch == blocksPerBatch)
        {
            waitForDrainedRing();
            inBatch = 0;
        }
    }

    state.SetItemsProcessed (state.iterations() * blockSize);

    if (! blockTimes.empty())
    {
        std::sort (blockTimes.begin(), blockTimes.end());
        state.counters["median_us"] = 1.0e6 * blockTimes[blockTimes.size() / 2];
        state.counters["p99_us"] = 1.0e6 * blockTimes[blockTimes.size() * 99 / 100];
    }

    processor.releaseResources();
}

} // namespace

// Manual time: only the callbacks count, not the waits for the analysis thread.
#define TN_PROCESS_BLOCK_BENCHMARK(name, ...) \
    BENCHMARK_CAPTURE (processBlock, name, Settings __VA_ARGS__)->UseManualTime()->Iterations (20000)

TN_PROCESS_BLOCK_BENCHMARK (plain, {});
TN_PROCESS_BLOCK_BENCHMARK (matched, { { { "match", 1.0f } }, -4.5f });
TN_PROCESS_BLOCK_BENCHMARK (listenReference, { { { "listen", 1.0f } } });
TN_PROCESS_BLOCK_BENCHMARK (mono, { { { "mono", 1.0f } } });
TN_PROCESS_BLOCK_BENCHMARK (side, { { { "side", 1.0f } } });
TN_PROCESS_BLOCK_BENCHMARK (matchedListenSide, { { { "match", 1.0f }, { "listen", 1.0f }, { "side", 1.0f } }, 3.0f });

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
