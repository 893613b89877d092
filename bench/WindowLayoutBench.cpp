// What one pass of the window's placement costs on the message thread (every host resize step and
// every panel or state change lays the window out again): the whole layout, with the titles and
// the controls bar's labels measured, at the default size, at scale 2.2 and in two rows; and the
// window height kept without the reference strip, which each pass stores while the strip shows.

#include "editor/layout/SizeRules.h"
#include "editor/layout/WindowLayout.h"
#include "shared/Fonts.h"

#include <benchmark/benchmark.h>

namespace
{
    void windowLayout (benchmark::State& state)
    {
        const auto fonts = vl::getFontHolder();
        tn::LayoutInputs in;
        in.width = (int) state.range (0);
        in.height = (int) state.range (1);
        in.sidebarShown = state.range (2) != 0;
        in.pillWidth = [] (float scale, bool narrow) { return juce::roundToInt ((narrow ? 30.0f : 142.0f) * scale); };

        for (auto _ : state)
            benchmark::DoNotOptimize (tn::computeWindowLayout (in));
    }

    void sizeLimits (benchmark::State& state)
    {
        const auto fonts = vl::getFontHolder();
        tn::SizeInputs in;
        in.sidebarShown = true;

        for (auto _ : state)
            benchmark::DoNotOptimize (tn::getResizeLimits (in));
    }

    void heightWithoutStrip (benchmark::State& state)
    {
        const auto fonts = vl::getFontHolder();
        tn::SizeInputs in;
        in.refStripShown = true;

        for (auto _ : state)
            benchmark::DoNotOptimize (tn::getHeightWithoutRefStrip (in, (int) state.range (0), (int) state.range (1)));
    }
}

BENCHMARK (windowLayout)->Args ({ 1220, 540, 0 })->Args ({ 1220, 580, 1 })->Args ({ 2684, 1188, 1 })->Args ({ 900, 540, 0 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (sizeLimits)->Unit (benchmark::kMicrosecond);
BENCHMARK (heightWithoutStrip)->Args ({ 1220, 664 })->Args ({ 3000, 700 })->Args ({ 2684, 1461 })->Unit (benchmark::kMicrosecond);
