// What the plug-in's window costs on the message thread, with the software renderer that Linux
// hosts paint with (run under xvfb): opening it to the end of its first complete paint, the frame
// update alone, a whole frame while audio plays (the update and every paint it causes, through
// the window's peer as a display frame paints it, with the display's pixels it painted and how
// often the window's own paint ran under its views), a full repaint, the idle window (no new audio,
// the mouse still), the memory the window adds, a per-view breakdown of a full paint, and the
// audio callback with the window open.
//
// Run under a display without shared-memory pictures (xvfb-run -a -s "-extension MIT-SHM"). With
// them the peer puts off a paint until the display has acknowledged the previous picture, which it
// learns on its next refresh (100 Hz under xvfb); the benchmarks let 15 ms pass between timed
// frames, but a large picture can still be acknowledged later, and its paint then happens outside
// the timing (paints_per_frame below 1 and a tiny median show it). Without them every paint is
// synchronous, and its time includes sending the picture to the display through the socket,
// which costs more than shared memory would: fullRepaintOffscreen gives the paint alone.
//
// Frames run through the manual frame clock, except where a case says it runs the display's own.
// The processor plays the real song (bench/support/SongPlayer.h), its analysis on this thread
// after every 1/60 s of audio, so every frame has a new snapshot and the untimed analysis does not
// compete with the timed work. The first argument is the window scale x 10 (0 means no window:
// the idle loop's and the audio callback's comparisons); where there are more, the second is the
// reference's source (0 the side-chain, 1 a file) and the third the display's scale x 10.

#include "editor/frames/ManualFrames.h"
#include "editor/TonmirraEditor.h"
#include "engine/TonmirraProcessor.h"

#include "bench/support/SongPlayer.h"
#include "tests/support/TypeName.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>
#include <malloc.h>
#include <map>
#include <numeric>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tn::test
{
inline void setHostWindowMapped (juce::Component& hostWindow, bool mapped);   // HostWindowMapping.h, included last
}

namespace
{

constexpr double playbackRate = 48000.0;
constexpr double frameSeconds = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Median and 99th percentile of the samples (seconds) as milliseconds. */
void reportTimes (benchmark::State& state, std::vector<double> times)
{
    if (times.empty())
        return;

    std::sort (times.begin(), times.end());
    state.counters["median_ms"] = 1.0e3 * times[times.size() / 2];
    state.counters["p99_ms"] = 1.0e3 * times[juce::jmin (times.size() - 1, times.size() * 99 / 100)];
}

float scaleOf (const benchmark::State& state) { return (float) state.range (0) / 10.0f; }

using PlayingProcessor = tn::bench::SongPlayer;

tn::bench::ReferenceSource sourceOf (const benchmark::State& state)
{
    return state.range (1) == 0 ? tn::bench::ReferenceSource::sidechain : tn::bench::ReferenceSource::file;
}

/** The display's scale while it exists (as a host at 150 % shows the window), for the same
    logical size. */
struct DisplayScale
{
    explicit DisplayScale (const benchmark::State& state)
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (state.range (0) > 0 && state.range (2) > 0 ? (float) state.range (2) / 10.0f : 1.0f);
    }

    ~DisplayScale() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};

/** The window counting its relayouts and its own paints (the paints of the window itself, under
    its children). */
struct CountingEditor : tn::TonmirraEditor
{
    using tn::TonmirraEditor::TonmirraEditor;

    void resized() override
    {
        ++relayouts;
        tn::TonmirraEditor::resized();
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        tn::TonmirraEditor::paint (g);
    }

    int relayouts = 0, paints = 0;
};

/** The look of the host's component that the peer paints: the peer asks it for the context of
    each paint first, so it counts the display's pixels of every paint (the peer clears, paints and
    sends each of them) and notes when the paint starts. */
