// The window's controls used through real clicks on its peer: band solo from the band strip,
// Mono and Side, crossover drags in the graph, the match status, the level scale, the controls
// bar, Hold, Reset, the segment controls, the panel buttons with the last-panel rule and the
// width they give back, and the reference pill.

#include "engine/Parameters.h"
#include "views/graph/GraphLayout.h"

#include "support/EditorHarness.h"
#include "support/ReferenceFiles.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;
using Event = HostObserver::Event;

// Drives real clicks on the editor's peer through one DesktopPointer and renders a frame after
// each click, so the assertions that follow see the editor as the click left it. It holds the
// harness by reference, so the harness must outlive it.
struct Clicking
{
    explicit Clicking (EditorHarness& harness) : h (harness), pointer (*harness.editor) {}

    void click (juce::Component& c, juce::Point<float> at)
    {
        // Waits 500 ms before each click so that two clicks on the same spot in a row are two
        // single clicks and never one double click.
        DesktopPointer::pause (500);   // never a double click
        pointer.click (pointer.of (c, at));
        h.frame();
    }

    // Clicks the component's centre in its own coordinates; for example, a 100 x 24 button is
    // clicked at (50, 12).
    void click (juce::Component& c)   { click (c, c.getLocalBounds().getCentre().toFloat()); }

    EditorHarness& h;
    DesktopPointer pointer;
};

// The band-solo choices are 0 off, 1 Low, 2 Low + Mid and 3 Mid. Each step clicks one band and
// expects the value that click leads to from the previous step's value.
TEST (EditorControls, BandStripClicksInThreeBandModeSoloBands)
{
    struct Step { int band; int choice; };
    const std::vector<Step> steps {
        { 0, 1 },   // Low
        { 1, 2 },   // Low + Mid
        { 0, 3 },   // Mid
        { 1, 0 },   // Mid again: off
        { 0, 1 }, { 1, 2 },
        { 2, 0 },   // the three would all sound: off
    };

    EditorHarness h;
    // Switches the strip to three bands before the first frame, so getBandBounds returns the
    // three-band layout.
    h.editor->setSoloBands (3);
    h.frame();
    auto& strip = Access::bandStrip (*h.editor);
    Clicking clicks (h);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.band);
        // Clears the events before each click so the counts below show that click alone was
        // exactly one begin, change and end.
        h.host.events.clear();
        clicks.click (strip, strip.getBandBounds (step.band).getCentre());
        EXPECT_EQ ((int) h.value (ParamIds::bandSolo), step.choice);
        EXPECT_EQ (h.host.count (Event::begin, ParamIds::bandSolo), 1);
        EXPECT_EQ (h.host.count (Event::change, ParamIds::bandSolo), 1);
        EXPECT_EQ (h.host.count (Event::end, ParamIds::bandSolo), 1);
    }
}

// With the strip's seven bands, a click picks the processor's focus region and starts no parameter
// gesture.
TEST (EditorControls, BandStripClickInSevenBandModeFocusesARegion)
{
    EditorHarness h;
    h.frame();
    auto& strip = Access::bandStrip (*h.editor);
    ASSERT_EQ (strip.getBandCount(), 7);
    Clicking clicks (h);
    clicks.click (strip, strip.getBandBounds (3).getCentre());
    EXPECT_EQ (h.processor->getFocusRegion(), 3);
    EXPECT_EQ (h.host.count (Event::begin), 0);
}

TEST (EditorControls, MonoAndSideAreExclusive)
{
    // Each case gives the starting mono and side values, the button clicked, the expected values
    // afterwards and the number of gestures. Turning one switch on while the other is on also
    // turns the other off, which is two gestures: Mono clicked from side 1 gives mono 1, side 0
    // and two begins.
    struct Case { float mono, side; const char* clicked; float monoAfter, sideAfter; int gestures; };
    const std::vector<Case> cases {
        { 0, 0, "Mono", 1, 0, 1 },
        { 1, 0, "Mono", 0, 0, 1 },
        { 0, 1, "Mono", 1, 0, 2 },
        { 0, 0, "Side", 0, 1, 1 },
        { 1, 0, "Side", 0, 1, 2 },
        { 0, 1, "Side", 0, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.clicked) + " from mono " + juce::String (c.mono) + " side " + juce::String (c.side));
        // Each case uses a new harness, so no values or recorded events carry over from the case
        // before.
        EditorHarness h;
        setPlainParameter (*h.processor, ParamIds::mono, c.mono);
        setPlainParameter (*h.processor, ParamIds::side, c.side);
        // Lets the posted updates from the two values set above run before the frame and the
        // click.
        pumpMessages (5);
        h.frame();
        h.host.events.clear();

        Clicking clicks (h);
        clicks.click (Access::button (*h.editor, c.clicked));
        // Runs any messages posted by the click before the values and gesture counts are read.
        pumpMessages (5);
        EXPECT_EQ (h.value (ParamIds::mono), c.monoAfter);
        EXPECT_EQ (h.value (ParamIds::side), c.sideAfter);
        EXPECT_EQ (h.host.count (Event::begin), c.gestures);
        EXPECT_TRUE (h.host.balanced());
    }
}

