// What the views cost on the message thread: paints with the software renderer (the renderer
// Linux hosts paint with), on one thread, from fixed crafted snapshots or references, and the
// work a first paint does. Each iteration is one paint of the whole view, as a display frame asks
// for it; cached layers are built before the timing starts unless a case times them.

#include "shared/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>

// ============================================================================================
// Spectrum graph.
// ============================================================================================

#include "views/graph/GraphComponent.h"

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
    {
        juce::Graphics g (image);
        graph.paintEntireComponent (g, false);
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        graph.paintEntireComponent (g, false);
    }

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

// ============================================================================================
// Reference strip, reference pill and drop overlay.
//
// Targets: the strip at its largest (3600 x 321: the widest window, scale 2.2, text size 6) at
// most 2.5 ms a paint while the reference plays; the pill and the overlay at most 1 ms; the
// first paint after installing a 20-minute 96 kHz file, and the first paint of a deep zoom into
// it, at most 16 ms each.
// ============================================================================================

#include "views/DropOverlay.h"
#include "views/refpill/RefPill.h"
#include "views/refstrip/RefStrip.h"
#include "views/refstrip/WaveformColumns.h"
#include "tests/support/ReferenceFiles.h"
#include "tests/support/ReferenceSlots.h"
#include "tests/support/SyntheticMouse.h"

#include "shared/LookAndFeel.h"

namespace
{
namespace referenceViews
{

constexpr float largestScale = 2.2f;
constexpr int largestWidth = 3600;

/** Times one paint of the component into an image of its size, as its window paints it. */
double timePaint (juce::Component& component, juce::Image& image)
{
    const auto start = std::chrono::steady_clock::now();
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** Plays the installed reference on for a display frame, so the play position moves. */
void playAFrame (tn::TonmirraProcessor& processor)
{
    static std::vector<float> left (800), right (800);
    processor.renderReference (left.data(), right.data(), (int) left.size());
}

/** A minute of programme at 48 kHz, or twenty minutes at 96 kHz (built once, 0.9 GB). */
const tn::ReferenceSlot& minuteOfProgramme()
{
    static const auto slot = tn::test::makeReferenceSlot (tn::test::makeProgramme (48000.0, 7.5), 48000.0, "/music/Programme.wav");
    return slot;
}

const tn::ReferenceSlot& twentyMinutesAt96k()
{
    static const auto slot = []
    {
        const auto length = (int) (1200.0 * 96000.0);
        auto audio = std::make_shared<juce::AudioBuffer<float>> (2, length);
        juce::Random random (3);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = audio->getWritePointer (ch);
            float low = 0.0f;

            for (int i = 0; i < length; ++i)
            {
                low += 0.1f * (random.nextFloat() * 2.0f - 1.0f - low);
                samples[i] = low * (0.2f + 0.8f * (float) ((i / 960000) % 4) / 3.0f);
            }
        }

        return tn::test::makeReferenceSlot (std::move (audio), 96000.0, "/music/Twenty Minutes.wav");
    }();

    return slot;
}

struct LargestStrip
{
    explicit LargestStrip (const tn::ReferenceSlot& slot)
    {
        vl::textSizeSetting().store (6);
        lookAndFeel.scale = largestScale * 1.5f;
        strip.setLookAndFeel (&lookAndFeel);
        strip.scale = largestScale;
        strip.setSize (largestWidth, juce::roundToInt ((float) tn::RefStrip::getPreferredHeight() * largestScale));
        processor.applyLoadedReference (slot);
        processor.setPlayMode (1);
        strip.tick();
    }

    ~LargestStrip()
    {
        strip.setLookAndFeel (nullptr);
        vl::textSizeSetting().store (3);
    }

