/*
 * Drives a drag-value box bound to a frequency parameter (20 Hz to 20 kHz, default 1000) with
 * synthetic mouse, wheel and desktop events, and checks the values and the begin, change and end
 * events that the parameter host records. A fixture owns the host, the parameter and the box. Most
 * tests set a start value through the host and clear the recorded events before acting. The
 * expected numbers follow an exponential law, clamped to the range: a drag doubles the value for
 * every 60 pixels upward at scale 1, and takes four times the distance with shift; a wheel unit is
 * 0.6 octave, or 0.15 with shift. The painting tests render the box over black and read its pixels
 * back.
 */
#include "shared/DragValue.h"
#include "shared/Palette.h"

#include "support/MessagePump.h"
#include "support/ParameterHost.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using tn::test::ParameterHost;
using tn::test::mouseEvent;
using Kind = ParameterHost::Kind;

// Shift selects the fine law in the drag and wheel tests.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

// The recorded event kinds in order, so a whole sequence can be compared at once.
std::vector<Kind> kinds (const ParameterHost& host)
{
    std::vector<Kind> k;

    for (const auto& e : host.events)
        k.push_back (e.kind);

    return k;
}

struct DragValueFixture : ::testing::Test
{
    // 60 x 20 pixels, which makes (30, 10) the middle; clearing the events drops whatever setup
    // recorded, so each test counts only its own.
    DragValueFixture()
    {
        box.setSize (60, 20);
        host.events.clear();
    }

    static std::unique_ptr<juce::AudioParameterFloat> makeFrequency()
    {
        juce::NormalisableRange<float> range (20.0f, 20000.0f);
        // Puts 632 Hz, near the geometric mean of 20 and 20000, at the middle of the normalised
        // range.
        range.setSkewForCentre (632.0f);
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "freq", 1 }, "Frequency", range, 1000.0f);
    }

    float hz() const   { return frequency.get(); }

    /** Press in the middle, move by dy pixels, release. */
    void drag (float dy, juce::ModifierKeys mods = {})
    {
        const juce::Point<float> down (30.0f, 10.0f);
        box.mouseDown (mouseEvent (box, down, mods));
        box.mouseDrag (mouseEvent (box, down.translated (0.0f, dy), down, mods));
        box.mouseUp (mouseEvent (box, down.translated (0.0f, dy), down, mods));
    }

    // A gesture must be exactly begin, one change and end, with the change within a relative 1e-4
    // of expectedHz.
    void expectOneWholeGesture (float expectedHz)
    {
        ASSERT_EQ (host.events.size(), 3u);
        EXPECT_EQ (host.events[0].kind, Kind::begin);
        EXPECT_EQ (host.events[1].kind, Kind::change);
        EXPECT_NEAR (host.events[1].value, expectedHz, expectedHz * 1e-4f);
        EXPECT_EQ (host.events[2].kind, Kind::end);
    }

    // Members are built in declaration order, so the host exists before it owns the parameter, and
    // the parameter exists before the box binds to it.
    ParameterHost host;
    juce::AudioParameterFloat& frequency = host.add (makeFrequency());
    vl::DragValue box { frequency };
};

TEST_F (DragValueFixture, ShowsTheParameterFromTheStart)
{
    EXPECT_NEAR (box.getValue(), 1000.0f, 0.1f);
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // The single recorded event is the host's own change.
    ParameterHost::hostChange (frequency, 4000.0f);
    EXPECT_NEAR (box.getValue(), 4000.0f, 0.5f);
    EXPECT_EQ (host.events.size(), 1u);   // no echo of the host's change
}