TEST (EditorControls, CrossoverDragInTheGraphIsOneGesture)
{
    EditorHarness h;
    setPlainParameter (*h.processor, ParamIds::bandSolo, 1.0f);   // Low: the crossovers show
    h.frame();
    auto& graph = Access::graph (*h.editor);
    const auto l = graph.getLayout();
    // Presses at the plot's vertical middle, at the x of 150 Hz on a 30 Hz to 20 kHz axis. The
    // drag then goes 40 pixels right in two moves.
    const auto y = (l.plotTop + l.plotBottom) / 2.0f;
    const auto x = xForFrequency (150.0f, 30.0f, 20000.0f, l);
    h.host.events.clear();

    Clicking clicks (h);
    auto& p = clicks.pointer;
    DesktopPointer::pause (500);
    p.press (p.of (graph, { x, y }));
    p.dragTo (p.of (graph, { x + 20.0f, y }));
    p.dragTo (p.of (graph, { x + 40.0f, y }));
    p.release (p.of (graph, { x + 40.0f, y }));
    h.frame();

    // The whole press, drag and release must be one xoverLow gesture with at least one change per
    // move, must leave xoverHigh untouched, and must end above 160 Hz.
    EXPECT_EQ (h.host.count (Event::begin, ParamIds::xoverLow), 1);
    EXPECT_GE (h.host.count (Event::change, ParamIds::xoverLow), 2);
    EXPECT_EQ (h.host.count (Event::end, ParamIds::xoverLow), 1);
    EXPECT_EQ (h.host.count (Event::begin, ParamIds::xoverHigh), 0);
    EXPECT_GT (h.value (ParamIds::xoverLow), 160.0f);

    // The DragValues over the band strip only in 3-band mode.
    EXPECT_TRUE (Access::xoverValue (*h.editor, 0).isVisible());
    h.editor->setSoloBands (7);
    EXPECT_FALSE (Access::xoverValue (*h.editor, 0).isVisible());
}

// One click test case: control finds the component to click, before must hold on a new harness,
// and after must hold once the click is done.
struct FlipCase
{
    const char* name;
    std::function<juce::Component& (TonmirraEditor&)> control;
    std::function<bool (EditorHarness&)> before, after;
};

