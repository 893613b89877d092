// The drop overlay: its looks on pixels, its dashed outline measured along the top edge, and that
// it lets clicks through to what lies beneath.

#include "views/DropOverlay.h"

#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include "shared/Palette.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{


/** The window beneath the overlay: a plain ground that counts the presses it gets. */
struct Beneath : juce::Component
{
    void paint (juce::Graphics& g) override          { g.fillAll (juce::Colour (vl::colours::background)); }
    void mouseDown (const juce::MouseEvent&) override   { ++presses; }

    int presses = 0;
};

struct OverlayOnWindow : juce::Component
{
    OverlayOnWindow (int w, int h, float scale)
    {
        overlay.scale = scale;
        addAndMakeVisible (beneath);
        addAndMakeVisible (overlay);
        setSize (w, h);
    }

    void resized() override
    {
        beneath.setBounds (getLocalBounds());
        overlay.setBounds (getLocalBounds());
    }

    Beneath beneath;
    DropOverlay overlay;
};

/** The lengths of the runs of accent and of other pixels along a row, from x0 to x1. */
std::vector<std::pair<bool, int>> runsAlong (const juce::Image& image, int y, int x0, int x1)
{
    std::vector<std::pair<bool, int>> runs;

    for (int x = x0; x < x1; ++x)
    {
        const auto c = image.getPixelAt (x, y);
        const auto lit = c.getRed() > 0x90;   // more than half the accent's red over the dark ground

        if (runs.empty() || runs.back().first != lit)
            runs.push_back ({ lit, 0 });

        ++runs.back().second;
    }

    return runs;
}

TEST (DropOverlay, TheOutlineIsDashedEightOnFiveOff)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        OverlayOnWindow window ((int) (500 * scale), (int) (300 * scale), scale);
        const auto image = renderComponent (window);

        // The top edge lies at y = 2 s, the stroke 2 s wide around it; inside the corners of 8 s.
        const auto y = (int) (2.0f * scale);
        auto runs = runsAlong (image, y, (int) (12 * scale), (int) (488 * scale));
        ASSERT_GT (runs.size(), 20u);
        runs.erase (runs.begin());    // partial runs at either end
        runs.pop_back();

        for (const auto& [lit, length] : runs)
            EXPECT_NEAR (length, (lit ? 8.0f : 5.0f) * scale, 1.0f) << "at scale " << scale << (lit ? ", dash" : ", gap");
    }
}

TEST (DropOverlay, BackdropIconAndTexts)
{
    OverlayOnWindow window (600, 400, 1.0f);
    auto image = renderComponent (window);
    const auto ground = juce::Colour (vl::colours::background);
    const auto cx = 300, cy = 200;

    // The backdrop over the window, inside the 2-pixel margin; the window itself outside it.
    EXPECT_TRUE (pixelNear (image, 40, 300, blend (ground, juce::Colour (vl::colours::backgroundDark), 0xe0 / 255.0f)));
    EXPECT_TRUE (pixelNear (image, 0, 200, ground));

    // The icon's shaft down the middle, 51 to 17 pixels above the centre.
    EXPECT_TRUE (pixelNear (image, cx, cy - 38, defaultAccent, 6));
    EXPECT_GT (countPixels (image, near (defaultAccent, 10), { cx - 17, cy - 51, 34, 34 }), 60);

    // The invitation in the text colour, the formats in the dim one.
    const auto invitation = boundsOfPixels (image, near (juce::Colour (vl::colours::text), 30), { 2, cy - 9, 596, 26 });
    EXPECT_GT (invitation.getWidth(), 200);
    EXPECT_NEAR (invitation.getCentreX(), cx, 3);
    const auto formats = boundsOfPixels (image, near (juce::Colour (vl::colours::textDim), 30), { 2, cy + 20, 596, 20 });
    EXPECT_NEAR (formats.getCentreX(), cx, 3);

    // A dragged file's name in its place.
    window.overlay.fileName = "Song.flac";
    image = renderComponent (window);
    const auto name = boundsOfPixels (image, near (juce::Colour (vl::colours::textDim), 30), { 2, cy + 20, 596, 20 });
    EXPECT_LT (name.getWidth(), formats.getWidth() - 40);
    EXPECT_NEAR (name.getCentreX(), cx, 3);
}

TEST (DropOverlay, APressAtItsCentreReachesTheComponentBeneath)
{
    OverlayOnWindow content (400, 300, 1.0f);
    TestWindow window (content, 400, 300);
    DesktopPointer pointer (window);

    pointer.click ({ 200.0f, 150.0f });
    EXPECT_EQ (content.beneath.presses, 1);
    bool self = true, children = true;
    content.overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

} // namespace
} // namespace tn::test
