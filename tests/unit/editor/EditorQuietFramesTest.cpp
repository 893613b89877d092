// Frames that have nothing to show paint nothing: a window the host has hidden (its window kept,
// not deleted) runs no frames and gets no paints until it shows again, and silent blocks of a
// stopped transport repaint nothing once the meters have fallen.

#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include "support/HostWindowMapping.h"   // last: the system's headers define plain names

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

TEST (EditorQuietFrames, HiddenWindowRunsNoFramesAndGetsNoPaints)
{
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    HostWindow host;
    auto& editor = h.open (host.getPeer()->getNativeHandle());
    PaintProbe probe (editor);
    setManualFrames (false);   // the display's own refresh runs the frames

    // The song plays on: every frame has something new to show.
    const auto playFor = [&h] (int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20)
        {
            h.play (0.02, 0.25f, 0.2f);
            pumpMessages (20);
        }
    };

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
