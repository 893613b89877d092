// What the window does with its menu's setters, the update notice, the about and phone call-outs,
// the match status's widths and, under the AAX wrapper, Send, the send panel and the slot buttons
// of two instances in one process.

#include "editor/send/SendPanelText.h"
#include "engine/Parameters.h"
#include "engine/link/SendSlotRegistry.h"
#include "phone/PhonePanel.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"
#include "shared/UpdateCheck.h"

#include "support/EditorHarness.h"
#include "support/PhoneTestClient.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

// Clicks the centre of c, mapped through the pointer's of into its coordinates, after a 500 ms
// pause before each click.
void click (DesktopPointer& pointer, juce::Component& c)
{
    DesktopPointer::pause (500);
    pointer.click (pointer.of (c, c.getLocalBounds().getCentre().toFloat()));
}

TEST (EditorPanels, ShowTipsFollowsInEveryWindow)
{
    EditorHarness a, b;
    a.frame();
    b.frame();
    ASSERT_NE (Access::tips (*a.editor).getWindow(), nullptr);

    const auto menu = a.editor->buildMenu();
    // The second argument makes the iterator descend into submenus, so the item is found wherever
    // it sits; its action runs directly without the menu being shown.
    juce::PopupMenu::MenuItemIterator items (menu, true);

    while (items.next())
        if (items.getItem().text == "Show Tips")
            items.getItem().action();

    // The acting window drops its tips at once, while the other window picks up the shared setting
    // only on its next frame.
    EXPECT_EQ (Access::tips (*a.editor).getWindow(), nullptr);   // this window at once
    EXPECT_NE (Access::tips (*b.editor).getWindow(), nullptr);
    b.frame();                                                   // the other on its next frame
    EXPECT_EQ (Access::tips (*b.editor).getWindow(), nullptr);
    EXPECT_FALSE (vl::getShowTips());
}

TEST (EditorPanels, SettersClampWhatTheyStore)
{
    EditorHarness h;
    // The range is clamped to 20 Hz to 20 kHz: 10 becomes 20 and 30000 becomes 20000, and the
    // clamped pair is both returned and stored in uiState as fmin and fmax.
    EXPECT_EQ (h.editor->setGraphRange (10.0f, 30000.0f), std::make_pair (20.0f, 20000.0f));
    EXPECT_EQ ((double) h.processor->uiState.getProperty ("fmin"), 20.0);
    EXPECT_EQ ((double) h.processor->uiState.getProperty ("fmax"), 20000.0);

    // Text size is kept within 1 to 6, so 9 stores 6 and 0 stores 1; the larger text must not
    // leave the window below its minimum size.
    h.editor->setTextSize (9);
    EXPECT_EQ (vl::getTextSize(), 6);
    EXPECT_GE (h.editor->getWidth(), h.editor->getMinimumWidth());
    EXPECT_GE (h.editor->getHeight(), h.editor->getMinimumHeight());
    h.editor->setTextSize (0);
    EXPECT_EQ (vl::getTextSize(), 1);
}

TEST (EditorPanels, ACachedNewerVersionShowsTheUpdateButtonWithRoom)
{
    // The harness does not open the window yet, so the settings written below are in place before
    // it reads them on open.
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    LoopbackHttpServer service;
    auto info = vl::getProductInfo();
    info.version = "1.3.1";
    info.serviceUrl = juce::String (service.address()) + "/svc";
    vl::setProductInfo (info);

    auto settings = vl::openProductSettings();
    // A check an hour old (3600 times 1000 ms) that found 1.4.0, newer than the product's 1.3.1;
    // the loopback server sits at the service address, so any request would be counted.
    vl::writeSetting (*settings, "updateCheckedAt", juce::String (juce::Time::currentTimeMillis() - 3600 * 1000));
    vl::writeSetting (*settings, "latestVersion", "1.4.0");
    vl::writeSetting (*settings, "latestUrl", "https://www.valdoren-audio.example/get");

    auto& e = h.open();
    auto& update = Access::button (e, "Update");
    ASSERT_TRUE (pumpUntil ([&update] { return update.isVisible(); }, 5000));
    // No request reached the service, so the button came from the cached result alone.
    EXPECT_EQ (service.numRequests(), 0u);
    EXPECT_EQ (update.getButtonText(), "Update to 1.4.0");

    // The top bar made room: the button lies inside it and beside, not over, its neighbours.
    EXPECT_TRUE (e.getLocalBounds().contains (update.getBounds()));

    for (auto* other : { &Access::button (e, "Phone"), &Access::button (e, "Stereo Scope"),
                         static_cast<juce::Button*> (&Access::menuButton (e)) })
        EXPECT_FALSE (update.getBounds().intersects (other->getBounds())) << other->getName();
}

