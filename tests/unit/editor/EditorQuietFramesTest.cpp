// Frames that have nothing to show paint nothing: a window the host has hidden (its window kept,
// not deleted) runs no frames and gets no paints until it shows again, stops listening to the
// display's blanks and asks the X server nothing on them; silent blocks of a stopped transport
// repaint nothing once the meters have fallen. Frames on the display's own blanks come at most 60
// times a second, fewer when painting is dear.

#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include "support/HostWindowMapping.h"   // last: the system's headers define plain names
#include "support/XRequestCounter.h"

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

/** A host's window, on the desktop, that the plug-in's window is embedded in. */
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setSize (1220, 540);
        addToDesktop (0);
        setVisible (true);
    }
};

/** A transparent component over the whole window whose paint takes that long: every paint of
    the window is that dear. */
struct DearPaint : juce::Component
{
    explicit DearPaint (int ms) : milliseconds (ms) { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { juce::Thread::sleep (milliseconds); }
    int milliseconds;
};

/** The song playing on for that long while the message loop runs: every frame has something new
    to show. */
void playFor (EditorHarness& h, int milliseconds)
{
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
         juce::Time::getMillisecondCounter() < end;)
    {
        h.play (0.02, 0.25f, 0.2f);
        pumpMessages (20);
    }
}

TEST (EditorQuietFrames, HiddenWindowRunsNoFramesAndGetsNoPaints)
{
    HostWindow host;   // goes after the window in it, as a host's window does
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    auto& editor = h.open (host.getPeer()->getNativeHandle());
    PaintProbe probe (editor);
    setManualFrames (false);   // the display's own refresh runs the frames

    const auto playFor = [&h] (int milliseconds) { ::playFor (h, milliseconds); };

    playFor (600);
    ASSERT_GT (Access::framesRun (editor), 0);
    ASSERT_GT (probe.paints, 0);

    setHostWindowMapped (host, false);

    // A paint already on its way may still land (later on a loaded machine); then none comes.
    const auto paintsSettle = [&]
    {
        const auto before = probe.paints;
        playFor (300);
        return probe.paints == before;
    };

    for (int tries = 0; tries < 10 && ! paintsSettle(); ++tries) {}

    const auto frames = Access::framesRun (editor), paints = probe.paints;
    playFor (800);
    EXPECT_EQ (Access::framesRun (editor), frames);
    EXPECT_EQ (probe.paints, paints);

    setHostWindowMapped (host, true);
    playFor (600);
    EXPECT_GT (Access::framesRun (editor), frames);
    EXPECT_GT (probe.paints, paints);

    setManualFrames (true);
}

