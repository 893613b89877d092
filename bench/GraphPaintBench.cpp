// What the views cost on the message thread: paints with the software renderer (the renderer
// Linux hosts paint with), on one thread, from fixed crafted snapshots or references, and the
// work a first paint does. Each iteration is one paint of the whole view, as a display frame asks
// for it; cached layers are built before the timing starts unless a case times them.

// ============================================================================================
// Spectrum graph.
// ============================================================================================

#include "views/graph/GraphComponent.h"

#include "bench/support/PaintInto.h"
#include "tests/support/SnapshotBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

/** Spectra with a slope and some ripple, and a difference that swings between the two sides. */
tn::AnalysisSnapshot craftedSnapshot()
{
    auto s = tn::test::SnapshotBuilder().mix (0.0f).reference (0.0f).status ({}).build();

    for (size_t i = 0; i < s.mixDb.size(); ++i)
    {
        const auto octaves = std::log2 (s.frequencyHz[i] / 1000.0f);
        const auto mix = -30.0f - 3.0f * octaves + 2.0f * std::sin ((float) i / 7.0f);
        const auto difference = 4.0f * std::sin ((float) i / 15.0f);
        s.mixDb[i] = s.mixFineDb[i] = mix;
        s.referenceDb[i] = s.referenceFineDb[i] = mix + difference;
        s.differenceDb[i] = difference;
    }

    return s;
}

enum class Scene { empty, curves, shadingAndCallouts, shadingAndHover, bandSolo, uncached };

void graphPaint (benchmark::State& state, Scene scene)
{
    const auto width = (int) state.range (0), height = (int) state.range (1);
    tn::GraphComponent graph;
    graph.setSize (width, height);

    auto snapshot = craftedSnapshot();

    if (scene == Scene::curves)
        snapshot.hasDifference = false;

    if (scene != Scene::empty)
        graph.setAnalysis (snapshot);

    if (scene == Scene::bandSolo)
        graph.setSoloState (false, true, false, 150.0f, 5000.0f);

    if (scene == Scene::shadingAndHover)
    {
        const juce::Point<float> at ((float) width * 0.45f, (float) height * 0.5f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &graph, &graph, now, at, now, 0, false);
        graph.mouseEnter (e);
        graph.mouseMove (e);
    }

    if (scene == Scene::uncached)
        graph.setStaticLayerCaching (false);

    for (int i = 0; i < 60; ++i)
        graph.tick (1.0 / 60.0);

    // An opaque window paints into an RGB image.
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());

    for (int i = 0; i < 40; ++i)   // the level reference settles, the cached layers are built
        tn::bench::paintInto (graph, image);

    for (auto _ : state)
        tn::bench::paintInto (graph, image);

    state.SetLabel (std::to_string (width) + "x" + std::to_string (height));
}

void graphSetAnalysis (benchmark::State& state)
{
    // A new snapshot and the rebuild of the targets at the widest smoothing (2 octaves), as the
    // first frame after a snapshot does it.
    tn::GraphComponent graph;
    graph.setSize (1200, 600);
    graph.setSmoothing (5);
    const auto snapshot = craftedSnapshot();
    graph.setAnalysis (snapshot);
    graph.tick (1.0 / 60.0);

    for (auto _ : state)
    {
        graph.setAnalysis (snapshot);
        graph.tick (0.0);
    }
}

#define TN_GRAPH_SIZES ->Args ({ 1200, 600 })->Args ({ 2300, 1500 })->Args ({ 3584, 1600 })->Unit (benchmark::kMillisecond)

BENCHMARK_CAPTURE (graphPaint, empty, Scene::empty) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, curves, Scene::curves) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, shadingAndCallouts, Scene::shadingAndCallouts) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, shadingAndHover, Scene::shadingAndHover) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, bandSolo, Scene::bandSolo) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, uncachedShadingAndCallouts, Scene::uncached) TN_GRAPH_SIZES;
BENCHMARK (graphSetAnalysis)->Unit (benchmark::kMicrosecond);

} // namespace
