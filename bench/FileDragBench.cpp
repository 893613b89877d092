// What a drag over the window costs on every move: whether the window takes the dragged files,
// decided by their names alone, for a drag of 1000 files none of which it takes (the worst case:
// every name is read) and of one it takes at once. Paths on a mount that does not exist, as a
// drag from an unreachable network share gives.

#include "editor/TonmirraEditor.h"
#include "engine/TonmirraProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    void fileDragInterest (benchmark::State& state)
    {
        tn::TonmirraProcessor processor;
        tn::TonmirraEditor editor (processor);
        juce::StringArray paths;

        for (int i = 0; i < state.range (0); ++i)
            paths.add ("/nonexistent/mount/" + juce::String (i) + (state.range (0) == 1 ? "/take.wav" : "/take.xyz"));

        for (auto _ : state)
            benchmark::DoNotOptimize (editor.isInterestedInFileDrag (paths));
    }

    BENCHMARK (fileDragInterest)->Arg (1)->Arg (1000)->Unit (benchmark::kMicrosecond);
}
