// The window's size rules and its layout keys: restoring saved trees, the reference strip's
// height added once and given back, a restored size that does not depend on when the reference
// file finishes loading, the views' zoom and legends kept, and host-thread saves while the window
// writes layout keys.

#include "engine/Parameters.h"
#include "engine/state/LayoutTree.h"
#include "shared/Settings.h"

#include "support/EditorHarness.h"
#include "support/GraphTestAccess.h"
#include "support/ReferenceFiles.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <atomic>
#include <thread>
#include <tuple>
#include <utility>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

juce::File writeSong (const juce::String& name)
{
    const auto file = makeTempFolder ("songs").getChildFile (name);
    writeAudioFile (file, makeSine (2, 96000, 48000.0, 330.0, 0.3f), 48000.0);
    return file;
}

struct RestoreCase
{
    const char* name;
    juce::NamedValueSet keys;
    int width, height;
    std::function<bool (TonmirraEditor&)> check;
};

TEST (EditorSizeState, RestoresSavedTrees)
{
    const auto keys = [] (std::initializer_list<juce::NamedValueSet::NamedValue> list) { return juce::NamedValueSet (list); };

    const std::vector<RestoreCase> cases {
        { "user size", keys ({ { "layout", 4 }, { "width", 1230 }, { "height", 700 } }), 1230, 700, {} },
        { "panel size", keys ({ { "layout", 3 }, { "width", 1250 }, { "height", 700 } }), 1220, 540, {} },
        { "below the minimum", keys ({ { "layout", 4 }, { "width", 900 }, { "height", 300 } }), 1060, 360, {} },
        { "no keys", keys ({}), 1220, 540, {} },
        { "seven bands", keys ({ { "soloBands", 5 } }), 1220, 540,
          [] (TonmirraEditor& e) { return Access::bandStrip (e).getBandCount() == 7; } },
        { "three bands", keys ({ { "soloBands", 3 } }), 1220, 540,
          [] (TonmirraEditor& e) { return Access::bandStrip (e).getBandCount() == 3; } },
        { "all panels off", keys ({ { "showGraph", false }, { "showStereo", false }, { "showDynamics", false } }), 816, 540,
          [] (TonmirraEditor& e) { return e.isGraphShown() && Access::graph (e).isVisible(); } },
        { "controls bar", keys ({ { "sidebar", true } }), 1220, 540,
          [] (TonmirraEditor& e) { return e.isSidebarShown() && ! Access::controlsBarBounds (e).isEmpty(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        h.processor->uiState = juce::ValueTree ("UI");

        for (const auto& key : c.keys)
            h.processor->uiState.setProperty (key.name, key.value, nullptr);

        auto& e = h.open();
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        EXPECT_EQ ((int) h.processor->uiState.getProperty ("layout"), 4);

        if (c.check)
        {
            EXPECT_TRUE (c.check (e));
        }
    }
}

/** The user area of the display the tests' windows open on (xvfb has one). */
juce::Rectangle<int> displayArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

/** The room a window opening at that scale has there: the area less a host's frame. */
juce::Point<int> roomOnDisplay (double scale)
{
    return getRoomOnDisplay ({ displayArea().getWidth(), displayArea().getHeight() }, scale);
}

TEST (EditorSizeState, RestoredSizesStayWithinTheLimitsAndTheDisplay)
{
    const auto room = roomOnDisplay (1.0);
    const auto maxWidth = juce::jmin (3600, room.x);
    const auto maxHeight = juce::jmin (1800, room.y);
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    const struct
    {
        juce::var width, height;
        int expectedWidth, expectedHeight;
    } cases[] {
        { 1230, 700, 1230, 700 },
        { 6000, 3000, maxWidth, maxHeight },
        { 1.0e9, 700, maxWidth, 700 },
        { 2147483647, 2147483647, maxWidth, maxHeight },
        { 1.0e300, -1.0e300, maxWidth, 360 },
        { -5, -5, 1060, 360 },
        { nan, nan, 1220, 540 },               // the defaults: the panels' width and 540
        { "abc", "1500", 1060, maxHeight },    // text reads as its number, 0 when it is none
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width.toString() + " x " + c.height.toString());
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        h.processor->uiState.setProperty ("layout", 4, nullptr);
        h.processor->uiState.setProperty ("width", c.width, nullptr);
        h.processor->uiState.setProperty ("height", c.height, nullptr);

        auto& e = h.open();
        EXPECT_EQ (e.getWidth(), c.expectedWidth);
        EXPECT_EQ (e.getHeight(), c.expectedHeight);
    }

    // Without the graph the window keeps its panels' aspect inside the display's room.
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    h.processor->uiState.setProperty ("showGraph", false, nullptr);
    h.processor->uiState.setProperty ("layout", 4, nullptr);
    h.processor->uiState.setProperty ("width", 6000, nullptr);
    h.processor->uiState.setProperty ("height", 3000, nullptr);
    auto& e = h.open();
    const auto* constrainer = e.getConstrainer();
    EXPECT_LE (e.getWidth(), room.x);
    EXPECT_LE (e.getHeight(), room.y);
    EXPECT_GE (e.getWidth(), constrainer->getMinimumWidth());
    EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), constrainer->getFixedAspectRatio(), 2.0 / e.getHeight());
}

