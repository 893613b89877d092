/*
 * Checks the section header through its public state, its paint output and its mouse handlers.
 * Painting goes into a black software image that can be wider than the header, so anything drawn
 * outside the bounds shows. Pixel scans turn the picture into checks: any non-black pixel, or the
 * brightest red. Mouse tests either call the handlers with synthetic events or drive a real window
 * through a desktop pointer. A click only calls onToggle, and the expanded state changes only
 * through setExpanded.
 */
#include "shared/Palette.h"
#include "shared/SectionHeader.h"

#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

using tn::test::mouseEvent;

// Opaque black. Every painted image starts from it, so any pixel that differs from it counts as
// ink.
constexpr juce::uint32 blackGround = 0xff000000;

/** Paints the header straight into a wider image without clipping, so that anything drawn
    outside the header's bounds shows. */
juce::Image paintUnclipped (vl::SectionHeader& header, int imageWidth)
{
    juce::Image image (juce::Image::ARGB, imageWidth, header.getHeight(), true, juce::SoftwareImageType());
    // Filled with one known opaque value, so anyInk compares against black and not against cleared
    // transparent pixels.
    image.clear (image.getBounds(), juce::Colour (blackGround));
    juce::Graphics g (image);
    // Calls paint directly rather than through component painting, so no clip to the header's
    // bounds applies.
    header.paint (g);
    return image;
}

// Scans row by row and stops at the first pixel that is not the black ground. An empty area gives
// false.
bool anyInk (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getARGB() != blackGround)
                return true;

    return false;
}