struct PaintStartLook : juce::LookAndFeel_V4
{
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image& image, juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& clip) override
    {
        paintStart = Clock::now();

        for (const auto& r : clip)
            pixels += (int64_t) r.getWidth() * r.getHeight();

        return juce::LookAndFeel_V4::createGraphicsContext (image, origin, clip);
    }

    Clock::time_point paintStart;
    int64_t pixels = 0;
};

/** The window as a host holds it: in a component of the host's on the desktop, with a
    transparent probe in front of it that is painted whenever any part of the window is. */
class WindowOnDesktop
{
public:
    explicit WindowOnDesktop (tn::TonmirraProcessor& processor)
        : editor (std::make_unique<CountingEditor> (processor))
    {
        holder.setLookAndFeel (&paintStartLook);
        holder.addAndMakeVisible (*editor);
        probe.setInterceptsMouseClicks (false, false);
        holder.addAndMakeVisible (probe);
        holder.setSize (editor->getWidth(), editor->getHeight());
        holder.addToDesktop (0);
        holder.setVisible (true);
    }

    ~WindowOnDesktop()
    {
        holder.removeAllChildren();
        editor.reset();
        holder.setLookAndFeel (nullptr);
    }

    /** The frame update at time t. */
    void frame (double t) { editor->updateFrame (t); }

    /** Seconds the window's paints took since the last call, wherever they ran: the peer paints
        nothing new until the display has acknowledged its last picture, so a paint asked for may
        land in the message loop a little later. */
    double takePaintSeconds() { return std::exchange (probe.paintSeconds, 0.0); }