TEST (EditorSizeState, AHostScaleThatTakesTheWindowOffTheDisplayShrinksIt)
{
    // As a host's wrapper holds it: inside the wrapper's own window, here not yet on screen, so
    // the display is the main one. The window opens at the room the display has for it at scale 1
    // (the area less a host's frame); at 1.2 it has 1/1.2 of that in its own pixels, at once, as
    // the wrapper gives the scale before it asks for the size. Once the host has put the window on
    // the display it is fitted there again, after the wrapper has given it its size anew (before
    // that, the framework runs the plug-in's messages on a thread of its own, not the host's).
    const auto area = displayArea();
    const auto atOne = roomOnDisplay (1.0), atScale = roomOnDisplay (1.2f);
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    h.processor->uiState.setProperty ("layout", 4, nullptr);
    h.processor->uiState.setProperty ("width", area.getWidth(), nullptr);
    h.processor->uiState.setProperty ("height", area.getHeight(), nullptr);
    TonmirraEditor e (*h.processor);
    ASSERT_EQ (e.getBounds().getBottomRight(), atOne);

    e.setScaleFactor (1.2f);
    const juce::Point<int> fitted { juce::jmax (1060, atScale.x), atScale.y };
    EXPECT_EQ (e.getBounds().getBottomRight(), fitted);
    pumpMessages (5);
    EXPECT_EQ (e.getBounds().getBottomRight(), fitted);
    EXPECT_EQ ((int) h.processor->uiState.getProperty ("width"), e.getWidth());

    // On the display, to within one of the window's own pixels (the display's are whole): as
    // high as the room at scale 1 allows, as wide as the room or the window's minimum width.
    const FocusTurn onDesktop { false };
    e.addToDesktop (0);
    pumpMessages (5);
    EXPECT_NEAR (e.getWidth(), fitted.x, 1.0);
    EXPECT_NEAR (e.getHeight(), fitted.y, 1.0);
    ASSERT_NE (e.getPeer(), nullptr);
    EXPECT_NEAR (e.getPeer()->getBounds().getWidth(), fitted.x * 1.2, 1.5);
    EXPECT_LE (e.getPeer()->getBounds().getHeight(), atOne.y);

    // Back at 1 the window is inside the room already and keeps its size, and its desktop window
    // takes that size in the display's pixels at once: one still at the old scale's would be read
    // back into the window by the next configure event the display sends.
    const auto size = e.getBounds().getBottomRight();
    const auto desktopWindowSize = [&e] { return e.getPeer()->getBounds().getBottomRight() - e.getPeer()->getBounds().getPosition(); };
    e.setScaleFactor (1.0f);
    EXPECT_EQ (desktopWindowSize(), size);
    pumpMessages (5);
    EXPECT_EQ (e.getBounds().getBottomRight(), size);
    EXPECT_EQ (desktopWindowSize(), size);
    e.removeFromDesktop();
}