TEST (EditorQuietFrames, HiddenWindowLeavesTheBlanksAndAsksTheServerNothing)
{
    // Without the tooltip window, whose own timer asks the server where the pointer is (and, with
    // the pointer over the window, the window tree and whether it is minimised) several times a
    // second, shown or hidden.
    HostWindow host;   // goes after the window in it, as a host's window does
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    vl::showTipsSetting() = false;
    auto& editor = h.open (host.getPeer()->getNativeHandle());
    auto& clock = Access::frameClock (editor);
    PaintProbe probe (editor);

    // The framework's own connection; and what any client asks about the window (the window asks
    // the display whether it is mapped on a connection of its own).
    const auto window = (XID) (juce::pointer_sized_uint) editor.getPeer()->getNativeHandle();
    XRequestCounter framework (window);
    XRequestCounter everyone (XRecordAllClients, window);
    ASSERT_TRUE (framework.isRecording() && everyone.isRecording());
    setManualFrames (false);
    ASSERT_TRUE (pumpUntil ([&editor] { return isWindowViewable (editor); }));
    playFor (h, 600);
    ASSERT_TRUE (clock.isListening());

    // Shown: whether the window is mapped is asked a few times a second, not on every blank (the
    // peer's blanks come 100 times a second where the display reports no rate), and not on the
    // framework's connection, where even asking whether the window is minimised is a round trip.
    // (Other programs on the display, other tests among them, can make the framework ask things
    // about its windows: a few round trips a second, where one a blank would be a hundred.)
    framework.restart();
    everyone.restart();
    auto frames = Access::framesRun (editor);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    playFor (h, 1000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    EXPECT_GT (Access::framesRun (editor), frames);
    EXPECT_GE (everyone.countAbout (X_GetWindowAttributes), 1);
    EXPECT_LE (everyone.countAbout (X_GetWindowAttributes), seconds / FrameClock::screenCheckInterval + 2.0);
    EXPECT_LE (framework.count (X_GetProperty), 2) << framework.describe();
    EXPECT_EQ (framework.count (X_GetWindowAttributes), 0) << framework.describe();
    EXPECT_LE (framework.roundTrips(), 50) << framework.describe();

    // Hidden: within a few checks the clock leaves the blanks; then no frames run, the window asks
    // the server nothing, and the framework's connection has no round trip a blank.
    setHostWindowMapped (host, false);
    EXPECT_TRUE (pumpUntil ([&clock] { return ! clock.isListening(); }, 3000));

    // A paint already on its way may still land (later on a loaded machine), and a paint asks
    // the display once whether the window shows again; then none comes.
    const auto paintsSettle = [&]
    {
        const auto before = probe.paints;
        playFor (h, 300);
        return probe.paints == before;
    };

    for (int tries = 0; tries < 10 && ! paintsSettle(); ++tries) {}

    framework.restart();
    everyone.restart();
    frames = Access::framesRun (editor);
    playFor (h, 1000);
    EXPECT_EQ (Access::framesRun (editor), frames);
    EXPECT_FALSE (clock.isListening());
    EXPECT_EQ (everyone.countAbout (X_GetWindowAttributes), 0);
    EXPECT_EQ (framework.count (X_GetProperty), 0) << framework.describe();
    EXPECT_LE (framework.roundTrips(), 50) << framework.describe();

    // Shown again: the display exposes the window, whose paint brings the clock back.
    setHostWindowMapped (host, true);
    EXPECT_TRUE (pumpUntil ([&clock] { return clock.isListening(); }, 3000));
    frames = Access::framesRun (editor);
    playFor (h, 600);
    EXPECT_GT (Access::framesRun (editor), frames);

    // Closed while hidden: nothing is left listening to the host's window.
    setHostWindowMapped (host, false);
    EXPECT_TRUE (pumpUntil ([&clock] { return ! clock.isListening(); }, 3000));
    h.close();
    pumpMessages (100);
    setHostWindowMapped (host, true);
    pumpMessages (200);
    setManualFrames (true);
}

TEST (EditorQuietFrames, DisplayBlanksGiveAtMostSixtyFramesAndFewerWhenPaintsAreDear)
{
    HostWindow host;   // goes after the window in it, as a host's window does
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    auto& editor = h.open (host.getPeer()->getNativeHandle());
    setManualFrames (false);
    pumpMessages (300);

    // Cheap frames (nothing plays, nothing changes): the peer's 100 blanks a second give 60
    // frames at most.
    auto frames = Access::framesRun (editor);
    pumpMessages (1000);
    const auto cheap = Access::framesRun (editor) - frames;
    EXPECT_GT (cheap, 0);
    EXPECT_LE (cheap, 60 + 2);

    // The song plays, and every paint takes 10 ms: the window's work keeps to its share of the
    // time, 20 frames a second.
    DearPaint dear (10);
    editor.addAndMakeVisible (dear);
    dear.setBounds (editor.getLocalBounds());
    playFor (h, 300);
    frames = Access::framesRun (editor);
    playFor (h, 1000);
    const auto dearFrames = Access::framesRun (editor) - frames;
    EXPECT_GT (dearFrames, 0);
    EXPECT_LE (dearFrames, 20 + 2);

    editor.removeChildComponent (&dear);
    setManualFrames (true);
}

TEST (EditorQuietFrames, SilentInputRepaintsNothingOnceTheMetersHaveFallen)
{
    EditorHarness h;
    auto& editor = *h.editor;
    editor.setStereoVisible (true);
    editor.setDynamicsVisible (true);
    editor.setBandStripVisible (true);

    const auto frame = [&] (float level)
    {
        h.play (1.0 / 60.0, level, 0.8f * level);
        h.frame();
        flushRepaints (editor);
    };

    for (int i = 0; i < 240; ++i)   // four seconds of a song
        frame (0.25f);

    for (int i = 0; i < 900; ++i)   // the transport stops: silent blocks, the meters fall
        frame (0.0f);

    std::vector<std::pair<const char*, RepaintCounter*>> views {
        { "graph", &countRepaints (Access::graph (editor)) }, { "stereo scope", &countRepaints (Access::scope (editor)) },
        { "dynamics", &countRepaints (Access::dynamics (editor)) }, { "band strip", &countRepaints (Access::bandStrip (editor)) },
        { "window", &countRepaints (editor) }
    };

    const auto snapshots = Access::snapshotsCopied (editor);

    for (int i = 0; i < 120; ++i)
        frame (0.0f);

    ASSERT_GT (Access::snapshotsCopied (editor), snapshots);   // the analysis goes on publishing

    for (auto& [name, counter] : views)
        EXPECT_EQ (counter->take(), 0) << name;
}

} // namespace