    /** Paints what is waiting to be painted, as the display's next refresh would. */
    void paintNow()
    {
        if (auto* peer = holder.getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    /** Lets the display acknowledge the last picture put on the window and the peer learn of it
        on its next refresh: until then the peer paints nothing new. Untimed, between frames, as
        the message loop runs between refreshes. */
    static void letPaintComplete() { pump (15); }

    /** Paints until the first picture of the window has been painted. */
    void paintFirstPicture()
    {
        const auto start = Clock::now();

        for (paintNow(); probe.paints == 0 && secondsSince (start) < 2.0; paintNow())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    /** Hides the window as a host hides a closed plug-in window it keeps. */
    void hide() { tn::test::setHostWindowMapped (holder, false); }

    CountingEditor& getEditor() { return *editor; }
    int getPaints() const { return probe.paints; }

    /** The display's pixels the peer has painted so far. */
    int64_t getPaintedPixels() const { return paintStartLook.pixels; }

    /** Puts a probe over each visible view of the window (as laid out now), to tell which parts
        of the window were painted. */
    void probeViews()
    {
        viewProbes.clear();

        for (auto* child : editor->getChildren())
        {
            if (! child->isVisible() || child->getWidth() < 60 || child->getHeight() < 40)
                continue;

            auto& p = *viewProbes.add (new PaintProbe());
            p.setName (tn::test::typeName (*child));
            p.setInterceptsMouseClicks (false, false);
            holder.addChildComponent (p);
            p.setBounds (child->getBounds());
            p.setVisible (true);
        }
    }

    /** The paints each probed view took since the last call, by its type. */
    std::map<std::string, int> takeViewPaints()
    {
        std::map<std::string, int> paints;

        for (auto* p : viewProbes)
        {
            paints[p->getName().toStdString()] += p->paints;
            p->paints = 0;
        }

        return paints;
    }

private:
    /** The host's component. A paint starts with its look's context (the views over the window's
        ground are opaque: the holder itself may not be painted at all) and ends with the probe in
        front of everything. */
    struct Holder : juce::Component
    {
        void resized() override
        {
            for (auto* child : getChildren())
                if (dynamic_cast<tn::TonmirraEditor*> (child) != nullptr || child->getName().isEmpty())
                    child->setBounds (getLocalBounds());
        }

        void childBoundsChanged (juce::Component* child) override
        {
            if (child != nullptr && dynamic_cast<tn::TonmirraEditor*> (child) != nullptr)
                setSize (child->getWidth(), child->getHeight());
        }
    };

    struct PaintProbe : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    struct FrontProbe : PaintProbe
    {
        explicit FrontProbe (const PaintStartLook& l) : look (l) {}

        void paint (juce::Graphics& g) override
        {
            PaintProbe::paint (g);
            paintSeconds += secondsSince (look.paintStart);
        }

        const PaintStartLook& look;
        double paintSeconds = 0.0;
    };

    PaintStartLook paintStartLook;   // before the holder: the holder's look while it exists
    Holder holder;
    std::unique_ptr<CountingEditor> editor;
    FrontProbe probe { paintStartLook };
    juce::OwnedArray<PaintProbe> viewProbes;
};

/** Frames enough for every animation to settle. */
double settle (PlayingProcessor& playing, WindowOnDesktop& window, double t, int frames = 90)
{
    for (int i = 0; i < frames; ++i, t += frameSeconds)
    {
        playing.playFrame();
        window.frame (t);
        window.paintNow();
        WindowOnDesktop::letPaintComplete();
    }

    return t;
}

//==============================================================================
void editorOpen (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.setWindowScale (scaleOf (state));
    std::vector<double> times;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto window = std::make_unique<WindowOnDesktop> (playing.processor);
        window->frame (1.0);
        window->paintFirstPicture();
        const auto seconds = secondsSince (start);
        state.SetIterationTime (seconds);
        times.push_back (seconds);

        state.counters["width"] = window->getEditor().getWidth();
        window.reset();
        pump (5);
    }

    reportTimes (state, times);
}

void updateFrameAlone (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    auto t = settle (playing, window, 1.0);
    std::vector<double> times;

    for (auto _ : state)
    {
        playing.playFrame();
        const auto start = Clock::now();
        window.frame (t);
        const auto seconds = secondsSince (start);
        state.SetIterationTime (seconds);
        times.push_back (seconds);
        window.paintNow();
        WindowOnDesktop::letPaintComplete();
        t += frameSeconds;
    }

    reportTimes (state, times);
}

void wholeFrame (benchmark::State& state)
{
    PlayingProcessor playing (sourceOf (state));
    playing.setWindowScale (scaleOf (state));
    const DisplayScale display (state);
    WindowOnDesktop window (playing.processor);
    auto t = settle (playing, window, 1.0);
    std::vector<double> times;
    window.probeViews();
    window.paintNow();   // what the probes' own appearance painted
    WindowOnDesktop::letPaintComplete();
    window.takeViewPaints();
    const auto paintsBefore = window.getPaints();
    const auto windowPaintsBefore = window.getEditor().paints;
    const auto pixelsBefore = window.getPaintedPixels();

    for (auto _ : state)
    {
        playing.playFrame();
        WindowOnDesktop::letPaintComplete();
        window.takePaintSeconds();
        const auto start = Clock::now();
        window.frame (t);
        const auto update = secondsSince (start);
        window.paintNow();
        WindowOnDesktop::letPaintComplete();   // the frame's picture, if the peer deferred it
        const auto seconds = update + window.takePaintSeconds();
        state.SetIterationTime (seconds);
        times.push_back (seconds);
        t += frameSeconds;
    }

    const auto perFrame = [&state] (auto count) { return (double) count / (double) state.iterations(); };
    state.counters["paints_per_frame"] = perFrame (window.getPaints() - paintsBefore);
    state.counters["window_paints_per_frame"] = perFrame (window.getEditor().paints - windowPaintsBefore);
    state.counters["painted_kpixels_per_frame"] = perFrame (window.getPaintedPixels() - pixelsBefore) / 1000.0;

    for (const auto& [view, count] : window.takeViewPaints())
        state.counters["paints_" + view] = (double) count / (double) state.iterations();

    reportTimes (state, times);
}

void fullRepaint (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    settle (playing, window, 1.0);
    std::vector<double> times;

    for (auto _ : state)
    {
        WindowOnDesktop::letPaintComplete();
        window.takePaintSeconds();
        window.getEditor().repaint();
        window.paintNow();
        WindowOnDesktop::letPaintComplete();   // the picture, if the peer deferred it
        const auto seconds = window.takePaintSeconds();
        state.SetIterationTime (seconds);
        times.push_back (seconds);
    }

    reportTimes (state, times);
}

/** The whole window painted into an image, without a display: the painting alone. */
void fullRepaintOffscreen (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    settle (playing, window, 1.0);
    auto& editor = window.getEditor();
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    std::vector<double> times;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        const auto start = Clock::now();
        editor.paintEntireComponent (g, false);
        const auto seconds = secondsSince (start);
        state.SetIterationTime (seconds);
        times.push_back (seconds);
    }

    reportTimes (state, times);
}

double threadSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/** Runs the message loop for two seconds, calling the frame at 60 Hz in real time; returns the
    message thread's processor time over the wall time, in percent. */
template <typename Frame>
double busyPercentOverTwoSeconds (benchmark::State& state, Frame&& frame)
{
    const auto cpuBefore = threadSeconds();
    const auto start = Clock::now();

    for (int i = 0; i < 120; ++i)
    {
        frame();
        const auto due = start + std::chrono::microseconds ((int64_t) ((i + 1) * frameSeconds * 1.0e6));
        pump (juce::jmax (0, (int) std::chrono::duration_cast<std::chrono::milliseconds> (due - Clock::now()).count()));
    }

    const auto wall = secondsSince (start);
    state.SetIterationTime (wall);
    return 100.0 * (threadSeconds() - cpuBefore) / wall;
}

/** Two seconds of display frames at 60 Hz in real time with no new audio and the mouse away, once
    the meters have fallen (they fall for a few seconds after the audio stops): the message
    thread's processor time over the wall time, and what was painted or laid out. Argument 0: the
    same message loop with no window, for comparison. */
void idle (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);