TEST (EditorSizeState, ZoomAndLegendsAreKeptAndRestoredExactly)
{
    EditorHarness h;
    auto& graph = Access::graph (*h.editor);
    graph.setZoom (100.0f, 5000.0f, 12.0f, -48.0f);
    graph.onZoomChanged (100.0f, 5000.0f, 12.0f, -48.0f);   // as the graph reports a zoom gesture
    graph.setLinesShown (true, false);
    graph.onLinesChanged (true, false);
    Access::scope (*h.editor).setDotsShown (false, true);
    Access::scope (*h.editor).onDotsChanged (false, true);

    const auto state = saveState (*h.processor);
    h.close();

    EditorHarness other (juce::AudioProcessor::wrapperType_VST3, false);
    restoreState (*other.processor, state);
    pumpMessages (20);
    auto& e = other.open();
    const auto& ui = other.processor->uiState;
    EXPECT_EQ ((double) ui.getProperty ("zxlo"), 100.0);
    EXPECT_EQ ((double) ui.getProperty ("zxhi"), 5000.0);
    EXPECT_EQ ((double) ui.getProperty ("zytop"), 12.0);
    EXPECT_EQ ((double) ui.getProperty ("zybot"), -48.0);
    EXPECT_TRUE (Access::graph (e).isMixLineShown());
    EXPECT_FALSE (Access::graph (e).isRefLineShown());
    EXPECT_FALSE (Access::scope (e).areMixDotsShown());
    EXPECT_TRUE (Access::scope (e).areRefDotsShown());
}

TEST (EditorSizeState, ARestoredRangeKeepsTheRestoredZoom)
{
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    auto& ui = h.processor->uiState;
    ui.setProperty ("fmin", 50.0, nullptr);
    ui.setProperty ("fmax", 16000.0, nullptr);
    ui.setProperty ("zxlo", 100.0, nullptr);
    ui.setProperty ("zxhi", 5000.0, nullptr);
    ui.setProperty ("zytop", 12.0, nullptr);
    ui.setProperty ("zybot", -48.0, nullptr);
    h.open();

    EXPECT_EQ (Access::graph (*h.editor).getFullRange(), std::make_pair (50.0f, 16000.0f));
    EXPECT_EQ ((double) ui.getProperty ("zxlo"), 100.0);
    EXPECT_EQ ((double) ui.getProperty ("zxhi"), 5000.0);
    EXPECT_EQ ((double) ui.getProperty ("zytop"), 12.0);
    EXPECT_EQ ((double) ui.getProperty ("zybot"), -48.0);
}

TEST (EditorSizeState, HostResizesAreConstrained)
{
    EditorHarness h;
    auto& e = *h.editor;
    e.setBoundsConstrained ({ 0, 0, 2684, 1188 });
    EXPECT_EQ (e.getWidth(), 2684);
    EXPECT_EQ (e.getHeight(), 1188);
    EXPECT_FLOAT_EQ (e.getUiScale(), 2.2f);

    e.setBoundsConstrained ({ 0, 0, 400, 200 });
    EXPECT_EQ (e.getWidth(), 1060);
    EXPECT_EQ (e.getHeight(), 360);
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.0f);
}

TEST (EditorSizeState, TextSizeAndControlsBarRaiseTheMinimum)
{
    EditorHarness h;
    h.editor->setTextSize (9);
    EXPECT_EQ (vl::getTextSize(), 6);
    h.editor->setSidebarVisible (true);
    EXPECT_EQ (h.editor->getConstrainer()->getMinimumWidth(), 240 + 164 + 879 + 16);
    EXPECT_GE (h.editor->getWidth(), 1299);
    h.editor->setTextSize (0);
    EXPECT_EQ (vl::getTextSize(), 1);
    EXPECT_GE (h.editor->getWidth(), h.editor->getConstrainer()->getMinimumWidth());
}

