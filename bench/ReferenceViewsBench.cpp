// What the views cost on the message thread: paints with the software renderer (the renderer
// Linux hosts paint with), on one thread, from fixed crafted snapshots or references, and the
// work a first paint does. Each iteration is one paint of the whole view, as a display frame asks
// for it; cached layers are built before the timing starts unless a case times them.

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
#include "shared/Settings.h"
#include "bench/support/PaintInto.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
namespace referenceViews
{

constexpr float largestScale = 2.2f;
constexpr int largestWidth = 3600;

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
    tn::bench::timedPaintInto (s.strip, s.image);

    for (auto _ : state)
    {
        playAFrame (s.processor);
        s.strip.tick();
        state.SetIterationTime (tn::bench::timedPaintInto (s.strip, s.image));
    }
}

/** A frame of a drag across the waveform: the selection changed, nothing else. The handlers are
    called directly here; the tests drive them through a window. */
void refStripDragging (benchmark::State& state)
{
    LargestStrip s (minuteOfProgramme());
    tn::bench::timedPaintInto (s.strip, s.image);
    const auto area = s.strip.getLocalBounds().reduced (100, 0).withSizeKeepingCentre (3000, 2);
    const juce::Point<float> down ((float) area.getX(), (float) area.getCentreY() + 40.0f);
    s.strip.mouseDown (tn::test::mouseEvent (s.strip, down));
    float x = down.x;

    for (auto _ : state)
    {
        x = x > 3000.0f ? down.x + 50.0f : x + 7.0f;
        s.strip.mouseDrag (tn::test::mouseEvent (s.strip, { x, down.y }, down));
        state.SetIterationTime (tn::bench::timedPaintInto (s.strip, s.image));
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
        state.SetIterationTime (installed + tn::bench::timedPaintInto (s.strip, s.image));
    }
}

/** The first paint of a zoom into the twenty-minute file: the view's length in milliseconds is
    the argument (the columns of a 75 s view are narrower than a block: their samples are read). */
void refStripFirstZoomPaint (benchmark::State& state)
{
    LargestStrip s (twentyMinutesAt96k());
    tn::bench::timedPaintInto (s.strip, s.image);
    const auto length = (double) state.range (0) / 1000.0;
    double start = 100.0;

    for (auto _ : state)
    {
        start = start > 1000.0 ? 100.0 : start + 7.3;   // a new view every time
        s.strip.setView (start, start + length);
        state.SetIterationTime (tn::bench::timedPaintInto (s.strip, s.image));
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
        state.SetIterationTime (tn::bench::timedPaintInto (pill, image));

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
        state.SetIterationTime (tn::bench::timedPaintInto (overlay, image));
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
