// The window's placement of its children and of what it paints: hand-derived rectangles, the
// top bar's forms at their thresholds, and invariants over a table of sizes.
//
// Title widths at scale 1 and t 1 (measured with the embedded face): maker 102.07, product 102.27,
// so M = P = 103 at scale 1 and 225 at scale 2.2; "SPECTRUM" in the graph's title font is 95 wide
// with its 4 px in a 787 x 432 graph.

#include "editor/layout/WindowLayout.h"

#include "shared/Fonts.h"
#include "shared/Settings.h"
#include "shared/Palette.h"
#include "views/refpill/RefPill.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using Rect = juce::Rectangle<int>;

/** A pill as wide as the drop invitation: 142 at scale 1, or 30 narrow. */
int fixedPillWidth (float scale, bool narrow)
{
    return juce::roundToInt ((narrow ? 30.0f : 142.0f) * scale);
}

struct Options
{
    bool graph = true, stereo = true, dynamics = true, bands = true;
    bool sidebar = false, strip = false, update = false, link = false, slots = false, sending = false, match = false;
    int bandCount = 7;
};

Options withMatch()
{
    Options o;
    o.match = true;
    return o;
}

tn::LayoutInputs makeInputs (int width, int height, int textSize, Options o = {})
{
    vl::setTextSize (textSize);

    tn::LayoutInputs in;
    in.width = width;
    in.height = height;
    in.textScale = vl::getTextScale();
    in.graphOn = o.graph;
    in.stereoOn = o.stereo;
    in.dynamicsOn = o.dynamics;
    in.bandSummaryOn = o.bands;
    in.sidebarShown = o.sidebar;
    in.refStripShown = o.strip;
    in.updateVisible = o.update;
    in.linkAvailable = o.link;
    in.multipleReferences = o.slots;
    in.sending = o.sending;
    in.matchOn = o.match;
    in.bandCount = o.bandCount;
    in.pillWidth = fixedPillWidth;
    return in;
}

std::map<juce::String, Rect> visibleByName (const tn::WindowLayout& l)
{
    std::map<juce::String, Rect> m;

    for (const auto& [name, r] : tn::getVisibleChildren (l))
        m[name] = r;

    return m;
}

class WindowLayoutTest : public ::testing::Test
{
protected:
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
};