TEST (EditorSizeState, EveryTextSizesMinimumHoldsItsTopBarAndPanels)
{
    // The smallest windows, 1060 wide: 360 high, plus the top bar's second row R(34 t) where the
    // bar wraps there (text 5: 44, text 6: 51), plus the strip R(44 t + 80) once a reference is
    // loaded. Reached by changing the text size in a small window, by a host resize below it
    // (the constrainer's path) and by a restored state below it. The top bar on screen is one
    // row R(34 t) or two R(68 t); the graph keeps 286 less the one-row bar (see the layout test).
    struct Case
    {
        int textSize, minHeight, strip, topBar, oneRow;
    };

    const Case cases[] {
        { 1, 360, 116, 28, 28 }, { 2, 360, 120, 31, 31 }, { 3, 360, 124, 34, 34 },
        { 4, 360, 131, 39, 39 }, { 5, 404, 137, 88, 44 }, { 6, 411, 146, 102, 51 },
    };

    EditorHarness h;
    auto& e = *h.editor;

    const auto expectSmallest = [&] (const Case& c, int strip, const std::string& what)
    {
        EXPECT_EQ (e.getWidth(), 1060) << what;
        EXPECT_EQ (e.getHeight(), c.minHeight + strip) << what;
        EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), c.minHeight + strip) << what;
        EXPECT_FLOAT_EQ (e.getUiScale(), 1.0f) << what;
        EXPECT_EQ (e.getTopBarHeight(), c.topBar) << what;
        EXPECT_EQ (Access::graph (e).getHeight(), 286 - c.oneRow) << what;
        EXPECT_EQ (Access::dynamics (e).getHeight(), 344 - c.oneRow) << what;
        EXPECT_GE (Access::graph (e).getY(), c.topBar + strip + 8) << what;
    };

    for (const auto withStrip : { false, true })
    {
        if (withStrip)
        {
            h.processor->loadReference (writeSong ("Smallest.wav"));
            ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
            h.frame();
            ASSERT_TRUE (Access::refStrip (e).isVisible());
        }

        for (const auto& c : cases)
        {
            const auto strip = withStrip ? c.strip : 0;
            const auto what = "text " + std::to_string (c.textSize) + (withStrip ? ", strip" : "");

            e.setTextSize (1);
            e.setBoundsConstrained ({ 0, 0, 400, 200 });
            ASSERT_EQ (e.getHeight(), (withStrip ? 116 : 0) + 360) << what;

            e.setTextSize (c.textSize);
            expectSmallest (c, strip, what + ", the text size changed in the smallest window");

            e.setBoundsConstrained ({ 0, 0, 1060, 300 });
            expectSmallest (c, strip, what + ", a host resize below it");
        }
    }

    // A saved window below the minimum opens at it.
    for (const auto& c : cases)
    {
        EditorHarness restored (juce::AudioProcessor::wrapperType_VST3, false);
        vl::textSizeSetting() = c.textSize;
        restored.processor->uiState.setProperty ("layout", 4, nullptr);
        restored.processor->uiState.setProperty ("width", 900, nullptr);
        restored.processor->uiState.setProperty ("height", 300, nullptr);
        auto& opened = restored.open();
        EXPECT_EQ (opened.getWidth(), 1060) << "restored, text " << c.textSize;
        EXPECT_EQ (opened.getHeight(), c.minHeight) << "restored, text " << c.textSize;
        EXPECT_EQ (opened.getTopBarHeight(), c.topBar) << "restored, text " << c.textSize;
    }
}

TEST (EditorSizeState, StripAddsItsHeightOnceAndGivesItBack)
{
    EditorHarness h;
    h.editor->setSize (1220, 360);
    h.frame();
    ASSERT_EQ (h.editor->getHeight(), 360);

    h.processor->loadReference (writeSong ("Strip.wav"));
    ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
    const auto layoutsBefore = h.editor->layouts;
    h.frame();
    EXPECT_EQ (h.editor->getHeight(), 484);
    EXPECT_EQ (Access::refStripAddedHeight (*h.editor), 124);
    EXPECT_LE (h.editor->layouts - layoutsBefore, 2);

    h.editor->toggleRefStrip();
    EXPECT_EQ (h.editor->getHeight(), 360);
}

/** A host's window around the plug-in's that never lets it become smaller than the size it
    opened at, as some hosts keep their plug-in windows: a smaller size asked for is answered with
    the window's own, at once or on the host's next message. */
class HostKeepingItsFirstSize : public juce::Component
{
public:
    HostKeepingItsFirstSize (juce::Component& viewToShow, bool answersLater)
        : view (viewToShow), later (answersLater)
    {
        addAndMakeVisible (view);
        setSize (view.getWidth(), view.getHeight());
        smallest = { getWidth(), getHeight() };
        addToDesktop (0);
        setVisible (true);
    }

    ~HostKeepingItsFirstSize() override { removeChildComponent (&view); }

private:
    void childBoundsChanged (juce::Component*) override
    {
        if (view.getWidth() < smallest.x || view.getHeight() < smallest.y)
        {
            setSize (juce::jmax (view.getWidth(), smallest.x), juce::jmax (view.getHeight(), smallest.y));

            if (! later)
                return view.setBounds (getLocalBounds());

            juce::MessageManager::callAsync ([self = juce::Component::SafePointer<HostKeepingItsFirstSize> (this)]
            {
                if (self != nullptr)
                    self->view.setBounds (self->getLocalBounds());
            });
            return;
        }

        setSize (view.getWidth(), view.getHeight());
    }

