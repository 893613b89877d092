// What the views cost on the message thread: paints with the software renderer (the renderer
// Linux hosts paint with), on one thread, from fixed crafted snapshots or references, and the
// work a first paint does. Each iteration is one paint of the whole view, as a display frame asks
// for it; cached layers are built before the timing starts unless a case times them.

// ============================================================================================
// Stereo scope, band strip and dynamics panel. Windows paints an opaque window into an image
// without alpha, a Linux host with a 32-bit visual into one with alpha: the cases named "argb"
// paint into the latter.
// ============================================================================================

#include "engine/analysis/AnalysisEngine.h"
#include "shared/Fonts.h"

#include "bench/support/PaintInto.h"
#include "tests/support/SnapshotBuilder.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>


//==============================================================================
// Stereo scope, band strip and dynamics panel.
//
// Targets: the scope with 2 x 1360 pairs at most 3 ms at 232 x 330 (scale 1) and 5 ms at
// 880 x 1500 (scale 2.2); the two scope-history reads at most 0.1 ms per frame; the band strip
// and the dynamics panel at most 1.5 ms at their largest sizes at scale 2.2.

#include "views/scope/StereoScope.h"

namespace
{
    /** Noisy stereo pairs, partly correlated, about -12 dBFS: what a mix puts into the histories. */
    void pushNoisePairs (tn::ScopeHistory& history, int pairs, int seed)
    {
        juce::Random random (seed);
        std::vector<float> left ((size_t) pairs), right ((size_t) pairs);

        for (size_t i = 0; i < left.size(); ++i)
        {
            const auto common = random.nextFloat() - 0.5f;
            left[i] = 0.5f * common + 0.25f * (random.nextFloat() - 0.5f);
            right[i] = 0.5f * common + 0.25f * (random.nextFloat() - 0.5f);
        }

        int counter = 0;
        history.push (left.data(), right.data(), pairs, 1.0f, 1, counter);
    }

    tn::StereoReading stereoReading (float correlation, float sideShare, float balance)
    {
        tn::StereoReading r;
        r.valid = true;
        r.correlation = correlation;
        r.sideShare = sideShare;
        r.sideToMidDb = 10.0f * std::log10 (sideShare / (1.0f - sideShare));
        r.balance = balance;
        return r;
    }

    /** A scope showing 1360 pairs of each source, with readings, arcs and a verdict. */
    struct ScopeScene
    {
        ScopeScene (int width, int height, float scale)
        {
            pushNoisePairs (engine->mixScope, 16384, 1);
            pushNoisePairs (engine->referenceScope, 16384, 2);
            view.scale = scale;
            view.setSize (width, height);
            view.setAnalysis (tn::test::SnapshotBuilder()
                                  .mixStereo (stereoReading (0.7f, 0.15f, 0.05f))
                                  .referenceStereo (stereoReading (0.5f, 0.25f, -0.1f)));
            view.tick (1.0 / 60.0);
        }

        std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
        std::unique_ptr<tn::AnalysisEngine> engine = std::make_unique<tn::AnalysisEngine>();
        tn::StereoScope view { *engine };
    };

    void scopePaint (benchmark::State& state)
    {
        ScopeScene scene ((int) state.range (0), (int) state.range (1), (float) state.range (2) / 10.0f);
        tn::bench::Canvas canvas (scene.view, state.range (3) != 0);
        canvas.paint();

        for (auto _ : state)
            canvas.paint();

        state.counters["pairs"] = scene.view.getMixCount() + scene.view.getRefCount();
    }

    /** The scope's per-frame reads: the newest 1360 pairs of both histories. */
    void scopeReads (benchmark::State& state)
    {
        tn::AnalysisEngine engine;
        pushNoisePairs (engine.mixScope, 16384, 1);
        pushNoisePairs (engine.referenceScope, 16384, 2);
        std::vector<float> left (16384), right (16384);
        juce::int64 total = 0;

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (engine.mixScope.read (left.data(), right.data(), 1360, total));
            benchmark::DoNotOptimize (engine.referenceScope.read (left.data(), right.data(), 1360, total));
        }
    }

    /** A whole frame of the scope: the readings glide, both histories are read and the gain adapts. */
    void scopeTick (benchmark::State& state)
    {
        ScopeScene scene (232, 330, 1.0f);

        for (auto _ : state)
            scene.view.tick (1.0 / 60.0);
    }
}

