/*
 * Tests the segmented choice control built on a choice parameter registered with a recording
 * ParameterHost. Layout cases compare each button's bounds in plain and joined modes. The lit
 * state is read from each button's toggle state. Clicks through a real window must reach the host
 * as one begin, change, end gesture. Changes coming from the host, including from another thread,
 * must light the matching button without sending anything back. setSelectedIndex changes only what
 * is shown.
 */
#include "shared/Segments.h"

#include "support/MessagePump.h"
#include "support/ParameterHost.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using tn::test::ParameterHost;
using Kind = ParameterHost::Kind;

// The host records parameter events; the choice has three options, starts at index 0 and is shared
// by every test.
struct SegmentsFixture : ::testing::Test
{
    ParameterHost host;
    juce::AudioParameterChoice& choice = host.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "A", "B", "C" }, 0));
};

// Toggle state of each button in order, as the lit pattern.
std::vector<bool> litStates (const vl::Segments& s)
{
    std::vector<bool> lit;

    for (int i = 0; i < s.getNumButtons(); ++i)
        lit.push_back (s.getButton (i).getToggleState());

    return lit;
}

TEST_F (SegmentsFixture, LayoutPlainAndJoined)
{
    struct Case { int buttons; int width; bool joined; std::vector<int> xs; int buttonWidth; };

    // Plain buttons leave a 4-pixel gap: 3 in 300 gives width 97 at steps of 101, ending at 203 +
    // 97 = 300. Joined buttons start at 0, 100, 200 with no gap. A single button fills the width
    // either way.
    const Case cases[] {
        { 3, 300, false, { 0, 101, 203 }, 97 },
        { 3, 300, true, { 0, 100, 200 }, 100 },
        { 4, 200, false, { 0, 51, 102, 153 }, 47 },
        { 3, 206, true, { 0, 69, 137 }, 69 },
        { 2, 90, false, { 0, 47 }, 43 },
        { 1, 50, false, { 0 }, 50 },
        { 1, 50, true, { 0 }, 50 },
    };

    for (const auto& c : cases)
    {
        juce::StringArray labels;

        for (int i = 0; i < c.buttons; ++i)
            labels.add (juce::String (i));

        // The number of buttons follows the labels, not the choice's three options.
        vl::Segments segments (choice, labels);

        if (c.joined)
            segments.setJoined();

        // The size comes after setJoined here, so the layout at resize already knows the mode.
        segments.setSize (c.width, 24);

        ASSERT_EQ (segments.getNumButtons(), c.buttons);

        for (int i = 0; i < c.buttons; ++i)
        {
            const auto& b = segments.getButton (i);
            EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (c.xs[(size_t) i], 0, c.buttonWidth, 24))
                << c.buttons << " buttons, " << c.width << " wide, joined " << c.joined << ", button " << i;
            EXPECT_EQ (b.getButtonText(), labels[i]);
            EXPECT_TRUE (b.isVisible());
        }
    }
}

TEST_F (SegmentsFixture, JoinedMarksEachButtonsPlace)
{
    // The first button is "left", the last is "right" and those between are "middle"; a single
    // button is "left".
    const std::vector<std::vector<const char*>> expected {
        { "left" },
        { "left", "right" },
        { "left", "middle", "right" },
        { "left", "middle", "middle", "right" },
    };

    for (const auto& places : expected)
    {
        juce::StringArray labels;

        for (size_t i = 0; i < places.size(); ++i)
            labels.add ("x");

        vl::Segments segments (choice, labels);
        segments.setSize (200, 20);

        for (int i = 0; i < segments.getNumButtons(); ++i)
            EXPECT_FALSE (segments.getButton (i).getProperties().contains ("joined"));

        segments.setJoined();
        EXPECT_TRUE (segments.isJoined());

        for (int i = 0; i < segments.getNumButtons(); ++i)
            EXPECT_EQ (segments.getButton (i).getProperties()["joined"].toString(), juce::String (places[(size_t) i]))
                << places.size() << " buttons, button " << i;

        // Joining lays out again at once: no gaps.
        EXPECT_EQ (segments.getButton (0).getRight(), places.size() > 1 ? segments.getButton (1).getX() : 200);
    }
}