    juce::Component& view;
    bool later;
    juce::Point<int> smallest;
    const FocusTurn onDesktop { false };
};

TEST (EditorSizeState, AHostThatNeverShrinksTheWindowKeepsTheStripsRoomForIt)
{
    // Saved, opened again, the reference removed with the pill's close mark and loaded again, three
    // times: the window opens at the saved 540 and the strip's 124, keeps its height when the strip
    // goes (the host does not let it shrink) and when it comes back, and the saved height stays the
    // user's 540 throughout.
    const auto file = writeSong ("Kept.wav");

    for (const auto answersLater : { false, true })
    {
        SCOPED_TRACE (answersLater ? "the host answers on its next message" : "the host answers at once");
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        h.processor->loadReference (file);
        ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));

        const auto expectWindow = [&h] (bool stripShown, const char* when)
        {
            EXPECT_EQ (h.editor->isRefStripShown(), stripShown) << when;
            EXPECT_EQ (std::make_pair (h.editor->getWidth(), h.editor->getHeight()), std::make_pair (1220, 664)) << when;
            EXPECT_EQ ((int) h.processor->uiState.getProperty ("height"), 540) << when;
        };

        for (int cycle = 1; cycle <= 3; ++cycle)
        {
            SCOPED_TRACE ("cycle " + std::to_string (cycle));
            restoreState (*h.processor, saveState (*h.processor));
            ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference() && ! h.processor->isLoading(); }, 5000));

            HostKeepingItsFirstSize host (h.openOffTheDisplay(), answersLater);
            h.frame();
            expectWindow (true, "opened");

            {
                DesktopPointer pointer (host);
                auto& pill = Access::refPill (*h.editor);
                pointer.click (pointer.of (pill, pill.getClearBounds().getCentre()));
            }

            ASSERT_FALSE (h.processor->hasReference());
            h.frame();
            pumpMessages (20);
            h.frame();
            expectWindow (false, "removed");

            h.processor->loadReference (file);
            ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
            h.frame();
            expectWindow (true, "loaded again");
        }

        h.close();
    }
}

TEST (EditorSizeState, TheStripNeverTakesTheWindowPastTheRoomOnItsDisplay)
{
    // The tests' display has room for 896 down (1024 less a host's frame of 128). The strip adds
    // 124 at scale 1 and R(124 s) at the window's scale s; where that does not fit, the graph gives
    // up height, and the user's height comes back when the strip goes.
    const auto room = roomOnDisplay (1.0);
    ASSERT_EQ (room.y, 896);

    const struct
    {
        int height, withStrip;
    } cases[] {
        { 700, 824 },   // fits
        { 780, 896 },   // scale 780 / 540 > 1220 / 1220: still 124, 904 does not fit
        { 896, 896 },   // the whole room already
        { 950, 950 },   // made taller than the room by hand: does not grow
    };

    const auto file = writeSong ("Room.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        EditorHarness h;
        h.editor->setSize (1220, c.height);
        h.frame();
        h.processor->loadReference (file);
        ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
        h.frame();
        ASSERT_TRUE (h.editor->isRefStripShown());
        EXPECT_EQ (h.editor->getHeight(), c.withStrip);
        EXPECT_EQ ((int) h.processor->uiState.getProperty ("height"), c.height);

        // A host's toolkit passes the window through 1 x 1 before it is on the screen: no size of
        // the user's, and none to save.
        h.editor->setSize (1, 1);
        EXPECT_EQ ((int) h.processor->uiState.getProperty ("width"), 1220);
        EXPECT_EQ ((int) h.processor->uiState.getProperty ("height"), c.height);
        h.editor->setSize (1220, c.withStrip);
        EXPECT_EQ ((int) h.processor->uiState.getProperty ("height"), c.height);

        h.editor->toggleRefStrip();
        EXPECT_EQ (h.editor->getHeight(), c.height);
        EXPECT_EQ ((int) h.processor->uiState.getProperty ("height"), c.height);
    }
}