TEST (SectionHeader, TooltipNamesTheSectionAndExplainsTheClick)
{
    // Built through CharPointer_UTF8 so the multi-byte sequence is read as one character and not
    // as separate bytes.
    const juce::String bullet (juce::CharPointer_UTF8 ("\xe2\x80\xa2 "));
    const juce::String body = "\nClick to show or hide these controls.\n\n" + bullet
                            + "A hidden section shows a short summary of its settings";

    // Upper-case titles become a capitalised heading, e.g. "BANDS" gives "Bands". A lower-case
    // title is kept as it is. An empty title gives an empty heading, so the tooltip then begins
    // with the body's newline.
    const std::pair<const char*, const char*> cases[] {
        { "BANDS", "Bands" },
        { "DISPLAY", "Display" },
        { "ANALYSIS", "Analysis" },
        { "X", "X" },
        { "already mixed", "already mixed" },
        { "", "" },
    };

    for (const auto& [title, heading] : cases)
    {
        vl::SectionHeader header (title);
        EXPECT_EQ (header.getTooltip(), juce::String (heading) + body) << title;
        // The title itself keeps the text as given; only the tooltip heading is recased.
        EXPECT_EQ (header.getTitle(), juce::String (title));
    }

    vl::SectionHeader header ("BANDS");
    // Defaults of a new header: pointing-hand cursor, expanded, clickable, scale 1.
    EXPECT_EQ (header.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (header.isExpanded());
    EXPECT_TRUE (header.clickable);
    EXPECT_EQ (header.scale, 1.0f);
}

TEST (SectionHeader, ReleaseInsideAsksTheOwnerToToggle)
{
    vl::SectionHeader header ("BANDS");
    header.setSize (120, 20);
    int toggles = 0;
    header.onToggle = [&toggles] { ++toggles; };

    // Inside means the position rounds to a whole pixel within 0..119 by 0..19. So -0.4 rounds to
    // 0 and counts, while 119.6 rounds to 120 and does not. The far edges 120 and 20 are outside.
    const std::pair<juce::Point<float>, bool> releases[] {
        { { 0.0f, 0.0f }, true },
        { { 119.0f, 19.0f }, true },
        { { 60.0f, 10.0f }, true },
        { { -0.4f, 10.0f }, true },     // whole pixels: rounds to 0
        { { 119.6f, 10.0f }, false },   // rounds to 120
        { { 120.0f, 10.0f }, false },
        { { -1.0f, 10.0f }, false },
        { { 60.0f, 20.0f }, false },
        { { 60.0f, -1.0f }, false },
    };

    for (const auto& [at, inside] : releases)
    {
        // Reset for each case, so the expectation counts only this one release.
        toggles = 0;
        // Only the release point varies; the other point stays at the middle of the header.
        header.mouseUp (mouseEvent (header, at, { 60.0f, 10.0f }));
        EXPECT_EQ (toggles, inside ? 1 : 0) << at.toString();
    }

    // The owner decides: the header does not change its own state.
    EXPECT_TRUE (header.isExpanded());

    // A header that is not clickable ignores even a release in its middle.
    header.clickable = false;
    toggles = 0;
    header.mouseUp (mouseEvent (header, { 60.0f, 10.0f }));
    EXPECT_EQ (toggles, 0);

    header.clickable = true;
    // With no callback set, the release must simply return without calling anything.
    header.onToggle = nullptr;
    header.mouseUp (mouseEvent (header, { 60.0f, 10.0f }));   // no owner: nothing happens
}

TEST (SectionHeader, RepaintsOnlyWhenWhatItShowsChanges)
{
    vl::SectionHeader header ("DISPLAY");
    header.setSize (200, 20);
    // take() is read as the number of repaints since the previous take, so each check sees only
    // the step before it.
    auto* counter = &tn::test::countRepaints (header);

    EXPECT_EQ (header.getSummary(), "");
    header.setSummary ("Smooth 1/6");
    EXPECT_EQ (header.getSummary(), "Smooth 1/6");
    EXPECT_EQ (counter->take(), 1);

    // Setting the same text again must not repaint.
    header.setSummary ("Smooth 1/6");
    EXPECT_EQ (counter->take(), 0);

    header.setExpanded (false);
    EXPECT_FALSE (header.isExpanded());
    EXPECT_EQ (counter->take(), 1);

    // Entering and leaving each repaint once for the hover look, which gives the count of 2.
    header.mouseEnter (mouseEvent (header, { 5.0f, 5.0f }));
    header.mouseExit (mouseEvent (header, { 5.0f, 5.0f }));
    EXPECT_EQ (counter->take(), 2);
}

// A probe pixel, and whether it must be inked when the header is expanded and when it is
// collapsed.
struct TrianglePoint { int x; int y; bool expandedInk; bool collapsedInk; };

TEST (SectionHeader, TrianglePointsDownWhenOpenAndLeftWhenClosed)
{
    // At scale 2 in 200 x 24 the triangle's 16-pixel square starts at (180, 4).
    vl::SectionHeader header ("BANDS");
    header.scale = 2.0f;
    header.setSize (200, 24);

    // The square covers x 180..195 and y 4..19. (188, 9) lies inside both triangles. (183, 16) at
    // the lower left lies in neither. The remaining points tell the two shapes apart.
    const TrianglePoint points[] {
        { 188, 9, true, true },     // the middle of both
        { 192, 9, true, true },
        { 183, 16, false, false },  // lower left of the square: neither
        { 184, 6, false, false },   // above the down triangle's top edge and off the left one
        { 192, 15, false, true },   // low on the right: only the left-pointing one
        { 183, 8, true, false },    // high on the left: only the down-pointing one
    };

    // Inked probes must equal textDim exactly, so they sit away from anti-aliased edges.
    const auto dim = juce::Colour (vl::colours::textDim);

    for (const auto expanded : { true, false })
    {
        header.setExpanded (expanded);
        const auto image = paintUnclipped (header, 200);

        for (const auto& p : points)
        {
            const auto pixel = image.getPixelAt (p.x, p.y);
            const auto inked = expanded ? p.expandedInk : p.collapsedInk;

            if (inked)
                EXPECT_EQ (pixel, dim) << "expanded " << expanded << " at " << p.x << "," << p.y;
            else
                EXPECT_EQ (pixel.getARGB(), blackGround) << "expanded " << expanded << " at " << p.x << "," << p.y;
        }
    }
}

TEST (SectionHeader, SummaryShowsOnlyWhileCollapsedAndClickable)
{
    vl::SectionHeader header ("BANDS");
    header.setSize (220, 20);
    header.setSummary ("Low 120 Hz");

    // Title at the left, summary right-aligned before the 6-pixel gap and the 12-pixel triangle box.
    const juce::Rectangle<int> summaryArea (120, 0, 82, 20);
    // At width 220 the 12-pixel triangle box starts at 208 and the gap covers 202..207. The
    // summary must therefore end at 201, and starting the area at 120 keeps the title out of it.
    const juce::Rectangle<int> gap (202, 0, 6, 20);

    auto image = paintUnclipped (header, 220);
    EXPECT_TRUE (anyInk (image, { 0, 0, 40, 20 }));   // the title
    // While expanded, no summary is drawn.
    EXPECT_FALSE (anyInk (image, summaryArea));

    header.setExpanded (false);
    image = paintUnclipped (header, 220);
    EXPECT_TRUE (anyInk (image, summaryArea));
    EXPECT_FALSE (anyInk (image, gap));

    // Its ink is the dim text colour: never brighter than it, and blue-grey.
    juce::Colour brightest (blackGround);

    // Keeps the whole colour of the pixel with the highest blue in the summary columns over the
    // full height.
    for (int y = 0; y < 20; ++y)
        for (int x = summaryArea.getX(); x < summaryArea.getRight(); ++x)
            if (image.getPixelAt (x, y).getBlue() > brightest.getBlue())
                brightest = image.getPixelAt (x, y);

    const juce::Colour dim (vl::colours::textDim);
    // The brightest blue is above half of textDim's blue but not above it, and red stays at or
    // below blue.
    EXPECT_GT (brightest.getBlue(), dim.getBlue() / 2);
    EXPECT_LE (brightest.getBlue(), dim.getBlue());
    EXPECT_LE (brightest.getRed(), brightest.getBlue());

    // A header that is not clickable draws only its title: x 60..219 stays blank even while
    // collapsed with a summary set.
    header.clickable = false;
    image = paintUnclipped (header, 220);
    EXPECT_TRUE (anyInk (image, { 0, 0, 40, 20 }));
    EXPECT_FALSE (anyInk (image, { 60, 0, 160, 20 }));   // neither summary nor triangle
}

TEST (SectionHeader, NarrowCollapsedHeaderStaysInsideItsBounds)
{
    // At scale 2 the header is 60 by 40, so the long summary and the triangle must fit the doubled
    // size too.
    for (const auto scale : { 1.0f, 2.0f })
    {
        vl::SectionHeader header ("ANALYSIS");
        header.scale = scale;
        header.setSize (juce::roundToInt (30.0f * scale), juce::roundToInt (20.0f * scale));
        header.setExpanded (false);
        header.setSummary ("A long summary of many settings");

        const auto image = paintUnclipped (header, header.getWidth() + 200);
        EXPECT_TRUE (anyInk (image, header.getLocalBounds()));
        // The 200-pixel strip right of the header must stay black: nothing overflows past the
        // width.
        EXPECT_FALSE (anyInk (image, { header.getWidth(), 0, 200, header.getHeight() })) << scale;
    }
}

// Highest red channel in the area, or 0 if the area is empty. It tells the normal text colour from
// white.
int brightestRed (const juce::Image& image, juce::Rectangle<int> area)
{
    int level = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            level = juce::jmax (level, (int) image.getPixelAt (x, y).getRed());

    return level;
}

TEST (SectionHeader, DesktopMouseHoverAndClicks)
{
    vl::SectionHeader header ("BANDS");
    header.scale = 2.0f;
    // A real window of 200 by 24 holds the header, and the pointer moves the desktop mouse inside
    // it.
    tn::test::TestWindow window (header, 200, 24);
    tn::test::DesktopPointer pointer (window);
    int toggles = 0;
    header.onToggle = [&toggles] { ++toggles; };

    const juce::Rectangle<int> titleArea (0, 0, 100, 24);
    const juce::Point<int> triangleMiddle (188, 9);

    // Away from the mouse: the plain title and the dim triangle; under it, white and the accent.
    auto image = paintUnclipped (header, 200);
    EXPECT_EQ (brightestRed (image, titleArea), juce::Colour (vl::colours::text).getRed());
    EXPECT_EQ (image.getPixelAt (triangleMiddle.x, triangleMiddle.y), juce::Colour (vl::colours::textDim));

    // The lambda's image is taken while the pointer rests over the header.
    image = pointer.hover ({ 100.0f, 12.0f }, [&] { return paintUnclipped (header, 200); });
    // Under the mouse the title reaches full red (white) and the triangle's middle takes the
    // skin's accent.
    EXPECT_EQ (brightestRed (image, titleArea), 0xff);
    EXPECT_EQ (image.getPixelAt (triangleMiddle.x, triangleMiddle.y), juce::Colour (vl::getSkin().accent));

    // Pressed inside, released outside: no click. Pressed and released inside: one.
    pointer.press ({ 100.0f, 12.0f });
    // x 260 lies beyond the header's 200-pixel width, so the release is outside.
    pointer.dragTo ({ 260.0f, 12.0f });
    pointer.release ({ 260.0f, 12.0f });
    EXPECT_EQ (toggles, 0);

    tn::test::DesktopPointer::pause (1000);
    pointer.click ({ 20.0f, 12.0f });
    EXPECT_EQ (toggles, 1);
    // The toggle was asked for, but the expanded state is left to the owner, and onToggle here
    // only counts.
    EXPECT_TRUE (header.isExpanded());   // the owner decides

    // A header that cannot be clicked neither lights up nor asks.
    header.clickable = false;
    tn::test::DesktopPointer::pause (1000);
    pointer.click ({ 20.0f, 12.0f });
    EXPECT_EQ (toggles, 1);
    // Hovering a header that cannot be clicked keeps the title at the plain text colour.
    image = pointer.hover ({ 100.0f, 12.0f }, [&] { return paintUnclipped (header, 200); });
    EXPECT_EQ (brightestRed (image, titleArea), juce::Colour (vl::colours::text).getRed());
}

} // namespace