    if (state.range (0) == 0)
    {
        for (auto _ : state)
            state.counters["cpu_percent"] = busyPercentOverTwoSeconds (state, [] {});

        return;
    }

    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    auto t = settle (playing, window, 1.0);

    // The analysis has stopped: the meters fall, then every animation comes to rest.
    for (int i = 0; i < 600; ++i, t += frameSeconds)
    {
        window.frame (t);
        window.paintNow();
        WindowOnDesktop::letPaintComplete();
    }

    window.probeViews();
    window.paintNow();   // what the probes' own appearance painted
    WindowOnDesktop::letPaintComplete();
    window.takeViewPaints();

    for (auto _ : state)
    {
        const auto paints = window.getPaints(), relayouts = window.getEditor().relayouts;
        state.counters["cpu_percent"] = busyPercentOverTwoSeconds (state, [&]
        {
            window.frame (t);
            window.paintNow();
            t += frameSeconds;
        });
        state.counters["paints"] = window.getPaints() - paints;
        state.counters["relayouts"] = window.getEditor().relayouts - relayouts;

        for (const auto& [view, count] : window.takeViewPaints())
            state.counters["paints_" + view] = count;
    }
}

/** Argument 0: two seconds of the processor playing on the message thread with no window, for
    comparison; true when that was the case. */
bool measuredWithoutWindow (benchmark::State& state, PlayingProcessor& playing)
{
    if (state.range (0) != 0)
        return false;

    for (auto _ : state)
        state.counters["cpu_percent"] = busyPercentOverTwoSeconds (state, [&] { playing.playFrame(); });

    return true;
}

/** Two seconds of a stopped transport: the host keeps feeding silent blocks, each followed by
    the analysis (new snapshots keep coming), once the meters have fallen: the message thread's
    processor time over the wall time (the analysis on this thread included) and what was
    painted. Argument 0: the same with no window. */
