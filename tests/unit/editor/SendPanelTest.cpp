// The send panel and the top bar's reference-slot buttons, with instances made under the AAX
// wrapper in one process as the AAX module makes them: texts, layout, slots taken over and taken
// back, multiple references, and the receivers' latency when a Send instance goes back to work.

#include "editor/send/SendPanel.h"
#include "editor/send/SendPanelLayout.h"
#include "editor/send/SendPanelText.h"
#include "editor/send/SlotButtons.h"
#include "engine/link/SendSlotRegistry.h"
#include "shared/LookAndFeel.h"
#include "shared/Palette.h"

#include "support/MessagePump.h"
#include "support/StateChunks.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

using tn::SendPanel;
using tn::SendPanelLayout;
using tn::SendSlotRegistry;
using tn::TonmirraProcessor;
using namespace tn::test;

// Every instance is made as under the AAX wrapper, so all of them share one slot registry in this
// process; the last test shows that under VST3 the same setSend call leaves the instance not
// sending.
const auto aax = juce::AudioProcessor::wrapperType_AAX;

// The two single-reference messages that several tests wait for; they match rows of the table
// below.
const juce::String paused = "Another track is sending now, so this one is paused.";
const juce::String theReference = "This track is the reference for Tonmirra on your mix.";

TEST (SendPanel, TextsTable)
{
    // Sending with several references gives the 1-based slot ("reference 3" for slot 2), and with
    // one reference gives "the reference". Not sending, the slot does not matter: several
    // references ask for a pick, one reference reads as paused.
    const struct { bool sending; bool multi; int slot; const char* text; } cases[] {
        { true, true, 0, "This track is reference 1 for Tonmirra on your mix." },
        { true, true, 2, "This track is reference 3 for Tonmirra on your mix." },
        { true, false, 0, "This track is the reference for Tonmirra on your mix." },
        { false, true, -1, "Pick a Send to make this track a reference." },
        { false, true, 1, "Pick a Send to make this track a reference." },
        { false, false, -1, "Another track is sending now, so this one is paused." },
        { false, false, 2, "Another track is sending now, so this one is paused." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::getSendPanelMessage (c.sending, c.multi, c.slot), juce::String (c.text))
            << c.sending << c.multi << c.slot;

    // The tooltip takes the number as shown, not the slot index: 2 gives "Send 2".
    EXPECT_EQ (tn::getSendSlotTooltip (2), "Send 2\nSends this track as reference 2.");
}

TEST (SendPanel, LayoutTable)
{
    using R = juce::Rectangle<int>;
    // At 800 x 500, three slots of 96 with gaps of 10 are 308 wide, so the first starts at (800 -
    // 308) / 2 = 246 and the third at 246 + 2 × 106 = 458. Without slots, Send This sits 8 × scale
    // below the middle and Back follows 10 × scale under it: 250 + 8 = 258, then 258 + 26 + 10 =
    // 294. At 1100 x 700 and scale 1.5, (1100 - 225) / 2 = 437.5 becomes 437, and the odd 801 x
    // 501 rounds down the same way.
    const struct { int w, h; float scale; bool slots, sendThis; R slot0, slot2, send, back; } cases[] {
        // Below the middle (250 - 16), three 96-wide slots 10 apart, centred; the wide buttons below.
        { 800, 500, 1.0f, true, false, R (246, 234, 96, 30), R (458, 234, 96, 30), R(), R (325, 288, 150, 26) },
        { 800, 500, 1.0f, false, true, R(), R(), R (325, 258, 150, 26), R (325, 294, 150, 26) },
        { 800, 500, 1.0f, false, false, R(), R(), R(), R (325, 258, 150, 26) },
        { 801, 501, 1.0f, false, true, R(), R(), R (325, 258, 150, 26), R (325, 294, 150, 26) },
        { 1600, 1000, 2.0f, true, false, R (492, 468, 192, 60), R (916, 468, 192, 60), R(), R (650, 576, 300, 52) },
        { 1100, 700, 1.5f, false, true, R(), R(), R (437, 362, 225, 39), R (437, 416, 225, 39) },
    };

    for (const auto& c : cases)
    {
        const SendPanelLayout layout (c.w, c.h, c.scale, c.slots, c.sendThis);
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << " at " << c.scale);
        EXPECT_EQ (layout.slots[0], c.slot0);
        EXPECT_EQ (layout.slots[2], c.slot2);
        EXPECT_EQ (layout.sendThis, c.send);
        EXPECT_EQ (layout.back, c.back);
    }
}

