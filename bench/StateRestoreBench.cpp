// What restoring a plug-in state costs the thread the host restores on (here the message thread),
// against the size of the chunk: the state as the plug-in writes it; the same with n "PARAM"
// children or n attributes on the layout that no version writes (dropped by the restore); and a
// chunk longer than any state the plug-in reads, refused before it is parsed.

#include "tests/support/StateChunks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

std::unique_ptr<tn::TonmirraProcessor> makeProcessor()
{
    return tn::test::makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
}

/** The processor's own state with extra text before its first child and on its layout. */
juce::MemoryBlock stateWith (tn::TonmirraProcessor& processor, const juce::String& children, const juce::String& layoutAttributes)
{
    const auto text = tn::test::chunkText (tn::test::saveState (processor))
                          .replaceFirstOccurrenceOf ("<PARAM ", children + "<PARAM ")
                          .replaceFirstOccurrenceOf ("<UI ", "<UI " + layoutAttributes + " ");
    return tn::test::chunkFromBytes (text.toStdString());
}

void restore (benchmark::State& state, const juce::MemoryBlock& chunk, tn::TonmirraProcessor& processor)
{
    for (auto _ : state)
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    state.counters["KB"] = (double) chunk.getSize() / 1024.0;
}

void restoreAsWritten (benchmark::State& state)
{
    auto processor = makeProcessor();
    restore (state, stateWith (*processor, {}, {}), *processor);
}

void restoreWithExtraParams (benchmark::State& state)
{
    auto processor = makeProcessor();
    juce::String children;

    for (int i = 0; i < state.range (0); ++i)
        children << "<PARAM id=\"extra" << i << "\" value=\"1.0\"/>";

    restore (state, stateWith (*processor, children, {}), *processor);
}

void restoreWithLayoutAttributes (benchmark::State& state)
{
    auto processor = makeProcessor();
    juce::String attributes;

    // Named so that each one sorts before the last: the worst order for the framework's pool of
    // attribute names.
    for (int i = (int) state.range (0); --i >= 0;)
        attributes << " extra" << juce::String (i).paddedLeft ('0', 6) << "=\"1\"";

    restore (state, stateWith (*processor, {}, attributes), *processor);
}

void restoreTooLong (benchmark::State& state)
{
    auto processor = makeProcessor();
    restore (state, stateWith (*processor, "<!--" + juce::String::repeatedString (" ", 4 << 20) + "-->", {}), *processor);
}

BENCHMARK (restoreAsWritten)->Unit (benchmark::kMicrosecond);
BENCHMARK (restoreWithExtraParams)->Arg (1000)->Arg (4000)->Arg (16000)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreWithLayoutAttributes)->Arg (1000)->Arg (4000)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreTooLong)->Unit (benchmark::kMicrosecond);

} // namespace
