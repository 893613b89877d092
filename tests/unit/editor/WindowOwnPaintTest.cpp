// The window's own paint (its ground, top bar, titles, captions and the controls bar's panel) runs
// only when something it draws changes: the views over the ground are opaque and repaint inside
// their edges, so the frames of a playing song repaint the views alone, at any display scale, and
// what the views repaint of themselves leaves the window as a full paint of it shows it.

#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/FocusTurn.h"
#include "support/PointerTurn.h"
#include "support/ReferenceFiles.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

/** The display's scale while it exists, as a host or a system at 150 % shows the window. */
struct DisplayScale
{
    explicit DisplayScale (float scale)   { juce::Desktop::getInstance().setGlobalScaleFactor (scale); }
    ~DisplayScale()                       { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};

/** The display's pointer held away from the window, so that nothing of it is hovered: at the
    screen's top right, which the window at its bottom leaves free even when, at a display scale of
    150 %, it is wider than the screen and nearly as tall (a pointer resting on it would bring up a
    tip, and the tip's window uncovers the window's own pixels when it goes). The window's own
    turn at the focus is taken first, as every test takes the two turns. */
struct PointerAway
{
    PointerAway()
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (area.getTopRight() - juce::Point<int> (1, 0));
    }

    FocusTurn onDesktop { false };
    PointerTurn turn;
};

/** The window as a user playing a song sees it: every panel, a reference file in its strip and
    the loudness match on. */
void showEverything (EditorHarness& h)
{
    auto& editor = *h.editor;
    editor.setStereoVisible (true);
    editor.setDynamicsVisible (true);
    editor.setBandStripVisible (true);
    h.parameter ("match").setValueNotifyingHost (1.0f);

    const auto file = makeTempFolder ("own-paint").getChildFile ("Reference.wav");
    ASSERT_TRUE (writeAudioFile (file, makeProgramme (48000.0, 0.5), 48000.0));
    h.processor->loadReference (file);
    ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference(); }, 5000));
    h.frame();   // the strip comes in: the window grows
    ASSERT_TRUE (editor.isRefStripShown());

    // At the bottom of the screen, clear of the windows that tests beside this one open at its top
    // left (a window over it and gone again is painted where it was).
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    editor.setTopLeftPosition (screen.getX(), juce::jmax (screen.getY(), screen.getBottom() - editor.getHeight()));
    ASSERT_FALSE (editor.getScreenBounds().contains (juce::Desktop::getMousePosition())) << "the pointer rests on the window";
}

/** One display frame of a song: the mix and the side-chain move in level and pitch from frame to
    frame, so the curves, the meters, the dots and the readings all move. */
void songFrame (EditorHarness& h, int i)
{
    const auto level = 0.15f + 0.1f * std::sin (0.37f * (float) i);
    h.play (1.0 / 60.0, level, 0.7f * level, 150.0f + 60.0f * (float) (i % 13));
    h.frame();
}

class WindowOwnPaint : public ::testing::TestWithParam<float>
{
};

TEST_P (WindowOwnPaint, SongFramesRepaintTheViewsButNotTheWindow)
{
    const DisplayScale display (GetParam());
    const PointerAway away;
    EditorHarness h;
    auto& editor = *h.editor;
    showEverything (h);
    PaintProbe probe (editor);

    for (int i = 0; i < 30; ++i)
    {
        songFrame (h, i);
        ASSERT_TRUE (paintRepaints (editor, probe));
    }

    const std::pair<const char*, RepaintCounter*> views[] {
        { "graph", &countRepaints (Access::graph (editor)) }, { "stereo scope", &countRepaints (Access::scope (editor)) },
        { "dynamics", &countRepaints (Access::dynamics (editor)) }, { "band strip", &countRepaints (Access::bandStrip (editor)) },
        { "reference strip", &countRepaints (Access::refStrip (editor)) },
        { "match status", &countRepaints (Access::matchStatus (editor)) }
    };

    // Counting starts with a repaint of each view: painted before the window's paints are taken.
    ASSERT_TRUE (paintRepaints (editor, probe));

    for (const auto& view : views)
        view.second->take();

    const auto paints = editor.paints;

    for (int i = 30; i < 90; ++i)
    {
        songFrame (h, i);
        ASSERT_TRUE (paintRepaints (editor, probe));
    }

    for (const auto& [name, counter] : views)
        EXPECT_GT (counter->take(), 0) << name;

    // Sixty frames of a song paint the window's own ground at most once: it paints only where the
    // window itself changed, or where the display asks for the whole window again (an exposure,
    // which a loaded display sends now and then), never for its views' repaints.
    EXPECT_LE (editor.paints - paints, 1);
}

TEST_P (WindowOwnPaint, RepaintsOfTheViewsLeaveWhatAFullPaintShows)
{
    // The window painted as its peer answers each frame's repaints, at the display's scale, ends as
    // a full paint of it: whatever a view changed lies inside what it asked to repaint.
    const auto scale = GetParam();
    const PointerAway away;
    EditorHarness h;
    auto& editor = *h.editor;
    showEverything (h);

    const auto pixels = [scale] (int length) { return (int) std::ceil ((float) length * scale); };
    const auto fullPaint = [&]
    {
        juce::Image picture (juce::Image::ARGB, pixels (editor.getWidth()), pixels (editor.getHeight()), true,
                             juce::SoftwareImageType());
        paintAreasAsPeer (editor, picture, { editor.getLocalBounds() }, scale);
        return picture;
    };

    auto& repaints = countRepaints (editor);
    auto shown = fullPaint();

    for (int i = 0; i < 90; ++i)
    {
        songFrame (h, i);
        paintAreasAsPeer (editor, shown, repaints.takeAreas(), scale);
    }

    const auto expected = fullPaint();
    int worst = 0;
    juce::Point<int> where;

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (const auto d = colourDistance (shown.getPixelAt (x, y), expected.getPixelAt (x, y)); d > worst)
            {
                worst = d;
                where = { x, y };
            }

    EXPECT_LE (worst, 1) << "at " << where.toString() << " of the display's pixels";
}

INSTANTIATE_TEST_SUITE_P (DisplayScales, WindowOwnPaint, ::testing::Values (1.0f, 1.5f),
                          [] (const auto& test) { return test.param == 1.0f ? std::string ("At100") : std::string ("At150"); });

struct WindowChange
{
    const char* name;
    std::function<void (TonmirraEditor&)> apply;
};

TEST (WindowOwnPaint, WhatTheWindowDrawsPaintsItAgain)
{
    const PointerAway away;
    EditorHarness h;
    auto& editor = *h.editor;
    showEverything (h);
    PaintProbe probe (editor);

    const WindowChange changes[] {
        { "skin", [] (TonmirraEditor&) { vl::skinSetting() = 3; } },
        { "text size (the captions' font)", [] (TonmirraEditor&) { vl::textSizeSetting() = 5; } },
        { "layout (a panel hidden)", [] (TonmirraEditor& e) { e.setDynamicsVisible (false); } },
        { "width (the \"Listen\" caption goes)", [] (TonmirraEditor& e) { e.setSize (e.getMinimumWidth(), e.getHeight()); } },
    };

    int i = 0;

    for (const auto& change : changes)
    {
        for (int n = 0; n < 20; ++n, ++i)
        {
            songFrame (h, i);
            ASSERT_TRUE (paintRepaints (editor, probe));
        }

        const auto paints = editor.paints;
        change.apply (editor);
        songFrame (h, i++);
        ASSERT_TRUE (paintRepaints (editor, probe));
        EXPECT_GT (editor.paints, paints) << change.name;
    }
}

} // namespace