void silentInput (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.stop();

    if (measuredWithoutWindow (state, playing))
        return;

    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    auto t = 1.0;

    // The meters fall, the curves and the readings settle on silence.
    for (int i = 0; i < 900; ++i, t += frameSeconds)
    {
        playing.playFrame();
        window.frame (t);
        window.paintNow();
        WindowOnDesktop::letPaintComplete();
    }

    window.probeViews();
    window.paintNow();
    WindowOnDesktop::letPaintComplete();
    window.takeViewPaints();

    for (auto _ : state)
    {
        const auto paints = window.getPaints();
        state.counters["cpu_percent"] = busyPercentOverTwoSeconds (state, [&]
        {
            playing.playFrame();
            window.frame (t);
            window.paintNow();
            t += frameSeconds;
        });
        state.counters["paints"] = window.getPaints() - paints;

        for (const auto& [view, count] : window.takeViewPaints())
            state.counters["paints_" + view] = count;
    }
}

/** Two seconds of the song playing while the host has hidden the window it keeps (its X window
    unmapped, the plug-in's components untouched), the window on the display's own frame clock:
    the message thread's processor time over the wall time (the analysis on this thread
    included) and what was painted. Argument 0: the same with no window ever opened. */
void hiddenWindow (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);

    if (measuredWithoutWindow (state, playing))
        return;

    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    settle (playing, window, 1.0);
    window.hide();
    tn::setManualFrames (false);
    pump (200);   // a paint already on its way may still land

    for (auto _ : state)
    {
        const auto paints = window.getPaints();
        state.counters["cpu_percent"] = busyPercentOverTwoSeconds (state, [&] { playing.playFrame(); });
        state.counters["paints"] = window.getPaints() - paints;
    }

    tn::setManualFrames (true);
}

int64_t residentBytes()
{
    malloc_trim (0);
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 1 ? fields[1].getLargeIntValue() * (int64_t) sysconf (_SC_PAGESIZE) : 0;
}

/** Resident memory added by opening the window (with its first second of frames), each
    iteration a fresh window on the same processor; the first opening also fills the process's
    caches (fonts, glyphs, look-and-feel images), so it is reported apart. */
void openMemory (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.setWindowScale (scaleOf (state));
    double firstMb = -1.0, mostMb = 0.0;

    for (auto _ : state)
    {
        const auto before = residentBytes();
        auto window = std::make_unique<WindowOnDesktop> (playing.processor);
        settle (playing, *window, 1.0, 60);
        const auto addedMb = (double) (residentBytes() - before) / (1024.0 * 1024.0);
        (firstMb < 0.0 ? firstMb : mostMb) = firstMb < 0.0 ? addedMb : juce::jmax (mostMb, addedMb);
        window.reset();
        pump (5);
    }

    state.counters["first_open_MB"] = firstMb;
    state.counters["later_open_MB"] = mostMb;
}

/** A full paint of each visible view of the window on its own (median of its paints), for the
    breakdown of a full repaint. */
/** Each view's paint on its own, at the window's scale (argument 0) and a display scale (argument
    1, tenths): into an image of the view's physical size, through the display's transform, as
    the peer paints it. */
void viewBreakdown (benchmark::State& state)
{
    PlayingProcessor playing (tn::bench::ReferenceSource::sidechain);
    playing.setWindowScale (scaleOf (state));
    WindowOnDesktop window (playing.processor);
    settle (playing, window, 1.0);
    const auto display = (float) state.range (1) / 10.0f;

    const auto medianMs = [display] (juce::Component& c, auto&& paint)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) c.getWidth() * display),
                           (int) std::ceil ((float) c.getHeight() * display), true, juce::SoftwareImageType());
        std::vector<double> times;

        for (int i = 0; i < 15; ++i)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (display));
            const auto start = Clock::now();
            paint (g);
            times.push_back (secondsSince (start));
        }

        std::sort (times.begin(), times.end());
        return 1.0e3 * times[times.size() / 2];
    };

    for (auto _ : state)
    {
        // The window's own paint (background, grain, top bar, titles), without its children.
        auto& editor = window.getEditor();
        state.counters["window_itself_ms"] = medianMs (editor, [&] (juce::Graphics& g) { editor.paint (g); });

        for (auto* child : editor.getChildren())
        {
            if (! child->isVisible() || child->getWidth() < 60 || child->getHeight() < 40)
                continue;

            state.counters[(tn::test::typeName (*child) + "_ms").toStdString()]
                = medianMs (*child, [child] (juce::Graphics& g) { child->paintEntireComponent (g, false); });
        }
    }
}

