// The advanced panel: its layout, the range fields typed into through a window, the reset, the
// text-size buttons, the multiple-references option, and that tearing it down applies nothing.

#include "editor/panels/AdvancedPanel.h"
#include "editor/panels/AdvancedPanelLayout.h"
#include "engine/TonmirraProcessor.h"
#include "shared/LookAndFeel.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include "support/MessagePump.h"
#include "support/SyntheticKeys.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

using tn::AdvancedPanel;
using tn::AdvancedPanelLayout;
using namespace tn::test;

/** The spectrum graph as the panel's owner hands it the range: the low end kept within 20 Hz to
    5 kHz, the high end at least four times the low end and at most 20 kHz; an unchanged range
    does nothing, a changed one resets the zoomed view. */
struct GraphRange
{
    std::pair<float, float> apply (float lowHz, float highHz)
    {
        ++calls;
        const auto lo = juce::jlimit (20.0f, 5000.0f, lowHz);
        const auto hi = highHz < 4.0f * lo ? 4.0f * lo : juce::jmin (highHz, 20000.0f);

        if (lo != low || hi != high)
        {
            low = lo;
            high = hi;
            ++zoomResets;
        }

        return { low, high };
    }

    float low = 30.0f, high = 20000.0f;
    int calls = 0, zoomResets = 0;
};

TEST (AdvancedPanelLayout, RectanglesAtScales)
{
    using R = juce::Rectangle<int>;

    // Scale 1: the design itself; the six size buttons are (290 - 24 - 20) / 6 = 41 wide, 45 apart.
    const AdvancedPanelLayout one (1.0f, 290);
    EXPECT_EQ (AdvancedPanelLayout::getSize (1.0f, false), juce::Point<int> (290, 216));
    EXPECT_EQ (AdvancedPanelLayout::getSize (1.0f, true), juce::Point<int> (290, 276));
    EXPECT_EQ (one.title, R (12, 10, 290, 18));
    EXPECT_EQ (one.minCaption, R (12, 58, 36, 26));
    EXPECT_EQ (one.maxCaption, R (150, 58, 36, 26));
    EXPECT_EQ (one.sendCaption, R (12, 198, 290, 16));
    EXPECT_EQ (one.minEditor, R (46, 58, 88, 26));
    EXPECT_EQ (one.maxEditor, R (186, 58, 88, 26));
    EXPECT_EQ (one.rangeReset, R (12, 98, 266, 26));
    EXPECT_EQ (one.multiRefs, R (12, 220, 266, 26));

    const int xs1[] { 12, 57, 102, 147, 192, 237 };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (one.sizeButtons[(size_t) i], R (xs1[i], 160, 41, 26)) << i;

    // Scale 1.5: 435 wide; buttons (435 - 36 - 30) / 6 = 61.5, so x = round(67.5 i) + 18, width 62.
    const AdvancedPanelLayout big (1.5f, 435);
    EXPECT_EQ (AdvancedPanelLayout::getSize (1.5f, true), juce::Point<int> (435, 414));
    EXPECT_EQ (big.minEditor, R (69, 87, 132, 39));
    EXPECT_EQ (big.maxEditor, R (279, 87, 132, 39));
    EXPECT_EQ (big.rangeReset, R (18, 147, 399, 39));
    const int xs15[] { 18, 86, 153, 220, 288, 356 };   // halves round to even: 202.5 gives 202

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (big.sizeButtons[(size_t) i], R (xs15[i], 240, 62, 39)) << i;

    // Scale 2.2 (the largest window) with the largest text, 1.5: 3.3.
    EXPECT_EQ (AdvancedPanelLayout::getSize (3.3f, true), juce::Point<int> (957, 911));
    EXPECT_EQ (AdvancedPanelLayout::getSize (3.3f, false), juce::Point<int> (957, 713));
}