    tn::TonmirraProcessor processor;
    vl::LookAndFeel lookAndFeel;
    tn::RefStrip strip { processor };
    juce::Image image { juce::Image::ARGB, largestWidth, 321, true, juce::SoftwareImageType() };
};

/** A frame while the reference plays: the play position moved, nothing else. */
void refStripPlaying (benchmark::State& state)
{
    LargestStrip s (minuteOfProgramme());
    s.processor.setSection (12.0, 30.0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    s.strip.tick();
    timePaint (s.strip, s.image);

    for (auto _ : state)
    {
        playAFrame (s.processor);
        s.strip.tick();
        state.SetIterationTime (timePaint (s.strip, s.image));
    }
}

/** A frame of a drag across the waveform: the selection changed, nothing else. The handlers are
    called directly here; the tests drive them through a window. */
void refStripDragging (benchmark::State& state)
{
    LargestStrip s (minuteOfProgramme());
    timePaint (s.strip, s.image);
    const auto area = s.strip.getLocalBounds().reduced (100, 0).withSizeKeepingCentre (3000, 2);
    const juce::Point<float> down ((float) area.getX(), (float) area.getCentreY() + 40.0f);
    s.strip.mouseDown (tn::test::mouseEvent (s.strip, down));
    float x = down.x;

    for (auto _ : state)
    {
        x = x > 3000.0f ? down.x + 50.0f : x + 7.0f;
        s.strip.mouseDrag (tn::test::mouseEvent (s.strip, { x, down.y }, down));
        state.SetIterationTime (timePaint (s.strip, s.image));
    }
}

/** Installing a twenty-minute 96 kHz file, the strip's next frame and its first paint. */
void refStripFirstPaintAfterInstall (benchmark::State& state)
{
    LargestStrip s (twentyMinutesAt96k());

    for (auto _ : state)
    {
        s.processor.clearReference();
        s.strip.tick();
        const auto start = std::chrono::steady_clock::now();
        s.processor.applyLoadedReference (twentyMinutesAt96k());
        s.strip.tick();
        const auto installed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (installed + timePaint (s.strip, s.image));
    }
}

/** The first paint of a zoom into the twenty-minute file: the view's length in milliseconds is
    the argument (the columns of a 75 s view are narrower than a block: their samples are read). */
void refStripFirstZoomPaint (benchmark::State& state)
{
    LargestStrip s (twentyMinutesAt96k());
    timePaint (s.strip, s.image);
    const auto length = (double) state.range (0) / 1000.0;
    double start = 100.0;

    for (auto _ : state)
    {
        start = start > 1000.0 ? 100.0 : start + 7.3;   // a new view every time
        s.strip.setView (start, start + length);
        state.SetIterationTime (timePaint (s.strip, s.image));
    }
}

/** The column curves alone for a view of the twenty-minute file (length in milliseconds as the
    argument), 1072 columns as at the largest size: the part of a first zoom that reads audio. */
void refStripColumns (benchmark::State& state)
{
    const auto& slot = twentyMinutesAt96k();
    const tn::WaveformSource source { slot.audio.get(), 1200.0, slot.overview, slot.blockPeaks, slot.blockPower };
    const auto length = (double) state.range (0) / 1000.0;
    std::vector<float> peaks, rms;
    double start = 100.0;

    for (auto _ : state)
    {
        start = start > 1000.0 ? 100.0 : start + 7.3;
        const auto t0 = std::chrono::steady_clock::now();
        tn::computeColumnLevels (source, { start, start + length }, 1072, peaks, rms);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count());
    }
}

/** The whole-file block tables of the twenty-minute 96 kHz file, as the loader thread builds
    them with the overview (they used to be built in the strip's first paints). */
void referenceBlockTables (benchmark::State& state)
{
    const auto& audio = *twentyMinutesAt96k().audio;
    std::vector<float> peaks, power;

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        tn::buildBlockTables (audio, peaks, power);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count());
    }
}

/** The pill with a loaded file, at the largest scale the top bar gives it. */
void refPillPaint (benchmark::State& state)
{
    vl::textSizeSetting().store (6);
    tn::RefPill pill;
    pill.scale = largestScale * 1.5f;
    pill.setState ("Reference Song (Extended Mix)", false, {}, false, true);
    pill.setSize (pill.getPreferredWidth(), juce::roundToInt (24.0f * pill.scale));
    juce::Image image (juce::Image::ARGB, pill.getWidth(), pill.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
        state.SetIterationTime (timePaint (pill, image));

    vl::textSizeSetting().store (3);
}

/** The overlay over the window below the top bar: the argument is the scale in hundredths
    (1: 800 x 524; 2.2: the whole content area of the widest layout, 2684 x 1150). */
void dropOverlayPaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    tn::DropOverlay overlay;
    overlay.scale = scale;
    overlay.fileName = "Reference Song.wav";
    overlay.setSize (scale > 1.0f ? 2684 : 800, scale > 1.0f ? 1150 : 524);
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
        state.SetIterationTime (timePaint (overlay, image));
}

} // namespace referenceViews
} // namespace

BENCHMARK (referenceViews::refStripPlaying)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (referenceViews::refStripDragging)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (referenceViews::refStripFirstPaintAfterInstall)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (referenceViews::refStripFirstZoomPaint)->UseManualTime()->Unit (benchmark::kMillisecond)
    ->Arg (500)->Arg (5000)->Arg (30000)->Arg (75000)->Arg (300000)->Iterations (30);
BENCHMARK (referenceViews::refStripColumns)->UseManualTime()->Unit (benchmark::kMillisecond)
    ->Arg (500)->Arg (30000)->Arg (75000)->Arg (300000)->Iterations (30);
BENCHMARK (referenceViews::referenceBlockTables)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (referenceViews::refPillPaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (referenceViews::dropOverlayPaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Arg (100)->Arg (220);

// ============================================================================================
// Stereo scope, band strip and dynamics panel. Windows paints an opaque window into an image
// without alpha, a Linux host with a 32-bit visual into one with alpha: the cases named "argb"
// paint into the latter.
// ============================================================================================

#include "engine/AnalysisEngine.h"
#include "shared/Fonts.h"

#include "tests/support/SnapshotBuilder.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    /** Paints the component into an image of its size, as its window would. */
    struct Canvas
    {
        Canvas (juce::Component& c, bool withAlpha)
            : component (c),
              image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true)
        {
        }

        void paint()
        {
            juce::Graphics g (image);
            component.paintEntireComponent (g, false);
        }

        juce::Component& component;
        juce::Image image;
    };
}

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
        Canvas canvas (scene.view, state.range (3) != 0);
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
        Canvas canvas (strip, state.range (4) != 0);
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
        Canvas canvas (panel, state.range (3) != 0);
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