TEST_F (WindowLayoutTest, DefaultWindowAtScaleOneAndTwoPointTwo)
{
    struct Case
    {
        int width, height;
        const char* child;
        Rect bounds;
    };

    // 1220 x 540, text size 3, VST3, default panels, controls bar off. Top bar 34. Row 1 from the
    // right: margin 14, Menu 30 x 22 at y (34 - 22) / 2 = 6, gap 6, Phone 76, gap 12, the four
    // icons 30 wide 3 apart: E = 953. Titles P + M + 14 = 220; the pill fits whole (721 - 298 - 68
    // - 14 - 142 >= 0) at 220 + 14, y (34 - 24) / 2 = 5. Listen caption room: x = 376 + 68 = 444;
    // room 941 - 96 - 444 - 4 - 10 - 100 - 8 = 279, so Listen is 150; centring over the graph
    // (c = 8 + 393 - 184 = 217) does not move it left. Content (8, 42, 1204, 490): the scope is
    // min (max (232, min (301, 400)), 245) = 245 wide, gap 8, dynamics 156, gap 8, the column
    // 787 wide; band strip 52 at the bottom, gap 6, the graph the rest. The graph's title row:
    // title height R(17 x 1.6745) = 28, buttons 26 high at y 43; Hide Controls at 8 + 95 + 8.
    // 2684 x 1188: s = 2.2, top bar 75, padding 18, content (18, 93, 2648, 1077); the scope
    // min (max (510, min (662, 880)), 538) = 538, gap 18, dynamics 343, gap 18; band strip 114,
    // gap 13. Row 1: margin 31, Menu 66 x 48 at y 13, gap 13, Phone 167, gap 26, icons 66 wide 7
    // apart: E = 2096; pill at 450 + 31 + 31 = 512 (312 x 53 at y 11); Listen at 824 + 150 = 974,
    // min (615, 330) wide.
    const Case cases[] {
        { 1220, 540, "menuButton", { 1176, 6, 30, 22 } },
        { 1220, 540, "phoneButton", { 1094, 6, 76, 22 } },
        { 1220, 540, "stereoButton", { 1052, 6, 30, 22 } },
        { 1220, 540, "dynamicsButton", { 1019, 6, 30, 22 } },
        { 1220, 540, "bandSummaryButton", { 986, 6, 30, 22 } },
        { 1220, 540, "spectrumButton", { 953, 6, 30, 22 } },
        { 1220, 540, "refPill", { 234, 5, 142, 24 } },
        { 1220, 540, "listenSegments", { 444, 5, 150, 24 } },
        { 1220, 540, "monoButton", { 602, 5, 48, 24 } },
        { 1220, 540, "sideButton", { 650, 5, 48, 24 } },
        { 1220, 540, "matchStatus", { 708, 5, 100, 24 } },
        { 1220, 540, "graph", { 8, 42, 787, 432 } },
        { 1220, 540, "bandStrip", { 8, 480, 787, 52 } },
        { 1220, 540, "dynamicsPanel", { 803, 42, 156, 490 } },
        { 1220, 540, "stereoScope", { 967, 42, 245, 490 } },
        { 1220, 540, "controlsButton", { 111, 43, 96, 26 } },
        { 1220, 540, "holdButton", { 213, 43, 34, 26 } },
        { 1220, 540, "resetButton", { 250, 43, 34, 26 } },
        { 2684, 1188, "menuButton", { 2587, 13, 66, 48 } },
        { 2684, 1188, "phoneButton", { 2407, 13, 167, 48 } },
        { 2684, 1188, "spectrumButton", { 2096, 13, 66, 48 } },
        { 2684, 1188, "refPill", { 512, 11, 312, 53 } },
        { 2684, 1188, "listenSegments", { 974, 11, 330, 53 } },
        { 2684, 1188, "monoButton", { 1322, 11, 106, 53 } },
        { 2684, 1188, "matchStatus", { 1556, 11, 220, 53 } },
        { 2684, 1188, "graph", { 18, 93, 1731, 950 } },
        { 2684, 1188, "bandStrip", { 18, 1056, 1731, 114 } },
        { 2684, 1188, "dynamicsPanel", { 1767, 93, 343, 1077 } },
        { 2684, 1188, "stereoScope", { 2128, 93, 538, 1077 } },
    };

    for (const auto& c : cases)
    {
        const auto l = tn::computeWindowLayout (makeInputs (c.width, c.height, 3));
        const auto children = visibleByName (l);
        ASSERT_EQ (children.count (c.child), 1u) << c.child << " at " << c.width;
        EXPECT_EQ (children.at (c.child), c.bounds) << c.child << " at " << c.width;
    }

    const auto l = tn::computeWindowLayout (makeInputs (1220, 540, 3));
    EXPECT_FLOAT_EQ (l.uiScale, 1.0f);
    EXPECT_EQ (l.topBarHeight, 34);
    EXPECT_FALSE (l.wrapped);
    EXPECT_TRUE (l.makerTitleShown);
    EXPECT_TRUE (l.listenLabelShown);
    EXPECT_FALSE (l.pillNarrow);
    EXPECT_EQ (l.phoneCaption, "Phone");
    EXPECT_FLOAT_EQ (l.graphTitleInset, 250 + 34 + 8 - 8);
    EXPECT_TRUE (l.controlsBarBounds.isEmpty());
    EXPECT_FALSE (l.paint.controlsBarShown);

    // No Send, slot buttons, update button, strip, send panel or controls bar in this window.
    for (const auto* absent : { "sendButton", "slotButton1", "updateButton", "refStrip", "sendPanel", "speedBox",
                                "xoverLowValue" })
        EXPECT_EQ (visibleByName (l).count (absent), 0u) << absent;

    const auto big = tn::computeWindowLayout (makeInputs (2684, 1188, 3));
    EXPECT_FLOAT_EQ (big.uiScale, 2.2f);
    EXPECT_EQ (big.topBarHeight, 75);
    EXPECT_FLOAT_EQ (big.controlScale, 2.2f);
}