/** A send panel of an instance in a window on the desktop, clicked as a user clicks it. */
struct PanelWindow
{
    // The members are built in their declared order: the look and feel first, then the panel, then
    // the window that shows the panel, then the pointer on that window.
    explicit PanelWindow (TonmirraProcessor& p)
        : panel (p)
    {
        window.setLookAndFeel (&lookAndFeel);
    }

    // The destructor body runs before the members are destroyed, so the window lets go of the look
    // and feel while it still exists.
    ~PanelWindow()   { window.setLookAndFeel (nullptr); }

    void click (juce::Button& button)
    {
        DesktopPointer::pause (1000);
        // The button's centre is mapped through the window, so the click reaches the button by way
        // of the desktop, as a real click does.
        pointer.click (pointer.of (button, button.getLocalBounds().getCentre().toFloat()));
    }

    vl::LookAndFeel lookAndFeel;
    SendPanel panel;
    TestWindow window { panel, 800, 500 };
    DesktopPointer pointer { window };
};

/** The editor's frame update refreshes a sending instance's panel every 15 frames; how many frames
    the panel took to show what the test waits for. */
int framesUntil (SendPanel& panel, const std::function<bool()>& shown)
{
    // Only frame 15 calls updateState, as the editor's refresh does. A state that shows without a
    // refresh returns an earlier frame, and one that never shows returns -1.
    for (int frame = 1; frame <= 15; ++frame)
    {
        if (frame == 15)
            panel.updateState();

        if (shown())
            return frame;
    }

    return -1;
}

TEST (SendPanel, ASecondSenderPausesTheFirstWhichTakesItsSlotBack)
{
    // The multi-reference setting and the slot registry are shared by the whole process, so each
    // test sets the mode itself before it makes any instance.
    TonmirraProcessor::setMultiRefs (false);
    auto first = makeProcessorFor (aax);
    auto second = makeProcessorFor (aax);

    first->setSend (true, true);
    PanelWindow a (*first);
    EXPECT_TRUE (a.panel.isShownSending());
    EXPECT_EQ (a.panel.getMessage(), theReference);
    EXPECT_FALSE (a.panel.getSendThisButton().isVisible());
    EXPECT_FALSE (a.panel.getSlotButton (0).isVisible());
    EXPECT_TRUE (a.panel.getBackButton().isVisible());

    // "SEND" in the accent while sending.
    const auto accent = juce::Colour (vl::getSkin().accent);
    // The area where the panel's "SEND" title is painted; more than 30 pixels within 10 of the
    // accent count as a title drawn in the accent.
    const juce::Rectangle<int> title (300, 150, 200, 40);
    EXPECT_GT (countPixels (renderComponent (a.panel), near (accent, 10), title), 30);

    // The second instance presses Send: it takes slot 0 by force.
    second->setSend (true, true);
    EXPECT_EQ (SendSlotRegistry::get().getOwner (0), second.get());

    EXPECT_LE (framesUntil (a.panel, [&] { return a.panel.getMessage() == paused; }), 15);
    EXPECT_FALSE (a.panel.isShownSending());
    EXPECT_TRUE (a.panel.getSendThisButton().isVisible());
    // Once paused, the panel uses the layout without slots and with Send This: the buttons sit at
    // 258 and 294.
    EXPECT_EQ (a.panel.getSendThisButton().getBounds(), SendPanelLayout (800, 500, 1.0f, false, true).sendThis);
    EXPECT_EQ (a.panel.getBackButton().getBounds(), SendPanelLayout (800, 500, 1.0f, false, true).back);
    auto image = renderComponent (a.panel);
    EXPECT_EQ (countPixels (image, near (accent, 10), title), 0);
    EXPECT_GT (countPixels (image, near (juce::Colour (vl::colours::textDim), 10), title), 30);

    // "Send This Track" takes slot 0 back; the second instance pauses on its next refresh.
    a.click (a.panel.getSendThisButton());
    // The click takes the slot back at once. The second instance has not refreshed yet.
    EXPECT_EQ (SendSlotRegistry::get().getOwner (0), first.get());
    EXPECT_EQ (a.panel.getMessage(), theReference);
    EXPECT_FALSE (a.panel.getSendThisButton().isVisible());

    // A new panel reads its state when it is made, so it shows paused without any refresh.
    PanelWindow b (*second);
    EXPECT_EQ (b.panel.getMessage(), paused);
}