TEST (EditorSizeState, RestoredSizeDoesNotDependOnWhenTheFileLoads)
{
    juce::MemoryBlock state;

    {
        EditorHarness first;
        first.processor->loadReference (writeSong ("Timing.wav"));
        ASSERT_TRUE (pumpUntil ([&] { return first.processor->hasReference(); }, 5000));
        first.frame();
        ASSERT_EQ (first.editor->getHeight(), 664);
        state = saveState (*first.processor);
    }

    const auto reopen = [&state] (bool waitForTheFile)
    {
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        restoreState (*h.processor, state);

        if (waitForTheFile)
        {
            EXPECT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000)) << "the reference never loaded";
        }

        h.open();
        EXPECT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000)) << "the reference never loaded";
        h.frame();
        h.frame();
        return juce::Point<int> (h.editor->getWidth(), h.editor->getHeight());
    };

    EXPECT_EQ (reopen (false), juce::Point<int> (1220, 664));
    EXPECT_EQ (reopen (true), juce::Point<int> (1220, 664));
}

TEST (EditorSizeState, TheStoredHeightDoesNotDependOnTheScaleTheStripAppearedAt)
{
    // The window's size when the file comes in (the strip adds its height at that scale), and the
    // size the user gives it afterwards, which it reopens at, in this instance and in a new one
    // (sizes a window opening on the tests' screen of 1280 x 1024 has room for, 1232 x 896).
    const struct
    {
        const char* name;
        juce::Point<int> whenLoaded, resizedTo;
    } cases[] {
        { "loaded at scale 1, enlarged", { 1220, 540 }, { 1232, 890 } },
        { "loaded at a larger scale, shrunk", { 1280, 900 }, { 1220, 664 } },
        { "loaded at a larger scale, taller", { 1280, 700 }, { 1226, 890 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorHarness first;
        first.editor->setSize (c.whenLoaded.x, c.whenLoaded.y);
        first.frame();
        first.processor->loadReference (writeSong ("Scale.wav"));
        ASSERT_TRUE (pumpUntil ([&] { return first.processor->hasReference(); }, 5000));
        first.frame();
        ASSERT_TRUE (first.editor->isRefStripShown());
        first.editor->setSize (c.resizedTo.x, c.resizedTo.y);
        first.frame();
        const auto state = saveState (*first.processor);

        first.open();
        first.frame();
        EXPECT_EQ (first.editor->getBounds().getBottomRight(), c.resizedTo) << "reopened";

        EditorHarness second (juce::AudioProcessor::wrapperType_VST3, false);
        restoreState (*second.processor, state);
        ASSERT_TRUE (pumpUntil ([&] { return second.processor->hasReference(); }, 5000));
        second.open();
        second.frame();
        EXPECT_EQ (second.editor->getBounds().getBottomRight(), c.resizedTo) << "a new instance";
    }
}

TEST (EditorSizeState, MultipleReferencesGrowAWindowWithoutTheGraphToItsNewMinimum)
{
    TonmirraProcessor::setMultiRefs (false);
    EditorHarness h (juce::AudioProcessor::wrapperType_AAX);
    auto& e = *h.editor;
    e.setGraphVisible (false);
    h.frame();
    const auto narrow = e.getBounds().getBottomRight();
    ASSERT_EQ (narrow, juce::Point<int> (e.getMinimumWidth(), e.getMinimumHeight()));

    TonmirraProcessor::setMultiRefs (true);
    h.frame();
    EXPECT_GT (e.getMinimumWidth(), narrow.x);
    EXPECT_EQ (e.getBounds().getBottomRight(), juce::Point<int> (e.getMinimumWidth(), e.getMinimumHeight()));

    // The slot buttons have their place in the top bar, clear of the panel buttons.
    for (const auto* slot : { "1", "2", "3" })
    {
        auto& slotButton = Access::button (e, slot);
        ASSERT_TRUE (slotButton.isVisible()) << slot;
        EXPECT_TRUE (e.getLocalBounds().contains (slotButton.getBounds())) << slot;

        for (const auto* panel : { "Spectrum", "Band Summary", "Dynamics", "Stereo Scope" })
            EXPECT_FALSE (slotButton.getBounds().intersects (Access::button (e, panel).getBounds())) << slot << " " << panel;
    }

    TonmirraProcessor::setMultiRefs (false);
    h.frame();
    EXPECT_EQ (e.getBounds().getBottomRight(), narrow);
}

TEST (EditorSizeState, FactoryDefaultWithAFileKeepsTheStrip)
{
    EditorHarness h;
    h.processor->loadReference (writeSong ("Default.wav"));
    ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
    h.frame();
    h.editor->setSize (1500, 800);

    const auto menu = h.editor->buildMenu();
    juce::PopupMenu::MenuItemIterator items (menu, true);

    while (items.next())
        if (items.getItem().text == "Factory Default" && items.getItem().action != nullptr)
            items.getItem().action();

    h.frame();
    EXPECT_EQ (h.editor->getWidth(), 1220);
    EXPECT_EQ (h.editor->getHeight(), 664);
    EXPECT_TRUE (h.editor->isRefStripShown());
}

TEST (EditorSizeState, HostThreadSavesWhileTheWindowWritesLayoutKeys)
{
    // The window's layout writes against a host thread's saves. The window is off the display:
    // what it would paint after each write has no part in the race.
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    auto& editor = h.openOffTheDisplay();
    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 }, bad { 0 };

    std::thread host ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock block;
            h.processor->getStateInformation (block);

            if (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()) == nullptr)
                ++bad;

            ++saves;
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        editor.saveZoom (30.0f + (float) i, 20000.0f, 36.0f, -72.0f);
        editor.setSidebarVisible (i % 2 == 0);
        editor.setBandStripVisible (i % 3 != 0);
        pumpMessages (1);
    }

    stop = true;
    host.join();
    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (bad.load(), 0);
}

