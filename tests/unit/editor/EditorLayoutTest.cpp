// The window's children where the layout puts them, on the real window: hand-derived rectangles at
// the default size and at the largest scale, and invariants over a table of sizes and forms.

#include "engine/Parameters.h"

#include "support/EditorHarness.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

// At the default 1220 by 540 the columns add up with 8-pixel gaps and margins: graph 8 to 795,
// dynamics 803 to 959, scope 967 to 1212, leaving 8 to the right edge; vertically 42 plus 490 ends
// at 532, 8 above the bottom, and the band strip starts 6 below the graph's 474.
TEST (EditorLayout, DefaultWindowRectangles)
{
    EditorHarness h;
    auto& e = *h.editor;
    h.frame();

    EXPECT_EQ (Access::menuButton (e).getBounds(), juce::Rectangle<int> (1176, 6, 30, 22));
    EXPECT_EQ (Access::graph (e).getBounds(), juce::Rectangle<int> (8, 42, 787, 432));
    EXPECT_EQ (Access::bandStrip (e).getBounds(), juce::Rectangle<int> (8, 480, 787, 52));
    EXPECT_EQ (Access::dynamics (e).getBounds(), juce::Rectangle<int> (803, 42, 156, 490));
    EXPECT_EQ (Access::scope (e).getBounds(), juce::Rectangle<int> (967, 42, 245, 490));

    // 2684 by 1188 is 2.2 times the default size, and the graph's rectangle comes out close to 2.2
    // times its default one, e.g. 787 wide becomes 1731 against 1731.4.
    e.setSize (2684, 1188);
    EXPECT_EQ (Access::graph (e).getBounds(), juce::Rectangle<int> (18, 93, 1731, 950));
}

// One row of the size table: link picks the AAX wrapper instead of VST3, sending turns Send on
// after the first frame, and multiRefs sets the process-wide flag through setMultiRefs.
struct SizeCase
{
    const char* name;
    int width, height, textSize;
    bool link, sending, multiRefs;
};

TEST (EditorLayout, VisibleChildrenStayInsideAndTheTopBarDoesNotOverlap)
{
    const std::vector<SizeCase> cases {
        { "default", 1220, 540, 3, false, false, false },
        { "largest", 2684, 1188, 3, false, false, false },
        { "two rows", 1060, 600, 6, false, false, false },
        { "minimum", 1060, 360, 3, false, false, false },
        { "text size 6", 1500, 700, 6, false, false, false },
        { "three slot buttons", 1500, 600, 3, true, false, true },
        { "sending", 1220, 540, 3, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorHarness h (c.link ? juce::AudioProcessor::wrapperType_AAX : juce::AudioProcessor::wrapperType_VST3);
        TonmirraProcessor::setMultiRefs (c.multiRefs);
        vl::textSizeSetting() = c.textSize;
        h.frame();

        // Send goes on before the resize, so the resize and the frame after it lay out the sending
        // form.
        if (c.sending)
            h.processor->setSend (true, true);

        h.editor->setSize (c.width, c.height);
        h.frame();
        auto& e = *h.editor;
        // Children lying wholly inside this band count as top-bar items and are then checked
        // pairwise for overlap.
        const auto topBar = juce::Rectangle<int> (0, 0, e.getWidth(), e.getTopBarHeight());
        std::vector<juce::Component*> topBarItems;

        for (auto* child : e.getChildren())
        {
            // Hidden children and the resize corner are left out of both checks.
            if (! child->isVisible() || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                continue;

            EXPECT_TRUE (e.getLocalBounds().contains (child->getBounds())) << child->getName() << " " << child->getBounds().toString();

            if (topBar.contains (child->getBounds()))
                topBarItems.push_back (child);
        }

        for (size_t i = 0; i < topBarItems.size(); ++i)
            for (size_t j = i + 1; j < topBarItems.size(); ++j)
                EXPECT_FALSE (topBarItems[i]->getBounds().intersects (topBarItems[j]->getBounds()))
                    << topBarItems[i]->getName() << " and " << topBarItems[j]->getName();

        if (c.sending)
        {
            const auto& panel = Access::sendPanel (e);
            EXPECT_TRUE (panel.isVisible());
            // In the sending form the panel fills everything below the top bar, and where the
            // graph overlaps it the graph must not come later in child order, which would draw it
            // over the panel.
            EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, e.getTopBarHeight(), e.getWidth(), e.getHeight() - e.getTopBarHeight()));
            EXPECT_FALSE (Access::graph (e).isVisible() && Access::graph (e).getBounds().intersects (panel.getBounds())
                          && e.getIndexOfChildComponent (&Access::graph (e)) > e.getIndexOfChildComponent (&panel));
            h.processor->setSend (false, true);
        }

        // The two-rows case: text size 6 at the minimum width of 1060 must wrap the layout.
        if (c.textSize == 6 && c.width == 1060)
        {
            EXPECT_TRUE (e.isWrapped());
        }

        // multiRefs is a static setting, so it is reset here or it would carry into the next case
        // and later tests.
        TonmirraProcessor::setMultiRefs (false);
    }
}

TEST (EditorLayout, GraphOffCentresDynamicsAndScope)
{
    EditorHarness h;
    h.editor->setGraphVisible (false);
    h.frame();
    auto& e = *h.editor;
    const auto& dynamics = Access::dynamics (e);
    const auto& scope = Access::scope (e);
    ASSERT_TRUE (dynamics.isVisible());
    ASSERT_TRUE (scope.isVisible());
    // The gap left of the dynamics and the gap right of the scope may differ by one pixel,
    // allowing for rounding.
    const auto left = dynamics.getX();
    const auto right = e.getWidth() - scope.getRight();
    EXPECT_LE (std::abs (left - right), 1);
    EXPECT_FALSE (Access::graph (e).isVisible());
}

} // namespace