TEST (EditorControls, ClicksOnSwitchesAndSegments)
{
    const std::vector<FlipCase> cases {
        { "match status", [] (TonmirraEditor& e) -> juce::Component& { return Access::matchStatus (e); },
          [] (EditorHarness& h) { return h.value (ParamIds::match) < 0.5f; },
          [] (EditorHarness& h) { return h.value (ParamIds::match) > 0.5f && Access::matchStatus (*h.editor).isActive(); } },
        { "hold", [] (TonmirraEditor& e) -> juce::Component& { return Access::button (e, "Hold"); },
          [] (EditorHarness& h) { return h.value (ParamIds::hold) < 0.5f; },
          [] (EditorHarness& h) { return h.value (ParamIds::hold) > 0.5f; } },
        { "reset", [] (TonmirraEditor& e) -> juce::Component& { return Access::button (e, "Reset"); },
          [] (EditorHarness& h) { return ! h.processor->engine.resetRequested.load(); },
          [] (EditorHarness& h) { return h.processor->engine.resetRequested.load(); } },
        { "controls bar", [] (TonmirraEditor& e) -> juce::Component& { return Access::button (e, "Controls"); },
          [] (EditorHarness& h) { return ! h.editor->isSidebarShown(); },
          [] (EditorHarness& h)
          {
              return h.editor->isSidebarShown() && (bool) h.processor->uiState.getProperty ("sidebar")
                     && Access::button (*h.editor, "Controls").getButtonText() == "Hide Controls"
                     && Access::smoothingSegments (*h.editor).isVisible();
          } },
        { "mix/ref", [] (TonmirraEditor& e) -> juce::Component& { return Access::listenSegments (e).getButton (1); },
          [] (EditorHarness& h) { return h.value (ParamIds::listen) < 0.5f; },
          [] (EditorHarness& h) { return h.value (ParamIds::listen) > 0.5f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorHarness h;
        h.play (0.5, 0.25f, 0.25f);   // a live reference: Mix/Ref is usable
        h.frame();
        ASSERT_TRUE (c.before (h));
        h.host.events.clear();
        Clicking clicks (h);
        clicks.click (c.control (*h.editor));
        EXPECT_TRUE (c.after (h));
        // At most one gesture: the reset and controls-bar clicks change no parameter, so they give
        // no begin at all.
        EXPECT_LE (h.host.count (Event::begin), 1);
        EXPECT_TRUE (h.host.balanced());
    }
}

TEST (EditorControls, ControlsBarSegmentsSpeedAndLevelScale)
{
    EditorHarness h;
    h.editor->setSidebarVisible (true);
    h.frame();
    Clicking clicks (h);

    // Segment buttons set their choice by index: button 1 sets smoothing to 1 and button 4 sets
    // tilt to 4.
    clicks.click (Access::smoothingSegments (*h.editor).getButton (1));
    EXPECT_EQ ((int) h.value (ParamIds::smoothing), 1);
    clicks.click (Access::tiltSegments (*h.editor).getButton (4));
    EXPECT_EQ ((int) h.value (ParamIds::tilt), 4);

    clicks.click (Access::button (*h.editor, "Relative dB"));
    EXPECT_LT (h.value (ParamIds::relative), 0.5f);
    // The level-scale button is looked up by its new caption, so finding "Absolute dB" shows the
    // click relabelled it.
    EXPECT_EQ (Access::button (*h.editor, "Absolute dB").getButtonText(), "Absolute dB");

    // Choosing combo item id 4 should give speed choice 3, one below the id. The change arrives
    // through a message, hence the pump before the read.
    Access::speedBox (*h.editor).setSelectedId (4);
    pumpMessages (10);
    EXPECT_EQ ((int) h.value (ParamIds::speed), 3);
    EXPECT_TRUE (h.host.balanced());
}

// With the scope and dynamics panels hidden, clicking Spectrum, the only panel left, leaves it
// shown, toggled on and stored as showGraph in uiState.
TEST (EditorControls, TheLastPanelSpringsBack)
{
    EditorHarness h;
    h.frame();
    Clicking clicks (h);
    clicks.click (Access::button (*h.editor, "Stereo Scope"));
    clicks.click (Access::button (*h.editor, "Dynamics"));
    ASSERT_FALSE (Access::scope (*h.editor).isVisible());
    ASSERT_FALSE (Access::dynamics (*h.editor).isVisible());

    clicks.click (Access::button (*h.editor, "Spectrum"));
    EXPECT_TRUE (Access::button (*h.editor, "Spectrum").getToggleState());
    EXPECT_TRUE (Access::graph (*h.editor).isVisible());
    EXPECT_TRUE ((bool) h.processor->uiState.getProperty ("showGraph"));
}

TEST (EditorControls, HidingTheScopeAtScaleOneAndAHalfNarrowsTheWindow)
{
    EditorHarness h;
    // 1830 x 810 is 1220 x 540 times 1.5, which the editor takes as UI scale 1.5.
    h.editor->setSize (1830, 810);
    h.frame();
    ASSERT_FLOAT_EQ (h.editor->getUiScale(), 1.5f);

    Clicking clicks (h);
    clicks.click (Access::button (*h.editor, "Stereo Scope"));
    // Hiding the scope gives back 360 pixels of width (240 at scale 1) and keeps the height;
    // showing it again adds them back.
    EXPECT_EQ (h.editor->getWidth(), 1830 - 360);
    EXPECT_EQ (h.editor->getHeight(), 810);
    clicks.click (Access::button (*h.editor, "Stereo Scope"));
    EXPECT_EQ (h.editor->getWidth(), 1830);
}

TEST (EditorControls, ThePillOpensTheChooserTogglesTheStripAndClears)
{
    EditorHarness h;
    h.frame();
    auto& pill = Access::refPill (*h.editor);
    Clicking clicks (h);

    // With no reference loaded, a click on the pill opens a file chooser and leaves the refStrip
    // property unset.
    clicks.click (pill);
    EXPECT_EQ (h.choosersMade, 1);
    EXPECT_FALSE (h.processor->uiState.hasProperty ("refStrip"));
    ASSERT_NE (Access::fileChooser (*h.editor), nullptr);

    // Cancelled: nothing loads.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (20);
    EXPECT_FALSE (h.processor->isLoading());

    const auto folder = makeTempFolder ("pill");
    const auto file = folder.getChildFile ("Song.wav");
    // Two seconds of a two-channel 440 Hz sine: 96000 frames at 48 kHz. The reference is loaded
    // directly rather than through the chooser.
    writeAudioFile (file, makeSine (2, 96000, 48000.0, 440.0, 0.3f), 48000.0);
    h.processor->loadReference (file);
    ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
    h.frame();
    ASSERT_TRUE (h.editor->isRefStripShown());
    // The reference strip adds 124 pixels to the window's 540-pixel height.
    EXPECT_EQ (h.editor->getHeight(), 540 + 124);

    // The pill's body hides the strip, a second click shows it again.
    clicks.click (pill, { 10.0f, (float) pill.getHeight() / 2.0f });
    EXPECT_FALSE (h.editor->isRefStripShown());
    EXPECT_EQ (h.editor->getHeight(), 540);
    clicks.click (pill, { 10.0f, (float) pill.getHeight() / 2.0f });
    EXPECT_TRUE (h.editor->isRefStripShown());
    EXPECT_EQ (h.editor->getHeight(), 540 + 124);

    // The cross clears the reference; the window gives back the strip's height.
    clicks.click (pill, pill.getClearBounds().getCentre());
    EXPECT_FALSE (h.processor->hasReference());
    EXPECT_FALSE (h.editor->isRefStripShown());
    EXPECT_EQ (h.editor->getHeight(), 540);
}

} // namespace
