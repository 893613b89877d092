// What opening the main menu costs on the message thread before the framework shows it: the six
// skin swatches drawn at the menu's scale, and the whole menu built for a presets folder of 0 or 50
// files (the files given, not read from disk).

#include "editor/menu/MainMenu.h"
#include "editor/menu/SkinSwatch.h"
#include "shared/Fonts.h"
#include "shared/Palette.h"

#include <benchmark/benchmark.h>

namespace
{
    void skinSwatch (benchmark::State& state)
    {
        const auto scale = (float) state.range (0) / 10.0f;

        for (auto _ : state)
            benchmark::DoNotOptimize (tn::makeSkinSwatch (vl::getSkins()[5], scale));
    }

    void menuBuild (benchmark::State& state)
    {
        tn::MainMenuState menuState;
        menuState.myDefaultExists = true;

        for (int i = 0; i < state.range (0); ++i)
            menuState.presetFiles.add (juce::File ("/presets/Preset " + juce::String (i) + ".tnpreset"));

        const tn::MainMenu menu;

        for (auto _ : state)
            benchmark::DoNotOptimize (menu.build (menuState, {}));
    }

    BENCHMARK (skinSwatch)->Arg (10)->Arg (22)->Unit (benchmark::kMicrosecond);
    BENCHMARK (menuBuild)->Arg (0)->Arg (50)->Unit (benchmark::kMicrosecond);
}