TEST_F (WindowLayoutTest, EmptyWindowIsLeftAlone)
{
    EXPECT_FALSE (tn::computeWindowLayout (makeInputs (0, 540, 3)).valid);
    EXPECT_FALSE (tn::computeWindowLayout (makeInputs (1220, 0, 3)).valid);
    EXPECT_TRUE (tn::computeWindowLayout (makeInputs (1, 1, 3)).valid);
}

TEST_F (WindowLayoutTest, TopBarFormsSwitchAtTheirThresholds)
{
    struct Case
    {
        const char* what;
        int width, height, textSize;
        Options o;
        bool wrapped, compactTop, compactSecond, makerTitle, listenLabel, narrowPill;
    };

    // Text size 3: one row down to 922 (923 - 1); there E = 655 and the pill (x = 220) has
    // 655 - 220 - 12 - 298 - 68 - 14 = -23 for its 142: narrow; the Listen caption still fits
    // (655 - 298 - 264 - 12 - 68 = 13). Two rows: compact top row below R(368 + 200) = 568,
    // compact second row below 80 + 14 + 8 + 96 + 4 + 10 + 164 + 14 = 390. In two rows the maker
    // title needs 44 + 103 + 103 + 20 + 14 = 284 left of E (301 at 568, 365 at 567 with the
    // compact icons, 187 at 389), and the pill has E - x - 12 - 14 for its 142.
    const Case cases[] {
        { "default", 1220, 540, 3, {}, false, false, false, true, true, false },
        { "one row at its narrowest", 922, 540, 3, {}, false, false, false, true, true, true },
        { "two rows", 921, 540, 3, {}, true, false, false, true, false, false },
        { "two rows, wide top row", 568, 540, 3, {}, true, false, false, true, false, true },
        { "compact top row", 567, 540, 3, {}, true, true, false, true, false, true },
        { "compact second row", 389, 540, 3, {}, true, true, true, false, false, true },
        { "second row at its threshold", 390, 540, 3, {}, true, true, false, false, false, true },
        // Matching at 1220 (status 164 wide): N = 362 and the pill still fits (721 - 362 - 68 - 14 - 142 = 135).
        { "match on", 1220, 540, 3, withMatch(), false, false, false, true, true, false },
        // Text size 6: one row needs 1315; at 1314 E = 934, x = 313, N = 436: narrow pill, caption fits (12).
        { "text 6, one row", 1314, 540, 6, {}, false, false, false, true, true, true },
        { "text 6, two rows", 1313, 540, 6, {}, true, false, false, true, false, false },
    };

    for (const auto& c : cases)
    {
        const auto l = tn::computeWindowLayout (makeInputs (c.width, c.height, c.textSize, c.o));
        EXPECT_EQ (l.wrapped, c.wrapped) << c.what;
        EXPECT_EQ (l.compactTopRow, c.compactTop) << c.what;
        EXPECT_EQ (l.compactSecondRow, c.compactSecond) << c.what;
        EXPECT_EQ (l.makerTitleShown, c.makerTitle) << c.what;
        EXPECT_EQ (l.listenLabelShown, c.listenLabel) << c.what;
        EXPECT_EQ (l.pillNarrow, c.narrowPill) << c.what;
        EXPECT_EQ (l.topBarHeight, c.wrapped ? tn::getTopBarHeight (l.uiScale, l.textScale, true)
                                             : tn::getTopBarHeight (l.uiScale, l.textScale, false)) << c.what;
        EXPECT_EQ (l.phoneCaption.isEmpty(), c.compactTop) << c.what;
        EXPECT_EQ (l.matchCompact, c.compactSecond) << c.what;
    }
}

} // namespace
