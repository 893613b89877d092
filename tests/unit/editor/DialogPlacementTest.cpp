// The window's dialogs (the save-preset dialog, the update check's result box): laid out at their
// design size, scaled with the window, never larger than the window leaves room for, centred.

#include "editor/menu/DialogPlacement.h"
#include "support/EditorHarness.h"
#include "support/GlyphRecorder.h"
#include "support/MenuHost.h"
#include "support/MessagePump.h"
#include "support/StateChunks.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace tn::test
{
namespace
{

TEST (DialogPlacement, ScaledWithTheWindowWithinAMarginAndCentred)
{
    struct Case
    {
        const char* what;
        juce::Point<int> window, dialog;
        float wanted, scale;
        juce::Point<float> topLeft;
    };

    const Case cases[] {
        { "the window's scale", { 1220, 540 }, { 450, 200 }, 1.0f, 1.0f, { 385.0f, 170.0f } },
        { "scale 2.2", { 2684, 1188 }, { 450, 200 }, 2.2f, 2.2f, { 847.0f, 374.0f } },
        { "narrower window: 352 of 450", { 368, 700 }, { 450, 200 }, 1.0f, 352.0f / 450.0f, { 8.0f, (700.0f - 200.0f * 352.0f / 450.0f) / 2.0f } },
        { "lower window: 134 of 200", { 368, 150 }, { 450, 200 }, 1.0f, 0.67f, { (368.0f - 450.0f * 0.67f) / 2.0f, 8.0f } },
        { "a scale out of reason is taken as 1", { 1220, 540 }, { 450, 200 }, std::numeric_limits<float>::quiet_NaN(), 1.0f, { 385.0f, 170.0f } },
    };

    for (const auto& c : cases)
    {
        const auto p = placeDialog (c.window, c.dialog, c.wanted);
        EXPECT_FLOAT_EQ (p.scale, c.scale) << c.what;
        EXPECT_NEAR (p.topLeft.x, c.topLeft.x, 1e-3f) << c.what;
        EXPECT_NEAR (p.topLeft.y, c.topLeft.y, 1e-3f) << c.what;
    }
}

TEST (DialogPlacement, OnTheScreenOverTheWindowWithinTheScreen)
{
    // A dialog in a window of its own (608 x 508): centred on the window at the wanted scale,
    // moved inside the screen's area less the margin of 8, and no larger than that area holds.
    struct Case
    {
        const char* what;
        juce::Rectangle<int> window, screen;
        float wanted, scale;
        juce::Point<float> topLeft;
    };

    const Case cases[] {
        { "centred", { 100, 100, 1200, 600 }, { 0, 0, 1920, 1080 }, 1.0f, 1.0f, { 396.0f, 146.0f } },
        // 912 x 762 about the window's centre (2000, 350): past the right edge and above the top.
        { "at the screen's edges", { 1500, 100, 1000, 500 }, { 0, 0, 1920, 1080 }, 1.5f, 1.5f, { 1000.0f, 8.0f } },
        // 784 / 608 across and 584 / 508 down: the height decides.
        { "larger than the screen", { 0, 0, 800, 600 }, { 0, 0, 800, 600 }, 2.0f, 584.0f / 508.0f,
          { 400.0f - 304.0f * 584.0f / 508.0f, 8.0f } },
        { "a second screen", { 2000, 200, 1000, 500 }, { 1920, 0, 1280, 1024 }, 1.0f, 1.0f, { 2196.0f, 196.0f } },
        { "a window off the screen", { -3000, 200, 1000, 500 }, { 0, 0, 1280, 1024 }, 1.0f, 1.0f, { 8.0f, 196.0f } },
    };

    for (const auto& c : cases)
    {
        const auto p = placeDialogOnScreen (c.window, c.screen, { 608, 508 }, c.wanted);
        EXPECT_FLOAT_EQ (p.scale, c.scale) << c.what;
        EXPECT_NEAR (p.topLeft.x, c.topLeft.x, 1e-3f) << c.what;
        EXPECT_NEAR (p.topLeft.y, c.topLeft.y, 1e-3f) << c.what;
    }
}

/** The stand-in window on the desktop, at a window scale, sized as the test asks. */
struct DialogsInTheWindow : ::testing::Test
{
    void open (float scale, int width, int height)
    {
        window.reset();
        host = std::make_unique<MenuHost> (*processor, scale);
        host->setSize (width, height);
        window = std::make_unique<TestWindow> (*host, width, height);
    }

    ~DialogsInTheWindow() override
    {
        window.reset();
        host.reset();
        pumpMessages (20);
    }

    /** Every text the dialog draws lies inside it and inside the window; returns them. */
    std::vector<DrawnText> checkTexts (juce::Component& dialog, const std::string& what)
    {
        const auto inWindow = dialog.getBoundsInParent().toFloat();
        std::vector<DrawnText> inDialog;

        for (const auto& t : recordTexts (*host))
            if (t.bounds.intersects (inWindow))
            {
                EXPECT_TRUE (inWindow.expanded (0.5f).contains (t.bounds)) << what << ": " << t.text << " at " << t.bounds.toString();
                EXPECT_TRUE (host->getLocalBounds().toFloat().contains (t.bounds)) << what << ": " << t.text;
                inDialog.push_back (t);
            }

        return inDialog;
    }

    std::unique_ptr<TonmirraProcessor> processor = makeProcessorFor (juce::AudioProcessor::wrapperType_VST3);
    std::unique_ptr<MenuHost> host;
    std::unique_ptr<TestWindow> window;
};

TEST_F (DialogsInTheWindow, BothDialogsFollowTheWindowsScaleAndStayInside)
{
    struct Case
    {
        const char* what;
        float scale;
        int width, height;
    };

    const Case cases[] { { "scale 1", 1.0f, 1220, 540 }, { "scale 2.2", 2.2f, 2684, 1188 }, { "368 wide", 1.0f, 368, 700 } };

    for (const auto& c : cases)
    {
        open (c.scale, c.width, c.height);

        for (const auto box : { false, true })
        {
            const auto what = std::string (c.what) + (box ? ", result box" : ", save dialog");

            if (box)
                host->showUpdateCheckResult ({ false, "1.3.1", {} }, true);
            else
                host->makeActions().savePreset();

            juce::AlertWindow* dialog = box ? host->updates.getResultBox() : host->saveDialog.getDialog();
            ASSERT_NE (dialog, nullptr) << what;
            EXPECT_EQ (dialog->getParentComponent(), host.get()) << what;
            EXPECT_TRUE (dialog->isCurrentlyModal()) << what;

            // Scaled by the window's scale, or as far as the window has room for with 8 to spare.
            const auto k = juce::jmin (c.scale, (float) (c.width - 16) / (float) dialog->getWidth(),
                                       (float) (c.height - 16) / (float) dialog->getHeight());
            const auto shown = dialog->getBoundsInParent();   // the whole pixels it covers
            EXPECT_NEAR ((float) shown.getWidth(), (float) dialog->getWidth() * k, 2.0f) << what;
            EXPECT_NEAR ((float) shown.getCentreX(), (float) c.width / 2.0f, 1.0f) << what;
            EXPECT_NEAR ((float) shown.getCentreY(), (float) c.height / 2.0f, 1.0f) << what;
            EXPECT_TRUE (host->getLocalBounds().reduced (7).contains (shown)) << what << ": " << shown.toString();

            // Its title at 18 times that scale, and all of its texts inside it.
            const auto texts = checkTexts (*dialog, what);
            const auto* title = findText (texts, box ? "Check for Updates" : "Save Preset");
            ASSERT_NE (title, nullptr) << what;
            EXPECT_NEAR (title->height, 18.0f * k, 0.01f) << what;

            if (box)
                host->updates.closeResult();
            else
                host->saveDialog.close();
        }
    }
}

TEST (DialogsInThePluginWindow, TheSaveDialogFollowsTheWindowsSizeAndTextSize)
{
    EditorHarness h;
    auto& e = *h.editor;
    runMenuItem (e, "Save Preset...");
    auto* dialog = EditorTestAccess::saveDialog (e).getDialog();
    ASSERT_NE (dialog, nullptr);

    // Scale 1 and text size 3 at 1220 x 540; scale 2.2 at 2684 x 1188; then text size 6 there,
    // where the top bar takes two rows: scale 1188 / (540 + 51), times 1.5.
    struct Step
    {
        int width, height, textSize;
        float wanted;
    };

    for (const auto& step : { Step { 1220, 540, 3, 1.0f }, Step { 2684, 1188, 3, 2.2f }, Step { 2684, 1188, 6, 1188.0f / 591.0f * 1.5f } })
    {
        e.setTextSize (step.textSize);
        e.setSize (step.width, step.height);
        const auto k = juce::jmin (step.wanted, (float) (step.width - 16) / (float) dialog->getWidth(),
                                   (float) (step.height - 16) / (float) dialog->getHeight());
        const auto shown = dialog->getBoundsInParent();   // the whole pixels it covers
        EXPECT_NEAR ((float) shown.getWidth(), (float) dialog->getWidth() * k, 2.0f) << step.width << ", text " << step.textSize;
        EXPECT_NEAR ((float) shown.getCentreX(), (float) step.width / 2.0f, 1.0f) << step.width << ", text " << step.textSize;
        EXPECT_NEAR ((float) shown.getCentreY(), (float) step.height / 2.0f, 1.0f) << step.width << ", text " << step.textSize;
        // In front of every child but those kept on top (the resizer corner, tooltips).
        for (auto* child : e.getChildren())
            if (! child->isAlwaysOnTop() && dynamic_cast<juce::TooltipWindow*> (child) == nullptr)
            {
                EXPECT_LE (e.getIndexOfChildComponent (child), e.getIndexOfChildComponent (dialog));
            }
    }

    EditorTestAccess::saveDialog (e).close();
}

} // namespace
} // namespace tn::test