/** The audio callback on an audio thread of its own, timed block by block, while the message
    thread runs the window's frames at 60 Hz (argument 1) or no window exists (0). The analysis
    thread runs as in a host. */
void processBlockWithWindow (benchmark::State& state)
{
    tn::TonmirraProcessor processor;
    processor.prepareToPlay (playbackRate, 512);
    std::unique_ptr<WindowOnDesktop> window;

    if (state.range (0) != 0)
        window = std::make_unique<WindowOnDesktop> (processor);

    for (auto _ : state)
    {
        std::atomic<bool> done { false };
        std::vector<double> times;
        times.reserve (2000);

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (4, 512);
            juce::MidiBuffer midi;

            for (int block = 0; block < 1000; ++block)
            {
                for (int ch = 0; ch < 4; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, 0.3f * std::sin (0.01f * (float) ((block * 512 + i) * (ch + 1))));

                const auto start = Clock::now();
                processor.processBlock (buffer, midi);
                times.push_back (secondsSince (start));
                std::this_thread::sleep_for (std::chrono::microseconds (2000));
            }

            done = true;
        });

        double t = 1.0;

        while (! done)
        {
            if (window != nullptr)
            {
                window->frame (t);
                window->paintNow();
            }

            t += frameSeconds;
            pump (16);
        }

        audio.join();
        state.SetIterationTime (std::accumulate (times.begin(), times.end(), 0.0));
        std::sort (times.begin(), times.end());
        state.counters["median_us"] = 1.0e6 * times[times.size() / 2];
        state.counters["p99_us"] = 1.0e6 * times[times.size() * 99 / 100];
    }

    window.reset();
    processor.releaseResources();
}

} // namespace

BENCHMARK (editorOpen)->Arg (10)->Arg (22)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (updateFrameAlone)->Arg (10)->Arg (22)->UseManualTime()->Iterations (300)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeFrame)->Args ({ 10, 0, 10 })->Args ({ 10, 1, 10 })->Args ({ 22, 0, 10 })->Args ({ 22, 1, 10 })
    ->Args ({ 10, 0, 15 })->Args ({ 10, 1, 15 })->UseManualTime()->Iterations (120)->Unit (benchmark::kMillisecond);
BENCHMARK (fullRepaint)->Arg (10)->Arg (22)->UseManualTime()->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK (fullRepaintOffscreen)->Arg (10)->Arg (22)->UseManualTime()->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK (idle)->Arg (0)->Arg (10)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (silentInput)->Arg (0)->Arg (10)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (hiddenWindow)->Arg (0)->Arg (10)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (openMemory)->Arg (10)->Arg (22)->Iterations (4)->Unit (benchmark::kMillisecond);
BENCHMARK (viewBreakdown)->Args ({ 10, 10 })->Args ({ 22, 10 })->Args ({ 10, 15 })->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (processBlockWithWindow)->Arg (0)->Arg (1)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);

#include "tests/support/BareXServer.h"   // last: the system's headers define plain names
#include "tests/support/HostWindowMapping.h"

namespace
{

/** Frames run on the benchmarks' clock; windows open on a bare X server. */
const bool windowSetUp = []
{
    tn::setManualFrames (true);
    tn::test::prepareBareXServer();
    return true;
}();

} // namespace