TEST (SendPanel, MultipleReferencesOfferTheSlotsAndTheMixPicksOne)
{
    TonmirraProcessor::setMultiRefs (true);
    auto first = makeProcessorFor (aax);
    auto second = makeProcessorFor (aax);
    auto mix = makeProcessorFor (aax);

    first->setSend (true, true);    // the first free slot: 0
    second->setSend (true, true);   // then 1
    // Slots are handed out lowest free first.
    ASSERT_EQ (SendSlotRegistry::get().findSlotOwnedBy (second.get()), 1);

    PanelWindow a (*first);
    // One character per slot button, "1" when it is toggled on: "100" means that slot 0 is lit.
    const auto lit = [&a]
    {
        juce::String s;

        for (int i = 0; i < 3; ++i)
            s << (a.panel.getSlotButton (i).getToggleState() ? "1" : "0");

        return s;
    };

    EXPECT_FALSE (a.panel.getSendThisButton().isVisible());
    EXPECT_TRUE (a.panel.getSlotButton (2).isVisible());
    EXPECT_EQ (a.panel.getSlotButton (2).getButtonText(), "Send 3");
    EXPECT_EQ (a.panel.getSlotButton (2).getTooltip(), "Send 3\nSends this track as reference 3.");
    EXPECT_EQ (lit(), "100");
    EXPECT_EQ (a.panel.getMessage(), "This track is reference 1 for Tonmirra on your mix.");

    // Picking slot 2 moves the first instance off slot 0, which leaves slot 0 free for the mix's
    // check below.
    a.click (a.panel.getSlotButton (2));
    EXPECT_EQ (SendSlotRegistry::get().findSlotOwnedBy (first.get()), 2);
    EXPECT_EQ (lit(), "001");
    EXPECT_EQ (a.panel.getMessage(), "This track is reference 3 for Tonmirra on your mix.");

    // The slot's button does not toggle itself: clicking the lit one leaves it lit.
    a.click (a.panel.getSlotButton (2));
    EXPECT_EQ (lit(), "001");

    // The mix's top bar: slot 0 free and chosen, 1 and 2 sending.
    std::array<juce::TextButton, 3> slotButtons;
    juce::Component topBar;
    vl::LookAndFeel lookAndFeel;
    topBar.setLookAndFeel (&lookAndFeel);

    for (int i = 0; i < 3; ++i)
    {
        auto& button = slotButtons[(size_t) i];
        button.setButtonText (juce::String (i + 1));
        button.onClick = [&, i]
        {
            mix->setRefSlot (i);
            tn::refreshSlotButtons (slotButtons, mix->getRefSlot());
        };
        topBar.addAndMakeVisible (button);
        // The buttons are 26 wide at x 10, 40 and 70, and 22 high from y 4.
        button.setBounds (10 + 30 * i, 4, 26, 22);
    }

    TestWindow window (topBar, 120, 30);
    DesktopPointer pointer (window);

    struct Look { float alpha; bool on; const char* tooltip; };
    const auto expectLooks = [&slotButtons] (std::array<Look, 3> looks)
    {
        for (int i = 0; i < 3; ++i)
        {
            auto& button = slotButtons[(size_t) i];
            // The alpha is kept in a byte, so it can differ from the expected value by up to half
            // a step of 1/255.
            EXPECT_NEAR (button.getAlpha(), looks[(size_t) i].alpha, 0.5f / 255.0f) << i;   // kept in a byte
            EXPECT_EQ (button.getToggleState(), looks[(size_t) i].on) << i;
            EXPECT_EQ (button.getTooltip(), juce::String (looks[(size_t) i].tooltip)) << i;
        }
    };

    tn::refreshSlotButtons (slotButtons, mix->getRefSlot());
    // The chosen slot keeps full alpha and stays lit even though nothing sends in it yet, and
    // listening to it adds no latency.
    expectLooks ({ Look { 1.0f, true, "Reference 1\nNothing sends as Send 1 yet." },
                   Look { 1.0f, false, "Reference 2\nCompare with the track sending as Send 2." },
                   Look { 1.0f, false, "Reference 3\nCompare with the track sending as Send 3." } });
    EXPECT_EQ (mix->getLinkLatency(), 0);

    // A click on "3" listens to slot 2: the link delay comes at once.
    pointer.click ({ 10.0f + 60.0f + 13.0f, 15.0f });
    EXPECT_EQ (mix->getRefSlot(), 2);
    EXPECT_EQ (mix->getLinkLatency(), 2048);
    // A free slot that is not chosen dims to 0.45, while slots that are sending stay at full
    // alpha.
    expectLooks ({ Look { 0.45f, false, "Reference 1\nNothing sends as Send 1 yet." },
                   Look { 1.0f, false, "Reference 2\nCompare with the track sending as Send 2." },
                   Look { 1.0f, true, "Reference 3\nCompare with the track sending as Send 3." } });

    // Another instance claiming slot 0 shows on the next frame's refresh.
    auto third = makeProcessorFor (aax);
    // Another instance taking slot 0 brings it to full alpha and gives it the compare tooltip.
    third->claimSendSlot (0);
    tn::refreshSlotButtons (slotButtons, mix->getRefSlot());
    expectLooks ({ Look { 1.0f, false, "Reference 1\nCompare with the track sending as Send 1." },
                   Look { 1.0f, false, "Reference 2\nCompare with the track sending as Send 2." },
                   Look { 1.0f, true, "Reference 3\nCompare with the track sending as Send 3." } });

    // And releasing it, likewise.
    third.reset();
    tn::refreshSlotButtons (slotButtons, mix->getRefSlot());
    EXPECT_NEAR (slotButtons[0].getAlpha(), 0.45f, 0.5f / 255.0f);
    EXPECT_EQ (slotButtons[0].getTooltip(), "Reference 1\nNothing sends as Send 1 yet.");

    topBar.setLookAndFeel (nullptr);
}

