// Picking the section and moving through the song with the pointer, through a real window.

#include "support/RefStripWindow.h"

namespace tn::test
{
namespace
{

using juce::ModifierKeys;

/** A two-minute file at 8 kHz: one second is eight pixels at scale 1. */
struct LongFileStrip : RefStripWindow
{
    // Every test here starts with the window open and the 120-second file installed; the values
    // given to at() below are seconds of that file.
    void SetUp() override
    {
        open();
        install (makeSineLevels (8000.0, 120.0, { { 0.0, -12.0f } }), 8000.0);
    }

    // ASSERT inside this helper returns only from the helper, so a failed settle is recorded but
    // the calling test goes on.
    void setSection (double start, double end)
    {
        processor.setSection (start, end);
        ASSERT_TRUE (settle());
    }
};

TEST_F (LongFileStrip, ADragCommitsOnceOnReleaseAndShowsWhatWasInstalled)
{
    // Every request count below is measured against this one, taken before the gesture.
    const auto before = requests();
    pointer->press (at (30.0));
    pointer->dragTo (at (30.2));
    pointer->dragTo (at (30.4));

    // While dragging the strip shows the drag and the processor hears nothing.
    EXPECT_NEAR (selection().start, 30.0, 0.2);
    EXPECT_NEAR (selection().end, 30.4, 0.2);
    EXPECT_EQ (requests(), before);
    EXPECT_FALSE (processor.isLoading());
    EXPECT_EQ (processor.getSectionStart(), 0.0);

    pointer->release (at (30.4));
    EXPECT_EQ (requests(), before + 1);
    EXPECT_TRUE (processor.isLoading());

    // The processor made it a second long; the strip shows that, not the drag.
    EXPECT_NEAR (processor.getSectionEnd() - processor.getSectionStart(), 1.0, 1e-9);
    // The strip reads the section back from the processor right after the release, so the drag's
    // 0.4 seconds are gone at once.
    EXPECT_EQ (selection().start, processor.getSectionStart());
    EXPECT_EQ (selection().end, processor.getSectionEnd());
    ASSERT_TRUE (settle());

    // A drag past the file's end ends at the end: the whole rest of the file.
    pointer->press (at (100.0));
    pointer->dragTo (waveArea().getTopRight().toFloat() + juce::Point<float> (50.0f, 10.0f));
    pointer->release (waveArea().getTopRight().toFloat() + juce::Point<float> (50.0f, 10.0f));
    EXPECT_EQ (requests(), before + 2);
    EXPECT_NEAR (processor.getSectionStart(), 100.0, 0.2);
    // An end of 0 on the processor stands for the file's end, which the strip shows as 120.
    EXPECT_EQ (processor.getSectionEnd(), 0.0);
    EXPECT_EQ (selection().end, 120.0);
}

TEST_F (LongFileStrip, AClickChangesNothingAndQueuesNoAnalysis)
{
    setSection (20.0, 40.0);
    const auto before = requests();

    // A click in the waveform, one that moves under 3 pixels, and a click on each edge.
    const std::pair<juce::Point<float>, juce::Point<float>> clicks[] {
        { at (60.0), at (60.0) },
        { at (60.0), at (60.0) + juce::Point<float> (2.0f, 1.0f) },
        { at (20.0), at (20.0) },
        { at (40.0), at (40.0) },
    };

    // The pause between presses keeps two clicks from pairing into a double click, which would
    // select the whole song and add a request.
    for (const auto& [down, up] : clicks)
    {
        pointer->press (down);
        pointer->release (up);
        DesktopPointer::pause (1000);
    }

    EXPECT_EQ (requests(), before);
    EXPECT_FALSE (processor.isLoading());
    EXPECT_EQ (selection(), (TimeSpan { 20.0, 40.0 }));
    EXPECT_EQ (installedSection(), (TimeSpan { 20.0, 40.0 }));
}

TEST_F (LongFileStrip, NearBothEdgesTheStartEdgeWins)
{
    setSection (50.0, 51.0);   // eight pixels wide: the middle is within 6 of both edges
    const auto middle = at (50.5);

    // The press is 4 pixels from each edge; the start edge takes it, so only the start follows the
    // drag to 45 and the end keeps 51.
    pointer->press (middle);
    pointer->dragTo (at (45.0));
    pointer->release (at (45.0));

    EXPECT_NEAR (processor.getSectionStart(), 45.0, 0.2);
    EXPECT_NEAR (processor.getSectionEnd(), 51.0, 1e-9);
}

TEST_F (LongFileStrip, EdgesStopOneSecondFromEachOther)
{
    setSection (20.0, 30.0);

    // Dragging the start from 20 towards 50 stops at 29, one second short of the end at 30.
    pointer->press (at (20.0));
    pointer->dragTo (at (50.0));
    EXPECT_NEAR (selection().start, 29.0, 1e-9);
    pointer->release (at (50.0));
    ASSERT_TRUE (settle());
    EXPECT_EQ (installedSection(), (TimeSpan { 29.0, 30.0 }));

    // With the section now 29 to 30, at(30) is 8 pixels from the start, out of its reach, so the
    // end edge is taken; dragged left it stops one second after 29, where it already is, and the
    // release leaves 29 to 30.
    pointer->press (at (30.0));
    pointer->dragTo (at (5.0));
    EXPECT_NEAR (selection().end, 30.0, 1e-9);
    pointer->release (at (5.0));
    ASSERT_TRUE (settle());
    EXPECT_EQ (installedSection(), (TimeSpan { 29.0, 30.0 }));
}

TEST_F (LongFileStrip, ADoubleClickSelectsTheWholeSongAndDropsTheZoom)
{
    setSection (20.0, 40.0);
    strip.setView (10.0, 70.0);
    ASSERT_TRUE (strip.isZoomed());

    const auto before = requests();
    // Two clicks with no pause between them make a double click.
    pointer->click (at (50.0));
    pointer->click (at (50.0));

    EXPECT_FALSE (strip.isZoomed());
    EXPECT_EQ (requests(), before + 1);
    // Both 0 is the processor's form of the whole song, which the strip shows as 0 to 120.
    EXPECT_EQ (processor.getSectionStart(), 0.0);
    EXPECT_EQ (processor.getSectionEnd(), 0.0);
    EXPECT_EQ (selection(), (TimeSpan { 0.0, 120.0 }));
    ASSERT_TRUE (settle());

    // Once it is the whole song, another double click (or "Whole song") analyses nothing again.
    DesktopPointer::pause (1000);
    pointer->click (at (50.0));
    pointer->click (at (50.0));
    pointer->click (pointer->of (RefStripTestAccess::wholeButton (strip), { 20.0f, 10.0f }));
    EXPECT_EQ (requests(), before + 1);
    EXPECT_FALSE (processor.isLoading());
}

TEST_F (LongFileStrip, APlainClickOnAnEdgeOrADoubleClickOnTheSectionStartsNoAnalysis)
{
    // Written to the letter, every release on an edge commits the same section again, and each
    // click of a double click on an edge too: "Analysing..." for nothing.
    setSection (20.0, 40.0);
    const auto before = requests();

    pointer->click (at (20.0));
    DesktopPointer::pause (1000);
    pointer->click (at (40.0));
    EXPECT_EQ (requests(), before);
    EXPECT_FALSE (processor.isLoading());

    DesktopPointer::pause (1000);
    setSection (0.0, 0.0);
    const auto whole = requests();
    // At the whole song the start edge is at 0, so this double click lands on an edge and on the
    // section at once; it still asks for nothing.
    pointer->click (at (0.0));
    pointer->click (at (0.0));
    EXPECT_EQ (requests(), whole);
    EXPECT_FALSE (processor.isLoading());
}

TEST_F (LongFileStrip, TheButtonsSetThePlayModeAndTheWholeSong)
{
    setSection (20.0, 40.0);
    auto& loop = RefStripTestAccess::loopButton (strip);
    auto& follow = RefStripTestAccess::followButton (strip);
    // Before any click the loop button is lit and the follow button dark.
    EXPECT_TRUE (loop.getToggleState());
    EXPECT_FALSE (follow.getToggleState());

    pointer->click (pointer->of (follow, { 10.0f, 10.0f }));
    // Play mode 1 goes with the follow button and 0 with the loop button, as the toggle states
    // show.
    EXPECT_EQ (processor.getPlayMode(), 1);
    EXPECT_TRUE (follow.getToggleState());
    EXPECT_FALSE (loop.getToggleState());

    DesktopPointer::pause (1000);
    pointer->click (pointer->of (follow, { 10.0f, 10.0f }));   // a lit button stays lit
    EXPECT_EQ (processor.getPlayMode(), 1);
    EXPECT_TRUE (follow.getToggleState());

    DesktopPointer::pause (1000);
    pointer->click (pointer->of (loop, { 10.0f, 10.0f }));
    EXPECT_EQ (processor.getPlayMode(), 0);
    EXPECT_TRUE (loop.getToggleState());
    EXPECT_FALSE (follow.getToggleState());

    DesktopPointer::pause (1000);
    // The whole-song button commits 0 to 0, the same section a double click gives.
    pointer->click (pointer->of (RefStripTestAccess::wholeButton (strip), { 10.0f, 10.0f }));
    EXPECT_EQ (processor.getSectionStart(), 0.0);
    EXPECT_EQ (processor.getSectionEnd(), 0.0);
    EXPECT_EQ (selection(), (TimeSpan { 0.0, 120.0 }));
}

TEST_F (LongFileStrip, TheCursorTellsWhatAPressWouldDo)
{
    setSection (20.0, 60.0);
    // Hovers the real pointer over a point and reads the strip's cursor there.
    const auto cursorAt = [this] (juce::Point<float> where)
    {
        return pointer->hover (where, [this] { return strip.getMouseCursor(); });
    };

    // 5 pixels inside either edge gives the resize cursor and 7 inside the text cursor, so an edge
    // reaches between 5 and 7 pixels; (100, 15) lies in the header, off the waveform, and gets the
    // normal cursor.
    EXPECT_EQ (cursorAt (at (20.0) + juce::Point<float> (5.0f, 0.0f)), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (cursorAt (at (60.0) - juce::Point<float> (5.0f, 0.0f)), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (cursorAt (at (20.0) + juce::Point<float> (7.0f, 0.0f)), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    EXPECT_EQ (cursorAt (at (90.0)), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    EXPECT_EQ (cursorAt ({ 100.0f, 15.0f }), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    pointer->leave();

    EXPECT_EQ (RefStripTestAccess::loopButton (strip).getTooltip(),
               "Loop section\nListen Ref loops the selected part while your DAW plays.");
    EXPECT_EQ (RefStripTestAccess::followButton (strip).getTooltip(),
               "Follow timeline\nListen Ref plays in time with your session: bar 1 is the start of the file.");
    EXPECT_EQ (RefStripTestAccess::wholeButton (strip).getTooltip(), "Whole song\nCompares against the whole file again.");
}

TEST_F (LongFileStrip, TheWheelZoomsAroundTheMouse)
{
    // Each wheel event scales the view length by 2 to the power of minus 2.5 times deltaY: 1 gives
    // 2^-2.5, 0.25 gives 2^-0.625, 5 is held to the same 2^-2.5 as 1, and -1 zooms out by 2^2.5.
    const auto mouse = at (61.3);

    for (const auto& [deltaY, factor] : { std::pair<float, double> { 1.0f, std::pow (2.0, -2.5) },
                                          { 0.25f, std::pow (2.0, -0.625) },
                                          { 5.0f, std::pow (2.0, -2.5) },     // at most 2^2.5 an event
                                          { -1.0f, std::pow (2.0, 2.5) } })
    {
        // Every wheel starts from the same 20-second view, so each factor is measured alone.
        strip.setView (50.0, 70.0);
        // The time under the mouse before the wheel; zooming around the mouse must leave it there.
        const auto t = strip.xToTime (mouse.x);
        pointer->wheel (mouse, wheel (0.0f, deltaY));
        EXPECT_NEAR (view().length(), 20.0 * factor, 1e-9) << deltaY;
        EXPECT_NEAR (strip.xToTime (mouse.x), t, 1e-9) << deltaY;
    }

    // Scrolling in keeps going down to half a second, never less.
    for (int i = 0; i < 10; ++i)
        pointer->wheel (mouse, wheel (0.0f, 1.0f));

    // The last view above is 20 times 2^2.5, about 113 seconds; steps in give 20, 3.54, 0.625 and
    // then about 0.11, so from the fourth step on the length is held at 0.5.
    EXPECT_NEAR (view().length(), 0.5, 1e-12);
    EXPECT_TRUE (strip.isZoomed());

    // Scrolling out ends at the whole file, which is no zoom.
    for (int i = 0; i < 10; ++i)
        pointer->wheel (mouse, wheel (0.0f, -1.0f));

    // From 0.5 four steps out would reach 512, past the file's 120, so the view ends held at the
    // whole file.
    EXPECT_EQ (view(), (TimeSpan { 0.0, 120.0 }));
    EXPECT_FALSE (strip.isZoomed());
}

TEST_F (LongFileStrip, AReversedWheelZoomsTheOtherWay)
{
    // Natural scrolling turns the wheel round; the strip follows it as the graph does.
    const auto mouse = at (25.0);
    strip.setView (20.0, 30.0);
    // With the reversed flag a positive deltaY zooms out, the opposite of the same wheel in the
    // test above.
    pointer->wheel (mouse, wheel (0.0f, 1.0f, true));
    EXPECT_NEAR (view().length(), 10.0 * std::pow (2.0, 2.5), 1e-9);

    strip.setView (20.0, 30.0);
    // Sideways, the reversed -1 pans left by 0.8 of the 10-second view, the opposite way from the
    // unreversed pan in the next test.
    pointer->wheel (mouse, wheel (-1.0f, 0.0f, true));
    EXPECT_NEAR (view().start, 20.0 - 10.0 * 0.8, 1e-9);
}

TEST_F (LongFileStrip, SidewaysAndShiftScrollingPanOnlyWhileZoomed)
{
    const auto mouse = at (50.0);
    // The view is the whole file, so there is nowhere to pan.
    pointer->wheel (mouse, wheel (-1.0f, 0.0f));
    pointer->wheel (mouse, wheel (0.0f, -1.0f), ModifierKeys::shiftModifier);
    EXPECT_EQ (view(), (TimeSpan { 0.0, 120.0 }));

    strip.setView (40.0, 50.0);
    // A pan moves by 0.8 of the view length per unit of sideways delta, so -0.5 moves 40 to 50
    // right by 4; the small vertical part does not zoom, as the length stays 10.
    pointer->wheel (mouse, wheel (-0.5f, 0.1f));
    EXPECT_NEAR (view().start, 44.0, 1e-9);
    EXPECT_NEAR (view().end, 54.0, 1e-9);

    // With shift, a deltaY of 1 pans left by 8, from 44 to 36.
    pointer->wheel (mouse, wheel (0.0f, 1.0f), ModifierKeys::shiftModifier);
    EXPECT_NEAR (view().start, 36.0, 1e-9);

    // Never past the ends of the file.
    for (int i = 0; i < 40; ++i)
        pointer->wheel (mouse, wheel (-1.0f, 0.0f));

    // Each -1 pans right by 8, so forty of them reach the end, where the view stops at 110 to 120.
    EXPECT_EQ (view(), (TimeSpan { 110.0, 120.0 }));
}

TEST_F (LongFileStrip, TheWheelOutsideTheWaveformGoesToTheParent)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    Parent parent;
    // The strip is moved under a parent that counts the wheel events passed up to it.
    window->removeChildComponent (&strip);
    parent.addAndMakeVisible (strip);
    parent.setBounds (window->getLocalBounds());
    window->addAndMakeVisible (parent);

    // (100, 15) is in the header, off the waveform, so the event reaches the parent and nothing
    // zooms.
    pointer->wheel ({ 100.0f, 15.0f }, wheel (0.0f, 1.0f));
    EXPECT_EQ (parent.wheels, 1);
    EXPECT_FALSE (strip.isZoomed());

    pointer->wheel (at (10.0), wheel (0.0f, 1.0f));
    EXPECT_EQ (parent.wheels, 1);
    EXPECT_TRUE (strip.isZoomed());

    // Both are taken out of the window before the local parent is destroyed.
    window->removeChildComponent (&parent);
    parent.removeChildComponent (&strip);
}

TEST_F (LongFileStrip, APinchZoomsAroundItsPoint)
{
    // X11 delivers no pinch: the handler is called as the framework would call it.
    const auto where = at (60.0);
    // A magnify of 4 divides the 120-second view by 4, to 30, and keeps 60 under the point.
    strip.mouseMagnify (mouseEvent (strip, where), 4.0f);
    EXPECT_NEAR (view().length(), 30.0, 1e-9);
    EXPECT_NEAR (strip.xToTime (where.x), 60.0, 1e-9);

    strip.mouseMagnify (mouseEvent (strip, where), 0.0f);      // no factor: nothing
    strip.mouseMagnify (mouseEvent (strip, { 5.0f, 5.0f }), 4.0f);   // outside the waveform
    EXPECT_NEAR (view().length(), 30.0, 1e-9);
}

TEST_F (LongFileStrip, AnotherFileShowsUnzoomedOnTheNextFrame)
{
    strip.setView (30.0, 40.0);
    ASSERT_TRUE (strip.isZoomed());

    // Installing a 60-second file drops the zoom and selects all of the new file.
    install (makeSineLevels (8000.0, 60.0, { { 0.0, -20.0f } }), 8000.0, "/music/Second.wav");
    EXPECT_FALSE (strip.isZoomed());
    EXPECT_EQ (view(), (TimeSpan { 0.0, 60.0 }));
    EXPECT_EQ (selection(), (TimeSpan { 0.0, 60.0 }));
}

TEST (RefStripShortFile, AFileUnderHalfASecondNeverZooms)
{
    // Built without a window: only the component and its processor.
    TonmirraProcessor processor;
    RefStrip strip (processor);
    strip.setSize (1000, 124);
    processor.applyLoadedReference (makeReferenceSlot (makeSineLevels (48000.0, 0.3, { { 0.0, -6.0f } }), 48000.0));
    // tick lets the strip take up the reference just applied to the processor.
    strip.tick();

    // Even a factor of 0.01 cannot zoom a 0.3-second file, since the view never goes below half a
    // second and the whole file is shorter.
    strip.zoomAround (500.0f, 0.01);
    EXPECT_FALSE (strip.isZoomed());
    EXPECT_EQ (RefStripTestAccess::view (strip), (TimeSpan { 0.0, 0.3 }));
}

TEST (RefStripNoFile, GesturesWithoutAFileDoNothing)
{
    TonmirraProcessor processor;
    RefStrip strip (processor);
    strip.setSize (1000, 124);

    // With no file installed, each of these calls must leave the strip unzoomed, the processor's
    // section untouched and painting still possible.
    strip.zoomAround (500.0f, 0.5);
    strip.setView (1.0, 2.0);
    strip.panBy (1.0);
    strip.commitSection();
    EXPECT_FALSE (strip.isZoomed());
    EXPECT_EQ (strip.xToTime (500.0f), 0.0);
    EXPECT_EQ (processor.getSectionStart(), 0.0);
    EXPECT_NO_FATAL_FAILURE (renderComponent (strip));
}

} // namespace
} // namespace tn::test