BENCHMARK (scopePaint)->ArgNames ({ "w", "h", "scale10", "argb" })
    ->Args ({ 232, 330, 10, 0 })->Args ({ 880, 1500, 22, 0 })->Args ({ 232, 330, 10, 1 })->Args ({ 880, 1500, 22, 1 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (scopeReads)->Unit (benchmark::kMicrosecond);
BENCHMARK (scopeTick)->Unit (benchmark::kMicrosecond);

#include "views/bands/BandStrip.h"
#include "views/dynamics/DynamicsPanel.h"

namespace
{
    /** A difference curve that changes from band to band, as music gives. */
    tn::AnalysisSnapshot varyingDifference()
    {
        return tn::test::SnapshotBuilder()
            .differenceRun (20.0f, 80.0f, 4.5f).differenceRun (80.0f, 400.0f, -2.2f).differenceRun (400.0f, 3000.0f, 0.4f)
            .differenceRun (3000.0f, 9000.0f, -7.5f).differenceRun (9000.0f, 20000.0f, 2.8f);
    }

    /** The band strip at 3600 x 114 (the widest window at scale 2.2) with 3 or 7 bands and a
        soloed band; each paint draws values the strip has not shown before. */
    void bandStripPaint (benchmark::State& state)
    {
        const auto fonts = vl::getFontHolder();
        tn::BandStrip strip;
        strip.scale = (float) state.range (2) / 10.0f;
        strip.setSize ((int) state.range (0), (int) state.range (1));
        strip.setBandCount ((int) state.range (3));
        strip.setSoloBits (2);
        strip.setSoloRegion (4);
        strip.setAnalysis (varyingDifference());
        tn::bench::Canvas canvas (strip, state.range (4) != 0);
        canvas.paint();

        for (auto _ : state)
            canvas.paint();
    }

    /** The dynamics panel at 660 x 1500 (300 wide at scale 2.2) with both meters moving, holds,
        integrated lines, every number and a verdict. */
    void dynamicsPaint (benchmark::State& state)
    {
        const auto fonts = vl::getFontHolder();
        tn::DynamicsPanel panel;
        panel.scale = (float) state.range (2) / 10.0f;
        panel.setSize ((int) state.range (0), (int) state.range (1));

        tn::LoudnessReading mix, reference;
        mix.valid = reference.valid = true;
        mix.samplePeakDb = -4.0f;   mix.maxRmsDb = -11.0f;   mix.integrated = -12.5f;   mix.shortTerm = -11.8f;
        mix.range = 5.4f;           mix.truePeakDb = -0.8f;
        reference.samplePeakDb = -2.0f; reference.maxRmsDb = -9.0f; reference.integrated = -10.1f;
        reference.shortTerm = -9.7f;    reference.range = 7.9f;     reference.truePeakDb = 0.3f;
        panel.setAnalysis (tn::test::SnapshotBuilder().mixReading (mix).referenceReading (reference)
                               .integrated (-12.5f, -10.1f, -10.2f).solo (1).listen (1));
        panel.tick (1.0 / 60.0);
        tn::bench::Canvas canvas (panel, state.range (3) != 0);
        canvas.paint();

        for (auto _ : state)
            canvas.paint();
    }
}

BENCHMARK (bandStripPaint)->ArgNames ({ "w", "h", "scale10", "bands", "argb" })
    ->Args ({ 800, 52, 10, 7, 0 })->Args ({ 3600, 114, 22, 7, 0 })->Args ({ 3600, 114, 22, 3, 0 })
    ->Args ({ 3600, 114, 22, 7, 1 })->Args ({ 3600, 114, 22, 3, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (dynamicsPaint)->ArgNames ({ "w", "h", "scale10", "argb" })
    ->Args ({ 156, 330, 10, 0 })->Args ({ 660, 1500, 22, 0 })->Args ({ 660, 1500, 22, 1 })->Unit (benchmark::kMillisecond);