TEST (EditorSizeState, ALayoutAsStatesKeepItOpensTheSameWindow)
{
    // Numbers beyond what the window shows are limited where states and presets are read
    // (layoutAsSaved); the window limits them the same way, so it shows the same either way.
    const auto keys = [] (std::initializer_list<juce::NamedValueSet::NamedValue> list) { return juce::NamedValueSet (list); };

    const juce::NamedValueSet layouts[] {
        keys ({ { "layout", 4 }, { "width", 99999 }, { "height", 1.0e9 }, { "fmin", 1 }, { "fmax", 1.0e6 } }),
        keys ({ { "layout", 4 }, { "width", -5 }, { "height", -1.0e300 }, { "fmin", 9000 }, { "fmax", 10 },
                { "zxlo", -50 }, { "zxhi", 99999 }, { "zytop", 100 }, { "zybot", -100 } }),
        keys ({ { "layout", 17 }, { "width", 5000 }, { "height", 3000 }, { "fmin", 100 }, { "fmax", 150 },
                { "zxlo", 1.0e6 }, { "zxhi", 1 }, { "zytop", -100 }, { "zybot", 100 }, { "soloBands", 5 } }),
        keys ({ { "layout", 4 }, { "width", 3601 }, { "height", 1801 }, { "fmax", 50 }, { "zxlo", 10 }, { "zxhi", 25000 },
                { "soloBands", 3 }, { "sidebar", 1 } }),
        keys ({ { "layout", 4 }, { "showGraph", 0 }, { "width", 99999 }, { "height", 99999 } }),
        keys ({ { "layout", 4 }, { "showGraph", 0 }, { "showStereo", 0 }, { "width", -1 }, { "height", 1.0e300 } }),
        keys ({ { "layout", 0 }, { "width", 1500 }, { "height", 700 }, { "soloBands", -3 } }),
    };

    struct Shown
    {
        int width, height, bands;
        std::pair<float, float> fullRange;
        std::array<float, 4> view;
        bool graph, sidebar;

        bool operator== (const Shown& o) const
        {
            return std::tie (width, height, bands, fullRange, view, graph, sidebar)
                == std::tie (o.width, o.height, o.bands, o.fullRange, o.view, o.graph, o.sidebar);
        }
    };

    const auto open = [] (const juce::ValueTree& layout)
    {
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        h.processor->uiState.copyPropertiesFrom (layout, nullptr);
        auto& e = h.open();
        auto& graph = Access::graph (e);
        return Shown { e.getWidth(), e.getHeight(), Access::bandStrip (e).getBandCount(), graph.getFullRange(),
                       GraphTestAccess::view (graph), e.isGraphShown(), e.isSidebarShown() };
    };

    for (const auto& values : layouts)
    {
        juce::ValueTree raw ("UI");

        for (const auto& key : values)
            raw.setProperty (key.name, key.value, nullptr);

        SCOPED_TRACE (raw.toXmlString());
        const auto asSaved = layoutAsSaved (raw);
        ASSERT_EQ (raw.getNumProperties(), asSaved.getNumProperties()) << "every value is a number the key can hold";

        const auto shownRaw = open (raw);
        const auto shownAsSaved = open (asSaved);
        EXPECT_TRUE (shownRaw == shownAsSaved) << shownRaw.width << " x " << shownRaw.height << " against "
                                               << shownAsSaved.width << " x " << shownAsSaved.height;
    }
}

} // namespace