TEST (AdvancedPanel, SizeAndChildrenWithAndWithoutTheSendLink)
{
    for (const auto scale : { 0.82f, 1.0f, 1.5f, 2.2f, 3.3f })
    {
        for (const auto showSend : { false, true })
        {
            AdvancedPanel panel (30.0f, 20000.0f, scale, {}, {}, showSend);
            const AdvancedPanelLayout layout (scale, panel.getWidth());

            SCOPED_TRACE (testing::Message() << "scale " << scale << " send " << showSend);
            EXPECT_EQ (panel.getWidth(), juce::roundToInt (290.0f * scale));
            EXPECT_EQ (panel.getHeight(), juce::roundToInt ((showSend ? 276.0f : 216.0f) * scale));
            EXPECT_EQ (panel.getMinEditor().getBounds(), layout.minEditor);
            EXPECT_EQ (panel.getMaxEditor().getBounds(), layout.maxEditor);
            EXPECT_EQ (panel.getRangeResetButton().getBounds(), layout.rangeReset);
            EXPECT_EQ (panel.getSizeButton (5).getBounds(), layout.sizeButtons[5]);
            EXPECT_EQ (panel.getMultiRefsButton().getParentComponent() == &panel, showSend);
            EXPECT_EQ (panel.getMultiRefsButton().isVisible(), showSend);

            if (showSend)
            {
                EXPECT_EQ (panel.getMultiRefsButton().getBounds(), layout.multiRefs);
            }
        }
    }
}

TEST (AdvancedPanel, TheSendCaptionShowsOnlyWithTheSendLink)
{
    for (const auto showSend : { false, true })
    {
        AdvancedPanel panel (30.0f, 20000.0f, 1.0f, {}, {}, showSend);
        panel.setSize (290, 276);   // room for the caption's row either way
        const auto image = renderComponent (panel);
        const AdvancedPanelLayout layout (1.0f, 290);
        const auto dimInk = [] (juce::Colour c) { return c.getAlpha() > 80; };

        EXPECT_EQ (countPixels (image, dimInk, layout.sendCaption) > 30, showSend);
        EXPECT_GT (countPixels (image, dimInk, layout.sizeCaption), 30);
    }

    AdvancedPanel panel (30.0f, 20000.0f, 1.0f, {}, {}, true);
    EXPECT_EQ (panel.getMultiRefsButton().getButtonText(), "Multiple References");
    EXPECT_EQ (panel.getMultiRefsButton().getTooltip(),
               "Multiple References\nUp to three reference tracks (Send 1, 2, 3); pick one with Ref 1 / 2 / 3 on your mix.");
    EXPECT_EQ (panel.getRangeResetButton().getButtonText(), "Reset to 30 Hz to 20 kHz");
    EXPECT_EQ (panel.getMinEditor().getText(), "30 Hz");
    EXPECT_EQ (panel.getMaxEditor().getText(), "20 kHz");
}

/** The panel in a window on the desktop with the toolkit's look, typed into and clicked. */
struct PanelOnDesktop : ::testing::Test
{
    void open (float lowHz, float highHz, bool showSend = false)
    {
        keys.reset();
        pointer.reset();
        window.reset();
        panel.reset();

        graph.low = lowHz;
        graph.high = highHz;
        panel = std::make_unique<AdvancedPanel> (lowHz, highHz, 1.0f,
                                                 [this] (float lo, float hi) { return graph.apply (lo, hi); },
                                                 [this] (int size) { sizes.push_back (size); }, showSend);
        window = std::make_unique<TestWindow> (*panel, panel->getWidth(), panel->getHeight());
        window->setLookAndFeel (&lookAndFeel);
        pointer = std::make_unique<DesktopPointer> (*window);
        keys = std::make_unique<DesktopKeyboard> (*window);
        ASSERT_TRUE (keys->waitForWindowFocus());
    }

    ~PanelOnDesktop() override
    {
        keys.reset();
        pointer.reset();
        window.reset();
        panel.reset();
    }

    void click (juce::Component& child)
    {
        DesktopPointer::pause (1000);
        pointer->click (pointer->of (child, child.getLocalBounds().getCentre().toFloat()));
    }

    /** Clicks into the field and replaces its text by typing. */
    void enter (juce::TextEditor& field, const juce::String& text)
    {
        click (field);
        ASSERT_TRUE (field.hasKeyboardFocus (false));
        keys->press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        keys->press (juce::KeyPress::backspaceKey);
        keys->type (text);
    }