TEST_F (DragValueFixture, DragLaw)
{
    struct Case { float scale; bool fine; float startHz; float dy; float expectedHz; };

    // At scale 1 each 60 pixels up doubles and each 60 down halves, so -30 gives 1000 x sqrt 2;
    // shift makes it 240 pixels per octave, so -60 gives 2^(1/4). The distance per octave grows
    // with scale: 120 pixels at 2, and 360 with shift at 1.5, so 440 Hz dragged 360 down gives
    // 220.
    const Case cases[] {
        { 1.0f, false, 1000.0f, -60.0f, 2000.0f },
        { 1.0f, false, 1000.0f, 60.0f, 500.0f },
        { 1.0f, false, 1000.0f, -30.0f, 1414.2136f },
        { 1.0f, true, 1000.0f, -60.0f, 1189.2071f },
        { 1.0f, true, 1000.0f, -240.0f, 2000.0f },
        { 2.0f, false, 1000.0f, -120.0f, 2000.0f },
        { 2.0f, false, 1000.0f, -60.0f, 1414.2136f },
        { 1.5f, true, 440.0f, 360.0f, 220.0f },
        { 1.0f, false, 1000.0f, -1000.0f, 20000.0f },   // past the end: the end
        { 1.0f, false, 1000.0f, 1000.0f, 20.0f },       // past the start: the start
    };

    for (const auto& c : cases)
    {
        ParameterHost::hostChange (frequency, c.startHz);
        host.events.clear();
        box.scale = c.scale;

        drag (c.dy, c.fine ? shift : juce::ModifierKeys());

        SCOPED_TRACE (testing::Message() << "scale " << c.scale << " shift " << c.fine << " dy " << c.dy);
        expectOneWholeGesture (c.expectedHz);
        EXPECT_NEAR (hz(), c.expectedHz, c.expectedHz * 1e-4f);
        EXPECT_FALSE (box.isDragging());
    }
}

TEST_F (DragValueFixture, DragIsOneGestureMeasuredFromThePress)
{
    const juce::Point<float> down (30.0f, 10.0f);
    box.mouseDown (mouseEvent (box, down));
    EXPECT_TRUE (box.isDragging());

    // Whole pixels: 0.4 px rounds to no movement, which sends nothing.
    for (const auto dy : { -0.4f, -20.0f, -40.0f, -60.0f, -60.0f, 30.0f, -60.0f })
        box.mouseDrag (mouseEvent (box, down.translated (0.0f, dy), down));

    // -20, -40, -60, +30, -60: a repeated position sends nothing again.
    EXPECT_EQ (host.count (Kind::change), 5);
    // The last position, 60 pixels above the press, gives 2000 whatever path the drag took.
    EXPECT_NEAR (hz(), 2000.0f, 0.2f);

    // A wheel step or a double click that arrives during the drag joins its gesture.
    box.mouseWheelMove (mouseEvent (box, down), tn::test::wheel (0.0f, 1.0f));
    // One wheel unit up from 2000 is 2000 x 2^0.6, about 3031.4.
    EXPECT_NEAR (hz(), 3031.4f, 0.5f);
    box.mouseDoubleClick (mouseEvent (box, down));
    EXPECT_NEAR (hz(), 1000.0f, 0.1f);
    box.mouseDrag (mouseEvent (box, down.translated (0.0f, -60.0f), down));
    EXPECT_NEAR (hz(), 2000.0f, 0.2f);   // still measured from the press
    box.mouseUp (mouseEvent (box, down.translated (0.0f, -60.0f), down));

    EXPECT_EQ (host.count (Kind::begin), 1);
    EXPECT_EQ (host.count (Kind::end), 1);
    EXPECT_EQ (host.events.front().kind, Kind::begin);
    EXPECT_EQ (host.events.back().kind, Kind::end);
    // Five moves, the wheel step, the double click and the last move make eight changes inside the
    // single begin and end.
    EXPECT_EQ (host.count (Kind::change), 8);

    // A release without a press (the press went to another component) ends nothing.
    host.events.clear();
    box.mouseUp (mouseEvent (box, down));
    EXPECT_TRUE (host.events.empty());
}

