// Hover and tooltips go when the pointer has gone: the graph's hover readout and the tooltip leave
// the window when the pointer leaves it, also while another program holds the pointer, when a
// drag ends outside it (also while the host hides the window, which takes the release from it)
// and when the host hides the window under a resting pointer. The display's
// real pointer is moved and pressed, and the window hears of it only through its peer, as from a
// hand.

#include "support/EditorHarness.h"
#include "support/FocusTurn.h"
#include "support/GraphTestAccess.h"
#include "support/MessagePump.h"
#include "support/PointerTurn.h"

#include <gtest/gtest.h>

#include "support/DisplayPointer.h"      // last: the system's headers define plain names
#include "support/HostWindowMapping.h"

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

struct StaleHover : ::testing::Test
{
    StaleHover()
    {
        for (int i = 0; i < 30; ++i)   // curves to hover over
        {
            h.play (1.0 / 60.0, 0.25f, 0.2f);
            h.frame();
        }

        // At the bottom of the screen, clear of the windows that tests beside this one open at its
        // top left; tips show in the application in front, which the window makes this one.
        h.editor->setTopLeftPosition (screen.getX() + 40, screen.getBottom() - h.editor->getHeight() - 4);
        h.editor->toFront (true);
        EXPECT_TRUE (pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 3000)) << "the window never came to the front";

        // Off the window first, so that the window hears the pointer come in.
        pointer.moveTo (away);
        pumpMessages (50);
    }

    GraphComponent& graph()   { return Access::graph (*h.editor); }

    juce::Point<int> onGraph (float x, float y)
    {
        return graph().localPointToGlobal (juce::Point<float> (x * (float) graph().getWidth(), y * (float) graph().getHeight())).roundToInt();
    }

    bool hovered()       { return GraphTestAccess::mouseInside (graph()); }
    bool readoutShown()  { return GraphTestAccess::hoverX (graph()) >= 0.0f; }

    bool tipShown()
    {
        auto* tips = Access::tips (*h.editor).getWindow();
        return tips != nullptr && tips->isVisible();
    }

    /** Rests the pointer at the point until its tooltip shows. */
    void restUntilTheTipShows (juce::Point<int> at)
    {
        pointer.glideTo (at);
        ASSERT_TRUE (pumpUntil ([this] { return tipShown(); }, 5000)) << "no tip at " << at.toString();
        ASSERT_TRUE (hovered());
    }

    /** The hover and the tip are gone, and stay gone for a while (a tip comes back after 500 ms). */
    void expectAllGone (const char* what)
    {
        EXPECT_TRUE (pumpUntil ([this] { return ! hovered() && ! readoutShown() && ! tipShown(); }, 3000)) << what;
        pumpMessages (800);
        EXPECT_FALSE (hovered()) << what;
        EXPECT_FALSE (readoutShown()) << what;
        EXPECT_FALSE (tipShown()) << what;
    }

    const FocusTurn focus { true };   // the window keeps the display's focus
    const PointerTurn turn;           // after the focus, as every test takes them
    EditorHarness h;
    DisplayPointer pointer;
    const juce::Rectangle<int> screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const juce::Point<int> away = screen.getBottomRight() - juce::Point<int> (2, 2);   // off the window, on the screen
};

TEST_F (StaleHover, ThePointerLeavesTheWindow)
{
    restUntilTheTipShows (onGraph (0.5f, 0.5f));
    ASSERT_TRUE (readoutShown());
    pointer.moveTo (away);   // in one jump, as a quick hand leaves
    expectAllGone ("left");
}

TEST_F (StaleHover, ThePointerLeavesWhileAnotherProgramHoldsIt)
{
    restUntilTheTipShows (onGraph (0.5f, 0.5f));
    ASSERT_TRUE (readoutShown());

    {
        const DisplayPointer::HeldByAnother held;
        ASSERT_TRUE (held.isHeld());
        pointer.glideTo (away);
        pumpMessages (100);
    }

    expectAllGone ("left while held");
}

TEST_F (StaleHover, ADragEndsOutsideTheWindow)
{
    // The level zoom strip, right of the plot: its tooltip, then a drag of its thumb out of the
    // window and a release there.
    restUntilTheTipShows (onGraph (0.995f, 0.5f));
    pointer.press();
    ASSERT_TRUE (pumpUntil ([this] { return GraphTestAccess::dragging (graph()); }, 3000));
    pointer.glideTo (away);
    pumpMessages (100);
    pointer.release();
    EXPECT_TRUE (pumpUntil ([this] { return ! GraphTestAccess::dragging (graph()); }, 2000));
    expectAllGone ("released outside");
}

TEST_F (StaleHover, TheHostHidesTheWindowDuringADrag)
{
    // Hidden, the window loses the display's hold of the pointer that a press gives it: the
    // release goes elsewhere. The drag still ends, and everything it showed goes.
    restUntilTheTipShows (onGraph (0.995f, 0.6f));   // not where a press was: no tip shows there
    pointer.press();
    ASSERT_TRUE (pumpUntil ([this] { return GraphTestAccess::dragging (graph()); }, 3000));
    pointer.glideTo (away);
    pumpMessages (100);
    setHostWindowMapped (*h.editor, false);
    pointer.release();
    EXPECT_TRUE (pumpUntil ([this] { return ! GraphTestAccess::dragging (graph()); }, 2000));
    expectAllGone ("released while hidden");
    setHostWindowMapped (*h.editor, true);
}

TEST_F (StaleHover, TheHostHidesTheWindowUnderTheRestingPointer)
{
    restUntilTheTipShows (onGraph (0.5f, 0.5f));
    ASSERT_TRUE (readoutShown());
    setHostWindowMapped (*h.editor, false);
    expectAllGone ("hidden");

    // Shown again under the pointer: the pointer is over the graph again.
    setHostWindowMapped (*h.editor, true);
    EXPECT_TRUE (pumpUntil ([this] { return hovered(); }, 3000));
}

} // namespace