    void pressReturn()
    {
        keys->press (juce::KeyPress::returnKey);
        pumpMessages (20);
    }

    void tab()
    {
        keys->press (juce::KeyPress::tabKey);
        pumpMessages (20);
    }

    juce::String minText() const   { return panel->getMinEditor().getText(); }
    juce::String maxText() const   { return panel->getMaxEditor().getText(); }

    const FocusTurn focusTurn { true };   // the display's keyboard focus for the whole test
    vl::LookAndFeel lookAndFeel;
    GraphRange graph;
    std::vector<int> sizes;
    std::unique_ptr<AdvancedPanel> panel;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<DesktopPointer> pointer;
    std::unique_ptr<DesktopKeyboard> keys;
};

TEST_F (PanelOnDesktop, RangeFieldsTable)
{
    // Type into Min (unless null), then into Max, press Return, then move the focus away.
    const struct
    {
        const char* min;
        const char* max;
        float low, high;            // the graph's range afterwards
        const char* minShown;
        const char* maxShown;
    } cases[] {
        { "2.5k", "16 kHz", 2500.0f, 16000.0f, "2.5 kHz", "16 kHz" },
        { "100Hz", "10000", 100.0f, 10000.0f, "100 Hz", "10 kHz" },
        { "50", "100", 50.0f, 200.0f, "50 Hz", "200 Hz" },             // the graph's four-times rule
        { "1234", "19995", 1234.0f, 19995.0f, "1.234 kHz", "19.995 kHz" },
        { "10", "30000", 20.0f, 20000.0f, "20 Hz", "20 kHz" },         // the graph's limits
        { "2.5 KHZ", "16000 hz", 2500.0f, 16000.0f, "2.5 kHz", "16 kHz" },
        // Not frequencies: nothing is applied and the fields keep what was typed.
        { "abc", "16k", 30.0f, 20000.0f, "abc", "16k" },
        { "", "16k", 30.0f, 20000.0f, "", "16k" },
        { "0", "16k", 30.0f, 20000.0f, "0", "16k" },
        { "-5", "16k", 30.0f, 20000.0f, "-5", "16k" },
        { "nan", "16k", 30.0f, 20000.0f, "nan", "16k" },
        { "inf", "16k", 30.0f, 20000.0f, "inf", "16k" },
        { nullptr, "inf", 30.0f, 20000.0f, "30 Hz", "inf" },
        { nullptr, "nan", 30.0f, 20000.0f, "30 Hz", "nan" },
        { nullptr, "abc", 30.0f, 20000.0f, "30 Hz", "abc" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "\"" << (c.min != nullptr ? c.min : "(kept)") << "\" / \"" << c.max << "\"");
        graph = {};
        open (30.0f, 20000.0f);

        if (c.min != nullptr)
            enter (panel->getMinEditor(), c.min);

        enter (panel->getMaxEditor(), c.max);
        pressReturn();

        const auto callsBeforeLeaving = graph.calls;
        tab();

        EXPECT_EQ (graph.low, c.low);
        EXPECT_EQ (graph.high, c.high);
        EXPECT_EQ (minText(), juce::String (c.minShown));
        EXPECT_EQ (maxText(), juce::String (c.maxShown));
        EXPECT_EQ (graph.calls, callsBeforeLeaving);   // leaving an applied field applies nothing

        if (c.low == 30.0f && c.high == 20000.0f)
        {
            EXPECT_EQ (graph.calls, 0);
        }
    }
}

TEST_F (PanelOnDesktop, MovingThroughUnchangedFieldsChangesNothing)
{
    // Ranges whose texts once read back as other values ("1.2 kHz" for 1234 Hz).
    for (const auto& [low, high] : { std::pair { 1234.0f, 19995.0f }, std::pair { 30.0f, 20000.0f },
                                     std::pair { 999.6f, 12345.4f } })
    {
        graph = {};
        open (low, high);

        click (panel->getMinEditor());
        tab();
        ASSERT_TRUE (panel->getMaxEditor().hasKeyboardFocus (false));
        tab();
        click (panel->getMaxEditor());
        pressReturn();
        click (panel->getMinEditor());
        pressReturn();
        tab();

        EXPECT_EQ (graph.calls, 0) << low << " " << high;
        EXPECT_EQ (graph.zoomResets, 0);
    }

    // Typing the same range in another form applies nothing either, and shows the usual form.
    graph = {};
    open (2500.0f, 16000.0f);
    enter (panel->getMinEditor(), "2500");
    enter (panel->getMaxEditor(), "16 k");
    pressReturn();
    EXPECT_EQ (graph.calls, 0);
    EXPECT_EQ (minText(), "2.5 kHz");
    EXPECT_EQ (maxText(), "16 kHz");
}