TEST_F (DragValueFixture, WheelLaw)
{
    struct Case { float dx; float dy; bool reversed; bool fine; float expectedHz; };

    // A wheel unit is 0.6 octave, so +1 gives 1000 x 2^0.6 and -1 gives 1000 x 2^-0.6; shift makes
    // it 0.15 octave. Ten units up would be 6 octaves, past 20 kHz, and twenty down would be 12
    // octaves, below 20 Hz.
    const Case cases[] {
        { 0.0f, 1.0f, false, false, 1515.7166f },
        { 0.0f, -1.0f, false, false, 659.7540f },
        { 0.0f, 1.0f, false, true, 1109.6357f },
        { 0.0f, 1.0f, true, false, 659.7540f },     // reversed direction
        { -1.0f, 0.0f, false, false, 1515.7166f },  // sideways: minus the horizontal delta
        { 0.5f, 0.2f, false, false, 812.2524f },    // the larger delta counts: -0.5
        { 0.0f, 10.0f, false, false, 20000.0f },    // clamped to the end
        { 0.0f, -20.0f, false, false, 20.0f },      // clamped to the start
    };

    for (const auto& c : cases)
    {
        ParameterHost::hostChange (frequency, 1000.0f);
        host.events.clear();

        box.mouseWheelMove (mouseEvent (box, { 30.0f, 10.0f }, c.fine ? shift : juce::ModifierKeys()),
                            tn::test::wheel (c.dx, c.dy, c.reversed));

        SCOPED_TRACE (testing::Message() << "dx " << c.dx << " dy " << c.dy << " reversed " << c.reversed);
        expectOneWholeGesture (c.expectedHz);
    }

    ParameterHost::hostChange (frequency, 1000.0f);
    host.events.clear();
    // A zero step must record nothing, so the following -0.3 octave move is the only gesture.
    box.mouseWheelMove (mouseEvent (box, { 30.0f, 10.0f }), tn::test::wheel (0.0f, 0.0f));
    box.mouseWheelMove (mouseEvent (box, { 30.0f, 10.0f }), tn::test::wheel (0.5f, -0.5f));   // |dy| not larger: -dx
    expectOneWholeGesture (812.2524f);
}

TEST_F (DragValueFixture, SetValueClampsAndIgnoresNoNumber)
{
    box.setValue (1.0e9f, false);
    expectOneWholeGesture (20000.0f);

    host.events.clear();
    box.setValue (-5.0f, false);
    expectOneWholeGesture (20.0f);

    host.events.clear();
    // NaN is ignored, which leaves the 20 Hz from the clamp above.
    box.setValue (std::numeric_limits<float>::quiet_NaN(), false);
    box.setValue (20.0f, false);   // the current value: nothing to send
    EXPECT_TRUE (host.events.empty());
}

TEST_F (DragValueFixture, DoubleClickResetsToTheDefault)
{
    ParameterHost::hostChange (frequency, 5000.0f);
    host.events.clear();

    // The reset goes to the parameter's default of 1000 Hz as one whole gesture.
    box.mouseDoubleClick (mouseEvent (box, { 30.0f, 10.0f }));
    expectOneWholeGesture (1000.0f);
    EXPECT_NEAR (box.getValue(), 1000.0f, 0.1f);

    // Through the desktop: the framework delivers the double click after the second release, so
    // each press is a gesture of its own without a value and the reset is one whole gesture.
    ParameterHost::hostChange (frequency, 5000.0f);
    tn::test::TestWindow window (box, 60, 20);
    tn::test::DesktopPointer pointer (window);
    host.events.clear();

    pointer.click ({ 30.0f, 10.0f });
    pointer.click ({ 30.0f, 10.0f });

    ASSERT_EQ (kinds (host), (std::vector<Kind> { Kind::begin, Kind::end, Kind::begin, Kind::end,
                                                  Kind::begin, Kind::change, Kind::end }));
    EXPECT_NEAR (host.events[5].value, 1000.0f, 0.1f);
    EXPECT_NEAR (hz(), 1000.0f, 0.1f);
}

TEST_F (DragValueFixture, ClosingInTheMiddleOfADragEndsTheGesture)
{
    // A second box on the same parameter, destroyed after a press and a drag but before any
    // release.
    auto another = std::make_unique<vl::DragValue> (frequency);
    another->mouseDown (mouseEvent (*another, { 5.0f, 5.0f }));
    another->mouseDrag (mouseEvent (*another, { 5.0f, -55.0f }, { 5.0f, 5.0f }));
    // Destroying it must close the open gesture, leaving one begin and one end.
    another.reset();

    EXPECT_EQ (host.count (Kind::begin), 1);
    EXPECT_EQ (host.count (Kind::end), 1);
    EXPECT_EQ (host.events.back().kind, Kind::end);
}

