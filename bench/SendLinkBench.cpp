// Cost of band solo and of the send link: the band-solo filter alone on a 512-frame stereo block,
// the audio callback with band solo on, and the callbacks of a Send instance and of a receiving
// instance (AAX wrapper) on a shared, advancing transport. Blocks are timed one by one (manual
// time); between batches the benchmark waits, untimed, until the analysis thread has drained the
// receiving instance's input ring, as a host's real-time pace would let it.

#include "engine/TonmirraProcessor.h"
#include "tests/support/HostTransport.h"
#include "support/HostBlocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{

using tn::bench::blockSize;
using tn::bench::sampleRate;
using tn::bench::blocksPerBatch;

using Transport = tn::test::HostTransport;

juce::AudioBuffer<float> makeBlock()
{
    juce::AudioBuffer<float> buffer (4, blockSize);

    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.03f * (float) (i * (ch + 1))));

    return buffer;
}

std::unique_ptr<tn::TonmirraProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper, Transport& transport)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<tn::TonmirraProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayHead (&transport);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void waitForDrainedRing (tn::TonmirraProcessor& processor)
{
    for (int i = 0; i < 200 && processor.engine.getNumPending() > 0; ++i)
        juce::Thread::sleep (1);
}

/** Times `timed` per iteration; `untimed` runs before it (other tracks of the same host cycle). */
template <typename Timed, typename Untimed>
void timeBlocks (benchmark::State& state, tn::TonmirraProcessor& analysed, Timed&& timed, Untimed&& untimed)
{
    // Past every ramp and fade.
    for (int i = 0; i < 100; ++i)
    {
        untimed();
        timed();
    }

    waitForDrainedRing (analysed);
    int inBatch = 0;

    for (auto _ : state)
    {
        untimed();
        const auto start = std::chrono::steady_clock::now();
        timed();
        benchmark::ClobberMemory();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        if (++inBatch == blocksPerBatch)
        {
            waitForDrainedRing (analysed);
            inBatch = 0;
        }
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

//==============================================================================
void bandSoloFilter (benchmark::State& state)
{
    tn::BandSoloFilterState filter;
    filter.prepare (sampleRate);
    auto buffer = makeBlock();
    const int bits = (int) state.range (0);

    for (auto _ : state)
    {
        filter.process (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize,
                        (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, 150.0f, 5000.0f);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** The callback with the "bandSolo" choice (1 low, 4 mid+high, 6 low+high). */
void processBlockBandSolo (benchmark::State& state)
{
    Transport transport;
    transport.samples = 0;
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3, transport);
    auto* parameter = processor->parameters.getParameter ("bandSolo");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) state.range (0)));

    auto buffer = makeBlock();
    juce::MidiBuffer midi;
    timeBlocks (state, *processor, [&] { processor->processBlock (buffer, midi); }, [] {});
}

/** A Send instance's callback: its block goes into its slot and nothing else happens. */
void processBlockSending (benchmark::State& state)
{
    Transport transport;
    transport.samples = 0;
    auto sender = makeProcessor (juce::AudioProcessor::wrapperType_AAX, transport);
    sender->setSend (true, true);

    auto buffer = makeBlock();
    juce::MidiBuffer midi;
    timeBlocks (state, *sender, [&]
    {
        sender->processBlock (buffer, midi);
        *transport.samples += blockSize;
    }, [] {});
}

/** A receiving instance's callback: its signal delayed by the link, the sender's block read from
    the slot; the sender runs before it in each cycle, untimed. */
void processBlockReceiving (benchmark::State& state)
{
    Transport transport;
    transport.samples = 0;
    auto sender = makeProcessor (juce::AudioProcessor::wrapperType_AAX, transport);
    auto receiver = makeProcessor (juce::AudioProcessor::wrapperType_AAX, transport);
    sender->setSend (true, true);
    receiver->updateLinkLatency();

    if (receiver->getLinkLatency() == 0)
    {
        state.SkipWithError ("the receiver does not see the sender");
        return;
    }

    auto sent = makeBlock();
    auto received = makeBlock();
    juce::MidiBuffer midi;
    timeBlocks (state, *receiver, [&]
    {
        receiver->processBlock (received, midi);
        *transport.samples += blockSize;
    }, [&] { sender->processBlock (sent, midi); });

    if (! receiver->isReferenceAvailable())
        state.SkipWithError ("no reference arrived");
}

} // namespace

BENCHMARK (bandSoloFilter)->Arg (1)->Arg (4)->Arg (5);
BENCHMARK (processBlockBandSolo)->Arg (1)->Arg (4)->Arg (6)->UseManualTime()->Iterations (20000);
BENCHMARK (processBlockSending)->UseManualTime()->Iterations (20000);
BENCHMARK (processBlockReceiving)->UseManualTime()->Iterations (20000);