TEST_F (PanelOnDesktop, ResetShowsTheRangeTheGraphAccepted)
{
    open (2500.0f, 16000.0f);
    click (panel->getRangeResetButton());
    EXPECT_EQ (graph.calls, 1);
    EXPECT_EQ (graph.low, 30.0f);
    EXPECT_EQ (graph.high, 20000.0f);
    EXPECT_EQ (minText(), "30 Hz");
    EXPECT_EQ (maxText(), "20 kHz");
}

TEST_F (PanelOnDesktop, SizeButtonsLightOneAndApplyTheSize)
{
    vl::textSizeSetting().store (4);
    open (30.0f, 20000.0f);

    const auto lit = [this]
    {
        juce::String s;

        for (int i = 0; i < 6; ++i)
            s << (panel->getSizeButton (i).getToggleState() ? "1" : "0");

        return s;
    };

    EXPECT_EQ (lit(), "000100");   // the cached size
    const auto width = panel->getWidth();

    click (panel->getSizeButton (4));
    EXPECT_EQ (lit(), "000010");
    EXPECT_EQ (sizes, std::vector<int> { 5 });
    EXPECT_EQ (panel->getWidth(), width);   // the panel keeps its size until it is opened again

    click (panel->getSizeButton (0));
    click (panel->getSizeButton (0));
    EXPECT_EQ (lit(), "100000");
    EXPECT_EQ (sizes, (std::vector<int> { 5, 1, 1 }));
}

TEST_F (PanelOnDesktop, MultipleReferencesIsTheProcessWideOption)
{
    tn::TonmirraProcessor::setMultiRefs (false);   // whatever an earlier test in this process chose
    open (30.0f, 20000.0f, true);
    auto& button = panel->getMultiRefsButton();
    EXPECT_FALSE (button.getToggleState());

    click (button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (tn::TonmirraProcessor::getMultiRefs());
    EXPECT_TRUE (vl::openMakerSettings()->getBoolValue ("tonmirraMultiRefs", false));

    // A panel opened later reads the option again.
    open (30.0f, 20000.0f, true);
    EXPECT_TRUE (panel->getMultiRefsButton().getToggleState());
    click (panel->getMultiRefsButton());
    EXPECT_FALSE (tn::TonmirraProcessor::getMultiRefs());
    EXPECT_FALSE (vl::openMakerSettings()->getBoolValue ("tonmirraMultiRefs", true));
}

TEST_F (PanelOnDesktop, TearingDownWithAnEditInAFocusedFieldAppliesNothing)
{
    for (const auto maxField : { false, true })
    {
        graph = {};
        open (30.0f, 20000.0f);
        auto& field = maxField ? panel->getMaxEditor() : panel->getMinEditor();
        enter (field, "500");
        ASSERT_TRUE (field.hasKeyboardFocus (false));

        // The owner destroys the panel first, then its window.
        panel.reset();
        EXPECT_EQ (graph.calls, 0) << maxField;
        pumpMessages (20);
        EXPECT_EQ (graph.calls, 0) << maxField;
        EXPECT_EQ (graph.low, 30.0f);
        EXPECT_EQ (graph.high, 20000.0f);
    }

    // Hiding the panel while it lives takes the focus from the field, which applies what was typed.
    graph = {};
    open (30.0f, 20000.0f);
    enter (panel->getMinEditor(), "500");
    panel->setVisible (false);
    pumpMessages (20);
    EXPECT_EQ (graph.calls, 1);
    EXPECT_EQ (graph.low, 500.0f);
}

} // namespace