TEST_F (SegmentsFixture, CurrentChoiceIsLitAtOnceAndTooltipsReachEveryButton)
{
    // Set before construction, so the constructor itself must pick up the current index.
    ParameterHost::hostChange (choice, 1.0f);
    vl::Segments segments (choice, { "A", "B", "C" });

    EXPECT_EQ (segments.getSelectedIndex(), 1);
    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, true, false }));

    // One tooltip text is copied onto every button.
    segments.setTooltips ("Mode\nChooses the mode.");

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (segments.getButton (i).getTooltip(), "Mode\nChooses the mode.");
}

TEST_F (SegmentsFixture, ClickSendsOneWholeGestureAndLightsTheChoice)
{
    vl::Segments segments (choice, { "A", "B", "C" });
    tn::test::TestWindow window (segments, 300, 24);
    tn::test::DesktopPointer pointer (window);
    host.events.clear();

    // Point (48, 12) inside button i, mapped by the pointer to window coordinates.
    const auto middleOf = [&] (int i) { return pointer.of (segments.getButton (i), { 48.0f, 12.0f }); };

    pointer.click (middleOf (2));

    // Exactly three events, in begin, change, end order, with the index as the value.
    ASSERT_EQ (host.events.size(), 3u);
    EXPECT_EQ (host.events[0].kind, Kind::begin);
    EXPECT_EQ (host.events[1].kind, Kind::change);
    EXPECT_EQ (host.events[1].value, 2.0f);
    EXPECT_EQ (host.events[2].kind, Kind::end);
    EXPECT_EQ (choice.getIndex(), 2);

    EXPECT_EQ (segments.getSelectedIndex(), 2);
    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, false, true }));

    // The lit button again: nothing goes to the host, the state stays.
    host.events.clear();
    tn::test::DesktopPointer::pause (1000);
    pointer.click (middleOf (2));
    // Pumping lets any asynchronous send arrive before the host's events are checked.
    tn::test::pumpMessages (20);

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, false, true }));

    // A press that leaves the button before its release is no click.
    pointer.press (middleOf (0));
    pointer.dragTo (middleOf (1));
    pointer.release (middleOf (1));

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, false, true }));
}

TEST_F (SegmentsFixture, HostChangeLightsTheButtonWithoutEcho)
{
    vl::Segments segments (choice, { "A", "B", "C" });
    host.events.clear();
    // On the message thread the button lights at once, without pumping.
    ParameterHost::hostChange (choice, 2.0f);

    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, false, true }));
    tn::test::pumpMessages (50);

    // Only the host's own change: no gesture and no value sent back.
    ASSERT_EQ (host.events.size(), 1u);
    EXPECT_EQ (host.events[0].kind, Kind::change);

    // A change from another thread (the audio thread) reaches the buttons on the message thread.
    host.events.clear();
    // From another thread the lit state arrives only after messages are pumped, so the check waits
    // for it.
    std::thread automation ([this] { ParameterHost::hostChange (choice, 0.0f); });
    automation.join();

    EXPECT_TRUE (tn::test::pumpUntil ([&] { return segments.getSelectedIndex() == 0; }));
    EXPECT_EQ (litStates (segments), (std::vector<bool> { true, false, false }));
    tn::test::pumpMessages (20);
    // Still only the host's own change: the thread's update sent nothing back.
    EXPECT_EQ (host.events.size(), 1u);
}

TEST_F (SegmentsFixture, SetSelectedIndexLeavesTheParameterAlone)
{
    vl::Segments segments (choice, { "A", "B", "C" });
    host.events.clear();

    segments.setSelectedIndex (1);
    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, true, false }));

    // An index beyond the labels leaves every button dark.
    segments.setSelectedIndex (7);   // beyond the labels: nothing lit
    EXPECT_EQ (litStates (segments), (std::vector<bool> { false, false, false }));

    tn::test::pumpMessages (20);
    EXPECT_TRUE (host.events.empty());
    // Nothing reached the parameter, which keeps its initial index 0.
    EXPECT_EQ (choice.getIndex(), 0);
}

} // namespace