TEST (SendPanel, WithMultipleReferencesASenderWithoutASlotPicksOne)
{
    TonmirraProcessor::setMultiRefs (true);
    auto first = makeProcessorFor (aax);
    auto second = makeProcessorFor (aax);

    first->setSend (true, true);
    PanelWindow a (*first);
    // The second instance takes slot 0 from the first, which still sends but now has no slot.
    second->claimSendSlot (0);   // taken over: sending, but without a slot
    // A single refresh by hand, in place of the editor's 15-frame cycle.
    a.panel.updateState();

    EXPECT_FALSE (a.panel.isShownSending());
    EXPECT_EQ (a.panel.getMessage(), "Pick a Send to make this track a reference.");
    EXPECT_FALSE (a.panel.getSendThisButton().isVisible());

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (a.panel.getSlotButton (i).isVisible());
        EXPECT_FALSE (a.panel.getSlotButton (i).getToggleState());
    }

    a.click (a.panel.getSlotButton (1));
    EXPECT_EQ (SendSlotRegistry::get().findSlotOwnedBy (first.get()), 1);
    EXPECT_TRUE (a.panel.getSlotButton (1).getToggleState());
    EXPECT_EQ (a.panel.getMessage(), "This track is reference 2 for Tonmirra on your mix.");
}

TEST (SendPanel, BackToTonmirraReleasesTheSlotAndReceiversDropTheirLatency)
{
    TonmirraProcessor::setMultiRefs (false);
    auto sender = makeProcessorFor (aax);
    auto receiver = makeProcessorFor (aax);
    // Prepared so that the receiver has a latency to report.
    receiver->prepareToPlay (48000.0, 512);

    sender->setSend (true, true);
    // The receiver picks up the sender's link latency within 5 seconds or the test stops.
    ASSERT_TRUE (pumpUntil ([&] { return receiver->getLatencySamples() == 2048; }, 5000));

    PanelWindow a (*sender);
    a.click (a.panel.getBackButton());
    EXPECT_EQ (SendSlotRegistry::get().findSlotOwnedBy (sender.get()), -1);
    EXPECT_FALSE (sender->isSending());

    // The receiver's link timer (every 100 ms) notices on its next tick.
    EXPECT_EQ (receiver->getLatencySamples(), 2048);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([&] { return receiver->getLatencySamples() == 0; }, 2000));
    // The time the drop took is recorded in milliseconds, with one decimal, as a test property.
    RecordProperty ("latencyDroppedAfterMs", juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1).toStdString());

    // The panel leaves itself to the owner, who hides it once the instance no longer sends.
    EXPECT_TRUE (a.panel.isShownSending());
}

TEST (SendPanel, WithoutTheSendLinkSendingDoesNothing)
{
    TonmirraProcessor::setMultiRefs (false);
    auto vst3 = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    SendPanel panel (*vst3);
    panel.setSize (800, 500);
    vst3->setSend (true, true);
    panel.updateState();

    EXPECT_FALSE (vst3->isSending());
    EXPECT_EQ (SendSlotRegistry::get().findSlotOwnedBy (vst3.get()), -1);
    // With one reference and no sending, the panel shows the paused message.
    EXPECT_EQ (panel.getMessage(), paused);
}

} // namespace