TEST (EditorPanels, AboutOpensAtTheMenuButtonAtTheWindowsScale)
{
    EditorHarness h;
    // 2684 by 1188 gives a UI scale of 2.2, and the about panel scales with it: 704 is 320 times
    // 2.2.
    h.editor->setSize (2684, 1188);
    ASSERT_FLOAT_EQ (h.editor->getUiScale(), 2.2f);
    h.editor->showAbout();

    auto& callOut = Access::aboutCallOut (*h.editor);
    ASSERT_NE (callOut.getBox(), nullptr);
    EXPECT_EQ (callOut.getBox()->getParentComponent(), h.editor.get());
    EXPECT_EQ (callOut.getPanel()->getWidth(), 704);
    EXPECT_EQ (callOut.getPanel()->getHeight(), 471);
    EXPECT_TRUE (callOut.getBox()->getBounds().getBottom() > Access::menuButton (*h.editor).getBottom());
}

TEST (EditorPanels, PhoneButtonOpensThePanelAndFollowsTheStream)
{
    EditorHarness h;
    h.frame();
    // The stream takes its address from the loopback source for this process.
    h.processor->phoneStream.setAddressSource ([] { return loopbackAddressForThisProcess(); });
    DesktopPointer pointer (*h.editor);
    auto& phone = Access::button (*h.editor, "Phone");
    click (pointer, phone);

    auto* panel = dynamic_cast<PhonePanel*> (Access::phoneCallOut (*h.editor).getPanel());
    ASSERT_NE (panel, nullptr);
    // Opening the panel alone leaves the Phone button off; it turns on only once the panel's own
    // button starts the stream.
    EXPECT_FALSE (phone.getToggleState());

    auto& box = *Access::phoneCallOut (*h.editor).getBox();
    click (pointer, panel->getButton());
    EXPECT_TRUE (h.processor->phoneStream.isRunning());
    EXPECT_TRUE (phone.getToggleState());
    EXPECT_EQ (box.getParentComponent(), h.editor.get());

    // Closing the window closes the panel; the stream keeps running.
    h.close();
    EXPECT_TRUE (h.processor->phoneStream.isRunning());
    // The processor still runs its stream after the window closes, so the test stops it itself.
    h.processor->phoneStream.stop();
}

TEST (EditorPanels, MatchStatusWidthsFollowTheLayout)
{
    struct Case { bool on; int width; int expected; };
    // Widths at 2684 are the default ones scaled by 2.2: 100 becomes 220 and 164 becomes 360.8,
    // rounded to 361.
    const std::vector<Case> cases { { false, 1220, 100 }, { true, 1220, 164 }, { false, 2684, 220 }, { true, 2684, 361 } };

    for (const auto& c : cases)
    {
        EditorHarness h;
        h.editor->setSize (c.width, c.width == 1220 ? 540 : 1188);
        setPlainParameter (*h.processor, ParamIds::match, c.on ? 1.0f : 0.0f);
        h.frame();
        EXPECT_EQ (Access::matchStatus (*h.editor).getWidth(), c.expected) << c.width << (c.on ? " on" : " off");
    }
}

struct TwoInstances : ::testing::Test
{
    // Send is switched off in both instances before either harness is destroyed, the second before
    // the first, and the static multiRefs flag is reset for later tests.
    ~TwoInstances() override
    {
        for (auto* h : { second.get(), first.get() })
            if (h != nullptr)
                h->processor->setSend (false, false);

        second.reset();
        first.reset();
        TonmirraProcessor::setMultiRefs (false);
    }

