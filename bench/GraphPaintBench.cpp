// What the views cost on the message thread: paints with the software renderer (the renderer
// Linux hosts paint with), on one thread, from snapshots of the real song (bench/support/
// SongPlayer.h) or from references, and the work a first paint does. Each iteration is one paint
// of the whole view, as a display frame asks for it; cached layers are built before the timing
// starts unless a case times them. Times are the paint thread's processor time (user and system:
// the page faults of memory the paint takes from the system count), as a host's GUI thread spends
// it; faults_per_paint counts the pages the paint faulted in.

// ============================================================================================
// Spectrum graph.
// ============================================================================================

#include "views/graph/GraphComponent.h"

#include "bench/support/PaintInto.h"
#include "bench/support/SongPlayer.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

/** The snapshot of the real song after half a minute of play, per reference source: what the
    editor hands the graph while the song plays. */
const tn::AnalysisSnapshot& songSnapshot (tn::bench::ReferenceSource source)
{
    static std::map<tn::bench::ReferenceSource, tn::AnalysisSnapshot> snapshots;
    auto found = snapshots.find (source);

    if (found == snapshots.end())
    {
        tn::bench::SongPlayer player (source);
        found = snapshots.emplace (source, player.snapshot()).first;
    }

    return found->second;
}

tn::bench::ReferenceSource sourceOf (const benchmark::State& state)
{
    return state.range (2) == 0 ? tn::bench::ReferenceSource::sidechain : tn::bench::ReferenceSource::file;
}

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, bool pressed)
{
    const auto now = juce::Time::getCurrentTime();
    const auto mods = pressed ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, at, now, 0, false);
}

enum class Scene { song, songHover, uncached };

/** The graph at the benchmark's size showing the song's snapshot, its animations settled. */
struct SongGraph
{
    SongGraph (benchmark::State& state, Scene scene)
    {
        const auto width = (int) state.range (0), height = (int) state.range (1);
        graph.setSize (width, height);
        graph.setAnalysis (songSnapshot (sourceOf (state)));

        if (scene == Scene::songHover)
        {
            const auto at = mouseAt (graph, { (float) width * 0.45f, (float) height * 0.5f }, false);
            graph.mouseEnter (at);
            graph.mouseMove (at);
        }

        if (scene == Scene::uncached)
            graph.getStaticLayer().enabled = false;

        for (int i = 0; i < 60; ++i)
            graph.tick (1.0 / 60.0);

        // An opaque window paints into an RGB image.
        image = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());

        for (int i = 0; i < 40; ++i)   // the level reference settles, the cached layers are built
            tn::bench::paintInto (graph, image);

        state.SetLabel (std::to_string (width) + "x" + std::to_string (height)
                        + (sourceOf (state) == tn::bench::ReferenceSource::file ? " ref file" : " ref side-chain"));
    }

    tn::GraphComponent graph;
    juce::Image image;
};

void graphPaint (benchmark::State& state, Scene scene)
{
    SongGraph song (state, scene);
    tn::bench::ThreadCost cost;

    for (auto _ : state)
    {
        const auto before = cost.now();
        tn::bench::paintInto (song.graph, song.image);
        state.SetIterationTime (cost.now().seconds - before.seconds);
    }

    cost.report (state);
}

/** One frame of a zoom drag: the low end of the frequency bar moves, the graph paints. */
void graphZoomDragFrame (benchmark::State& state)
{
    SongGraph song (state, Scene::song);
    auto& graph = song.graph;
    const auto layout = graph.getLayout();
    const auto barY = layout.height - 2.0f;
    const auto startX = layout.plotLeft + 0.1f * layout.plotWidth;
    graph.mouseDown (mouseAt (graph, { startX, barY }, true));
    tn::bench::paintInto (graph, song.image);
    tn::bench::ThreadCost cost;
    int step = 0;

    for (auto _ : state)
    {
        const auto before = cost.now();
        const auto x = startX + (float) (step++ % 40) * 0.005f * layout.plotWidth;
        graph.mouseDrag (mouseAt (graph, { x, barY }, true));
        graph.tick (1.0 / 60.0);
        tn::bench::paintInto (graph, song.image);
        state.SetIterationTime (cost.now().seconds - before.seconds);
    }

    graph.mouseUp (mouseAt (graph, { startX, barY }, false));
    cost.report (state);
}

void graphSetAnalysis (benchmark::State& state)
{
    // A new snapshot and the rebuild of the targets at the widest smoothing (2 octaves), as the
    // first frame after a snapshot does it.
    tn::GraphComponent graph;
    graph.setSize (1200, 600);
    graph.setSmoothing (5);
    const auto& snapshot = songSnapshot (tn::bench::ReferenceSource::sidechain);
    graph.setAnalysis (snapshot);
    graph.tick (1.0 / 60.0);

    for (auto _ : state)
    {
        graph.setAnalysis (snapshot);
        graph.tick (0.0);
    }
}

// The default window's graph, the same window at scale 2.2, and 1200 x 600; the reference on the
// side-chain (0) or from a file (1).
#define TN_GRAPH_SIZES ->Args ({ 787, 432, 0 })->Args ({ 787, 432, 1 })->Args ({ 1731, 950, 0 })->Args ({ 1731, 950, 1 }) \
                       ->Args ({ 1200, 600, 0 })->UseManualTime()->Unit (benchmark::kMillisecond)

BENCHMARK_CAPTURE (graphPaint, song, Scene::song) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, songHover, Scene::songHover) TN_GRAPH_SIZES;
BENCHMARK_CAPTURE (graphPaint, uncached, Scene::uncached) TN_GRAPH_SIZES;
BENCHMARK (graphZoomDragFrame) TN_GRAPH_SIZES;
BENCHMARK (graphSetAnalysis)->Unit (benchmark::kMicrosecond);

} // namespace