TEST_F (DragValueFixture, DesktopDragAndWheelWithShift)
{
    tn::test::TestWindow window (box, 60, 20);
    tn::test::DesktopPointer pointer (window);
    const juce::Point<float> down (30.0f, 10.0f);

    // The drag leaves the box and the window on its way; the value follows the whole distance.
    pointer.press (down, shift);
    // -100 and -240 pixels lie far outside the 20-pixel-high box; with shift, 240 pixels is one
    // octave, so the first move gives 1000 x 2^(100/240), about 1335, and the second gives 2000.
    pointer.dragTo (down.translated (0.0f, -100.0f), shift);
    pointer.dragTo (down.translated (0.0f, -240.0f), shift);
    EXPECT_TRUE (box.isDragging());
    pointer.release (down.translated (0.0f, -240.0f), shift);

    EXPECT_FALSE (box.isDragging());
    ASSERT_EQ (kinds (host), (std::vector<Kind> { Kind::begin, Kind::change, Kind::change, Kind::end }));
    EXPECT_NEAR (host.events[1].value, 1000.0f * std::exp2 (100.0f / 240.0f), 0.2f);
    EXPECT_NEAR (hz(), 2000.0f, 0.2f);

    host.events.clear();
    // One wheel unit down with shift is -0.15 octave from 2000.
    pointer.wheel (down, tn::test::wheel (0.0f, -1.0f), shift);
    EXPECT_EQ (kinds (host), (std::vector<Kind> { Kind::begin, Kind::change, Kind::end }));
    EXPECT_NEAR (hz(), 2000.0f * std::exp2 (-0.15f), 0.2f);
}

juce::Colour pixelOf (vl::DragValue& box, int x, int y)
{
    // The image is cleared to opaque black, so a painted colour with alpha a reads back as its
    // channels times a.
    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::black);
    {
        juce::Graphics g (image);
        box.paintEntireComponent (g, true);
    }
    return image.getPixelAt (x, y);
}

int brightestTextLevel (vl::DragValue& box)
{
    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colours::black);
    {
        juce::Graphics g (image);
        box.paintEntireComponent (g, true);
    }

    int level = 0;

    // The largest red value anywhere in the image, used as the measure of how bright the text is
    // drawn.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            level = juce::jmax (level, (int) image.getPixelAt (x, y).getRed());

    return level;
}

TEST_F (DragValueFixture, PaintsBodyBrighterWhileDraggingAndDimsWhenDisabled)
{
    // The body is the control colour at alpha 0x73, or 0xe6 while hot; on black that scales it.
    const auto body = [] (juce::uint8 alpha)
    {
        return juce::Colour (vl::colours::control).withAlpha (alpha);
    };
    const auto expectOverBlack = [] (juce::Colour actual, juce::Colour c)
    {
        const auto a = c.getFloatAlpha();
        EXPECT_NEAR (actual.getRed(), c.getRed() * a, 1.5);
        EXPECT_NEAR (actual.getGreen(), c.getGreen() * a, 1.5);
        EXPECT_NEAR (actual.getBlue(), c.getBlue() * a, 1.5);
    };

    // (3, 10) sits on the body at its left edge; 0x73 is about 45 % opacity and 0xe6 about 90 %.
    expectOverBlack (pixelOf (box, 3, 10), body (0x73));
    EXPECT_EQ (pixelOf (box, 0, 0), juce::Colour (juce::Colours::black));   // the rounded corner

    // A press makes the body hot, and the release returns it to the resting alpha.
    box.mouseDown (mouseEvent (box, { 30.0f, 10.0f }));
    expectOverBlack (pixelOf (box, 3, 10), body (0xe6));
    box.mouseUp (mouseEvent (box, { 30.0f, 10.0f }));
    expectOverBlack (pixelOf (box, 3, 10), body (0x73));
    const auto enabledText = brightestTextLevel (box);
    EXPECT_GT (enabledText, 0xc0);

    {
        // The mouse over the box lights it as well, and its text turns white.
        tn::test::TestWindow window (box, 60, 20);
        tn::test::DesktopPointer pointer (window);
        // hover runs the lambda while the pointer is over the box and returns its result, so both
        // readings are taken in the hovered state.
        const auto [hoveredBody, hoveredText] = pointer.hover ({ 30.0f, 10.0f }, [&]
        {
            return std::pair { pixelOf (box, 3, 10), brightestTextLevel (box) };
        });
        expectOverBlack (hoveredBody, body (0xe6));
        EXPECT_GT (hoveredText, enabledText);

        pointer.leave();
        expectOverBlack (pixelOf (box, 3, 10), body (0x73));
        // Detached before the window leaves this scope, so that the box can be given another
        // parent below.
        window.removeChildComponent (&box);
    }

    juce::Component parent;
    parent.addAndMakeVisible (box);
    // Disabling the parent disables the box with it; its text must then fall below 60 % of the
    // enabled level.
    parent.setEnabled (false);
    EXPECT_LT (brightestTextLevel (box), enabledText * 6 / 10);
    parent.removeChildComponent (&box);
}

} // namespace