    std::unique_ptr<EditorHarness> first = std::make_unique<EditorHarness> (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<EditorHarness> second = std::make_unique<EditorHarness> (juce::AudioProcessor::wrapperType_AAX);

    // The windows must not overlap where the test clicks: the framework gives a point to the
    // window on top there.
    TwoInstances()   { second->editor->setTopLeftPosition (0, 600); }
};

TEST_F (TwoInstances, ASecondSendPausesTheFirstWhichTakesItsSlotBack)
{
    auto& a = *first->editor;
    auto& b = *second->editor;
    first->frame();
    second->frame();

    DesktopPointer pa (a);
    click (pa, Access::button (a, "Send"));
    // One click on the first window's Send shows the send panel, switches to the sending layout
    // and hides the ref pill.
    EXPECT_TRUE (Access::sendPanel (a).isVisible());
    EXPECT_TRUE (Access::sendingInLayout (a));
    EXPECT_FALSE (Access::refPill (a).isVisible());

    DesktopPointer pb (b);
    click (pb, Access::button (b, "Send"));
    // The second window's Send takes slot 0 away from the first.
    EXPECT_EQ (SendSlotRegistry::get().getOwner (0), second->processor.get());

    // After fifteen frames the first window shows that it lost the slot, and its panel offers Send
    // This Track to claim slot 0 back.
    first->frames (15);
    EXPECT_EQ (Access::sendPanel (a).getMessage(), "Another track is sending now, so this one is paused.");
    EXPECT_EQ (Access::sendPanel (a).getSendThisButton().getButtonText(), "Send This Track");
    EXPECT_TRUE (Access::sendPanel (a).getSendThisButton().isVisible());

    click (pa, Access::sendPanel (a).getSendThisButton());
    EXPECT_EQ (SendSlotRegistry::get().getOwner (0), first->processor.get());

    // Back to normal work.
    first->frames (15);
    // Back leaves the sending form: after one frame the layout is normal again and the ref pill
    // returns.
    click (pa, Access::sendPanel (a).getBackButton());
    first->frame();
    EXPECT_FALSE (Access::sendingInLayout (a));
    EXPECT_FALSE (Access::sendPanel (a).isVisible());
    EXPECT_TRUE (Access::refPill (a).isVisible());
}

TEST_F (TwoInstances, SlotButtonsFollowClaimsWithinOneFrame)
{
    // With several references allowed the slot buttons show; a slot nobody sends on is drawn at
    // alpha 0.45 with a tooltip saying so.
    TonmirraProcessor::setMultiRefs (true);
    auto& mix = *first->editor;
    first->frame();
    second->frame();

    auto& one = Access::button (mix, "1");
    auto& three = Access::button (mix, "3");
    ASSERT_TRUE (one.isVisible());
    ASSERT_TRUE (three.isVisible());
    EXPECT_NEAR (three.getAlpha(), 0.45f, 0.01f);
    EXPECT_TRUE (three.getTooltip().contains ("Nothing sends as Send 3 yet."));

    // Slot index 2 is the one shown as Send 3; the first window's next frame brightens it to full
    // alpha and changes its tooltip.
    second->processor->claimSendSlot (2);
    first->frame();
    EXPECT_FLOAT_EQ (three.getAlpha(), 1.0f);
    EXPECT_TRUE (three.getTooltip().contains ("Compare with the track sending as Send 3."));

    DesktopPointer pointer (mix);
    click (pointer, three);
    // Clicking slot 3 sets the first processor's reference slot to index 2 and leaves only that
    // button toggled.
    EXPECT_EQ (first->processor->getRefSlot(), 2);
    EXPECT_TRUE (three.getToggleState());
    EXPECT_FALSE (one.getToggleState());
}

} // namespace

namespace
{

TEST (EditorPanels, MenuOpensFromARealClickWithTheWindowsItems)
{
    EditorHarness h;
    h.frame();
    h.editor->setSkin (2);

    juce::StringArray captions;
    const auto menu = h.editor->buildMenu();

    // Without the recursive flag the iterator lists only top-level items, so these are the menu's
    // own captions with separators skipped.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (! items.getItem().isSeparator)
            captions.add (items.getItem().text);

    EXPECT_EQ (captions, juce::StringArray ({ "Presets", "Skins", "Advanced Controls...", "Show Tips", "Check for Updates",
                                              "About Tonmirra" }));

    // Of the six skin item IDs starting at firstSkinItemId, only the one for skin 2 is ticked
    // after setSkin (2).
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID >= MainMenu::firstSkinItemId && items.getItem().itemID < MainMenu::firstSkinItemId + 6)
        {
            EXPECT_EQ (items.getItem().isTicked, items.getItem().itemID == MainMenu::firstSkinItemId + 2);
        }

    DesktopPointer pointer (*h.editor);
    click (pointer, Access::menuButton (*h.editor));
    // SafePointer turns null if the menu window is deleted, so the check after closing holds
    // whether the window is destroyed or only hidden.
    juce::Component::SafePointer<juce::Component> window (Access::mainMenu (*h.editor).getWindow());
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_GE (window->getWidth(), 200);

    h.close();   // the menu closes with the window
    EXPECT_TRUE (window == nullptr || ! window->isVisible());
}

} // namespace
