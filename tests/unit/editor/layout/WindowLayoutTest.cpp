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
#include "views/bands/BandGeometry.h"
#include "views/refpill/RefPill.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{

using Rect = juce::Rectangle<int>;

int R2 (float x)
{
    return juce::roundToInt (x);
}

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

TEST_F (WindowLayoutTest, EmptyWindowAndBadTextFactor)
{
    EXPECT_FALSE (tn::computeWindowLayout (makeInputs (0, 540, 3)).valid);
    EXPECT_FALSE (tn::computeWindowLayout (makeInputs (1220, 0, 3)).valid);
    EXPECT_TRUE (tn::computeWindowLayout (makeInputs (1, 1, 3)).valid);

    // A text factor out of reason lays the window out as the default one does.
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), 0.0f, -1.0f, 1.0e9f })
    {
        auto in = makeInputs (1220, 540, 3);
        in.textScale = bad;
        const auto l = tn::computeWindowLayout (in);
        EXPECT_FLOAT_EQ (l.textScale, 1.0f) << bad;
        EXPECT_EQ (l.graph.bounds, Rect (8, 42, 787, 432)) << bad;
        EXPECT_EQ (l.menuButton.bounds, Rect (1176, 6, 30, 22)) << bad;
    }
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
    // compact second row below what its wide form holds: 14 + 110 + 8 + 96 + 10 + 164 + 8 = 410.
    // In two rows the maker title needs 44 + 103 + 103 + 20 + 14 = 284 left of E (301 at 568,
    // 365 at 567 with the compact icons, 207 at 409), and the pill has E - x - 12 - 14 for its 142.
    const Case cases[] {
        { "default", 1220, 540, 3, {}, false, false, false, true, true, false },
        { "one row at its narrowest", 922, 540, 3, {}, false, false, false, true, true, true },
        { "two rows", 921, 540, 3, {}, true, false, false, true, false, false },
        { "two rows, wide top row", 568, 540, 3, {}, true, false, false, true, false, true },
        { "compact top row", 567, 540, 3, {}, true, true, false, true, false, true },
        { "compact second row", 409, 540, 3, {}, true, true, true, false, false, true },
        { "second row at its threshold", 410, 540, 3, {}, true, true, false, false, false, true },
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

namespace
{

/** The pill's own preferred width, with a file name or without. */
struct RealPill
{
    explicit RealPill (const juce::String& name)
    {
        pill.setState (name, false, {}, false, true);
    }

    std::function<int (float, bool)> widthFunction()
    {
        return [this] (float scale, bool narrow)
        {
            pill.scale = scale;
            pill.narrow = narrow;
            return pill.getPreferredWidth();
        };
    }

    tn::RefPill pill;
};

struct WindowSizeCase
{
    const char* what;
    int width, height, textSize;
    Options o;
};

Options make (std::function<void (Options&)> f)
{
    Options o;
    f (o);
    return o;
}

/** The window sizes every layout must hold together at: the default, the largest scale, a
    two-row width, the minimums, text size 6, the slot buttons, sending, graph off, the strip. */
std::vector<WindowSizeCase> sizeTable()
{
    const auto slots = make ([] (Options& o) { o.link = o.slots = true; });
    const auto slotsBusy = make ([] (Options& o) { o.link = o.slots = o.update = o.match = true; });
    const auto sending = make ([] (Options& o) { o.link = o.sending = true; });
    const auto sendingSlots = make ([] (Options& o) { o.link = o.slots = o.sending = o.update = true; });
    const auto bar = make ([] (Options& o) { o.sidebar = true; });
    const auto graphAloneBar = make ([] (Options& o) { o.sidebar = true; o.stereo = o.dynamics = false; });
    const auto graphOffMatch = make ([] (Options& o) { o.graph = false; o.match = true; });
    const auto everything = make ([] (Options& o) { o.sidebar = o.strip = o.update = o.link = o.slots = o.match = true; o.bandCount = 3; });
    const auto graphOff = make ([] (Options& o) { o.graph = false; });
    const auto scopeOnly = make ([] (Options& o) { o.graph = false; o.dynamics = false; o.bands = false; });
    const auto strip = make ([] (Options& o) { o.strip = true; o.bandCount = 3; });
    const auto graphOffSlots = make ([] (Options& o) { o.graph = false; o.link = o.slots = o.update = o.match = true; });

    return {
        { "default", 1220, 540, 3, {} },
        { "scale 2.2", 2684, 1188, 3, {} },
        { "two rows", 900, 540, 3, {} },
        { "minimum", 1060, 360, 3, {} },
        { "minimum, text 1", 1060, 360, 1, {} },
        { "text 6", 1220, 540, 6, {} },
        { "text 6, controls bar at its minimum", 1317, 412, 6, bar },
        { "controls bar", 1220, 580, 3, bar },
        { "text 6, controls bar, tall", 1317, 800, 6, bar },
        { "text 6, graph alone with the controls bar, tall", 1416, 1258, 6, graphAloneBar },
        { "text 6, graph off, match, tall", 1258, 1800, 6, graphOffMatch },
        { "three slot buttons", 1220, 540, 3, slots },
        { "slot buttons, update, match", 1220, 540, 3, slotsBusy },
        { "slot buttons at the minimum, text 6", 1060, 360, 6, slotsBusy },
        { "sending", 1220, 540, 3, sending },
        { "sending, two rows", 900, 540, 3, sendingSlots },
        { "everything, text 6", 1317, 558, 6, everything },
        { "everything at 2.2", 2900, 1450, 3, everything },
        { "graph off", 412, 574, 3, graphOff },
        { "graph off, wide", 1600, 574, 3, graphOff },
        { "graph off, 2.2", 906, 1263, 3, graphOff },
        { "scope alone, text 6", 515, 591, 6, scopeOnly },
        { "strip, 3 bands", 1220, 664, 3, strip },
        { "graph off, slot buttons, at the minimum", 577, 574, 3, graphOffSlots },
        { "graph off, slot buttons, text 1", 500, 568, 1, graphOffSlots },
    };
}

bool overlaps (Rect a, Rect b)
{
    return a.getIntersection (b).getWidth() > 0 && a.getIntersection (b).getHeight() > 0;
}

void checkInvariants (const tn::WindowLayout& l, const tn::LayoutInputs& in, const std::string& what)
{
    const Rect window (0, 0, in.width, in.height);

    struct Child
    {
        juce::String name;
        Rect r;
        bool top;
    };

    std::vector<Child> children;

    for (const auto& [name, r] : tn::getVisibleChildren (l))
        children.push_back ({ name, r, tn::isTopBarChild (name) });

    for (const auto& c : children)
    {
        EXPECT_TRUE (window.contains (c.r)) << what << ": " << c.name << " " << c.r.toString() << " outside " << window.toString();
        EXPECT_FALSE (c.r.isEmpty()) << what << ": " << c.name << " is empty";

        if (c.top)
        {
            EXPECT_TRUE (l.paint.topBar.contains (c.r)) << what << ": " << c.name << " " << c.r.toString() << " outside the top bar";
        }
    }

    for (size_t i = 0; i < children.size(); ++i)
        for (size_t j = i + 1; j < children.size(); ++j)
        {
            const auto& a = children[i];
            const auto& b = children[j];

            if (a.top && b.top)
            {
                EXPECT_FALSE (overlaps (a.r, b.r)) << what << ": " << a.name << " " << a.r.toString() << " overlaps " << b.name
                                                   << " " << b.r.toString();
            }
        }

    // The panels below the top bar share no pixel.
    const tn::Placement* panels[] { &l.refStrip, &l.graph, &l.stereoScope, &l.dynamicsPanel, &l.bandStrip };

    for (size_t i = 0; i < std::size (panels); ++i)
        for (size_t j = i + 1; j < std::size (panels); ++j)
            if (panels[i]->visible && panels[j]->visible)
            {
                EXPECT_FALSE (overlaps (panels[i]->bounds, panels[j]->bounds)) << what << ": panels " << i << " and " << j;
            }

    // The controls bar holds its row.
    const tn::Placement* bar[] { &l.controlsBar.speedLabel, &l.controlsBar.speedBox, &l.controlsBar.smoothingLabel,
                                 &l.controlsBar.smoothingSegments, &l.controlsBar.tiltLabel, &l.controlsBar.tiltSegments,
                                 &l.controlsBar.relativeButton };

    for (auto* c : bar)
        if (c->visible)
        {
            EXPECT_TRUE (l.controlsBarBounds.contains (c->bounds))
                << what << ": a control of the bar at " << c->bounds.toString() << " outside " << l.controlsBarBounds.toString();
        }

    // The titles end before the first item right of them.
    const auto titlesRight = (int) std::ceil (l.paint.productTitle.getX() + tn::getProductTextWidth (l.uiScale, l.textScale)
                                              + (l.makerTitleShown ? tn::getMakerTitleWidth (l.uiScale, l.textScale) : 0.0f));

    for (const auto& c : children)
        if (c.top && c.r.getY() < l.topBarRow1.getBottom())
        {
            EXPECT_LE (titlesRight, c.r.getX()) << what << ": the titles run into " << c.name;
        }
}

} // namespace

TEST_F (WindowLayoutTest, RowsHoldWhatTheyShowAtTextSizeSix)
{
    // The graph alone with the controls bar, 1416 x 1258: the scale is 1416 / 895 (the bar's
    // 879 + 16, not the graph's 816), 1.5821; content from R(8 s) = 13, 1390 wide; the bar's row
    // from 13 + R(10 s) = 29 to 1387.
    {
        Options o;
        o.sidebar = true;
        o.stereo = o.dynamics = false;
        const auto l = tn::computeWindowLayout (makeInputs (1416, 1258, 6, o));
        EXPECT_FLOAT_EQ (l.uiScale, 1416.0f / 895.0f);
        EXPECT_EQ (l.controlsBarBounds.getX(), 13);
        EXPECT_EQ (l.controlsBarBounds.getWidth(), 1390);
        EXPECT_EQ (l.controlsBar.speedLabel.bounds.getX(), 29);
        EXPECT_LE (l.controlsBar.relativeButton.bounds.getRight(), 1387);
    }

    // Both panels with the bar at 1317 x 800: scale 1317 / 1299; content 1301 wide from 8. The
    // scope would grow to a quarter of it (325) but gives way to the bar's ceil (879 s) = 892:
    // 1301 - 8 - 158 - 8 - 892 = 235 = R(232 s), from x 1074. The bar's row ends by 8 + 892 - 10.
    {
        Options o;
        o.sidebar = true;
        const auto l = tn::computeWindowLayout (makeInputs (1317, 800, 6, o));
        EXPECT_FLOAT_EQ (l.uiScale, 1317.0f / 1299.0f);
        EXPECT_EQ (l.stereoScope.bounds.getX(), 1074);
        EXPECT_EQ (l.stereoScope.bounds.getWidth(), 235);
        EXPECT_EQ (l.dynamicsPanel.bounds.getX(), 908);
        EXPECT_LE (l.controlsBar.relativeButton.bounds.getRight(), 890);
    }

    // Without the graph, matching, 1258 x 1800: scale 2.2 (st 3.3), two rows. The wide second row
    // would hold 31 + 363 + 18 + 2 x 158 + 22 + 541 + 18 = 1309: too wide, so it is compact,
    // 31 + 251 + 13 + 2 x 139 + 13 + 304 = 890 to the match status's right end.
    {
        const auto l = tn::computeWindowLayout (makeInputs (1258, 1800, 6, [] { Options o; o.graph = false; o.match = true; return o; }()));
        EXPECT_FLOAT_EQ (l.uiScale, 2.2f);
        EXPECT_TRUE (l.compactSecondRow);
        EXPECT_EQ (l.matchStatus.bounds.getRight(), 890);
    }
}

TEST_F (WindowLayoutTest, InvariantsOverSizes)
{
    RealPill invitation ({});
    RealPill longName ("A very long reference song name, remastered, extended version");

    for (const auto& c : sizeTable())
        for (auto* pill : { &invitation, &longName })
        {
            auto in = makeInputs (c.width, c.height, c.textSize, c.o);
            in.pillWidth = pill->widthFunction();
            const auto what = std::string (c.what) + (pill == &longName ? ", long name" : "");
            const auto l = tn::computeWindowLayout (in);
            ASSERT_TRUE (l.valid) << what;
            checkInvariants (l, in, what);
        }
}

TEST_F (WindowLayoutTest, InvariantsOverWidthsFromTheMinimum)
{
    RealPill longName ("A very long reference song name, remastered, extended version");

    // Every text size, from each configuration's minimum width upwards; with the graph on at the
    // minimum height, at the height that keeps the default proportions (so the scale grows) and
    // at the tallest (so the width alone sets the scale), with the graph off at the fixed aspect.
    enum class Height { minimum, proportional, tall };

    for (const auto& c : sizeTable())
        for (int textSize = 1; textSize <= 6; ++textSize)
            for (const auto height : { Height::minimum, Height::proportional, Height::tall })
            {
                auto in = makeInputs (c.width, c.height, textSize, c.o);
                in.pillWidth = longName.widthFunction();
                const auto limits = tn::getResizeLimits (in.sizeInputs());

                for (in.width = limits.minWidth; in.width < limits.minWidth + 1600; in.width += 11)
                {
                    in.height = limits.aspect > 0            ? juce::roundToInt (in.width / limits.aspect)
                              : height == Height::proportional ? juce::jmax (limits.minHeight, in.width * 540 / 1220)
                              : height == Height::tall         ? limits.maxHeight
                                                               : limits.minHeight;
                    checkInvariants (tn::computeWindowLayout (in), in,
                                     std::string (c.what) + ", text " + std::to_string (textSize) + " at "
                                         + std::to_string (in.width) + " x " + std::to_string (in.height));
                }
            }
}

TEST_F (WindowLayoutTest, EveryTextSizesSmallestWindowKeepsThePanelsUnderTheTopBar)
{
    // Each text size's smallest window (its minimum width and height, scale 1), with and without
    // the reference strip and the controls bar. The panels lose to the top bar only what its one
    // row grows by with the text: at text 1 (bar 28) the window's 360 leave 360 - 28 - 16 = 316
    // for scope and dynamics, 316 - 52 - 6 = 258 for the graph, so they are 344 and 286 less the
    // one-row bar R(34 t) at any text size. With the controls bar, its R(24 t + 16) is added to
    // the minimum: scope and dynamics gain it, the graph gives it to the bar and loses the bar's
    // gap of 8. A two-row bar, R(68 t), must not cost the panels its second row.
    struct TextSize
    {
        int size;
        int oneRow, twoRows, controlsBar;
        bool wraps, wrapsWithTheControlsBar;   // at the minimum width, 1060 without the controls bar
    };

    const TextSize sizes[] {
        { 1, 28, 56, 36, false, false }, { 2, 31, 61, 38, false, false }, { 3, 34, 68, 40, false, false },
        { 4, 39, 78, 44, false, false },
        // The controls bar widens text 5's minimum to 1194, where its one row fits, and text 6's
        // to 1299, still below its one row of 1315.
        { 5, 44, 88, 47, true, false }, { 6, 51, 102, 52, true, true },
    };

    for (const auto& ts : sizes)
        for (const auto strip : { false, true })
            for (const auto sidebar : { false, true })
            {
                Options o;
                o.strip = strip;
                o.sidebar = sidebar;
                auto in = makeInputs (0, 0, ts.size, o);
                const auto limits = tn::getResizeLimits (in.sizeInputs());
                in.width = limits.minWidth;
                in.height = limits.minHeight;
                const auto what = "text " + std::to_string (ts.size) + (strip ? ", strip" : "") + (sidebar ? ", controls bar" : "")
                                  + " at " + std::to_string (in.width) + " x " + std::to_string (in.height);

                const auto l = tn::computeWindowLayout (in);
                ASSERT_TRUE (l.valid) << what;
                checkInvariants (l, in, what);
                EXPECT_FLOAT_EQ (l.uiScale, 1.0f) << what;

                const auto wraps = sidebar ? ts.wrapsWithTheControlsBar : ts.wraps;
                EXPECT_EQ (l.wrapped, wraps) << what;
                EXPECT_EQ (l.topBarHeight, wraps ? ts.twoRows : ts.oneRow) << what;
                EXPECT_EQ (l.topBarRow1.getBottom(), wraps ? ts.twoRows / 2 : ts.oneRow) << what;
                EXPECT_EQ (l.paint.topBar.getBottom(), l.topBarHeight) << what;

                // Below the top bar: the strip right under it, then the panels, none of them on
                // the bar or on the strip, none cut off at the window's bottom.
                const auto stripBottom = l.topBarHeight + (strip ? tn::getRefStripHeight (1.0f, vl::getTextScale()) : 0);
                EXPECT_EQ (l.refStrip.visible, strip) << what;

                if (strip)
                {
                    EXPECT_EQ (l.refStrip.bounds.getY(), l.topBarHeight) << what;
                }

                for (const auto* panel : { &l.graph, &l.stereoScope, &l.dynamicsPanel, &l.bandStrip })
                {
                    ASSERT_TRUE (panel->visible) << what;
                    EXPECT_GE (panel->bounds.getY(), stripBottom + 8) << what << ": " << panel->bounds.toString();
                    EXPECT_LE (panel->bounds.getBottom(), in.height - 8) << what << ": " << panel->bounds.toString();
                }

                EXPECT_EQ (l.stereoScope.bounds.getHeight(), 344 - ts.oneRow + (sidebar ? ts.controlsBar : 0)) << what;
                EXPECT_EQ (l.dynamicsPanel.bounds.getHeight(), 344 - ts.oneRow + (sidebar ? ts.controlsBar : 0)) << what;
                EXPECT_EQ (l.controlsBarBounds.getHeight(), sidebar ? ts.controlsBar : 0) << what;
                EXPECT_EQ (l.graph.bounds.getHeight(), 286 - ts.oneRow - (sidebar ? 8 : 0)) << what;
                EXPECT_EQ (l.bandStrip.bounds.getHeight(), 52) << what;
            }
}

TEST_F (WindowLayoutTest, GraphOffCentresDynamicsAndScope)
{
    struct Case
    {
        const char* what;
        int width, height;
        Options o;
        Rect dynamics, scope, bandStrip;
    };

    Options both;
    both.graph = false;
    Options bothNoStrip = both;
    bothNoStrip.bands = false;
    Options dynamicsOnly = bothNoStrip;
    dynamicsOnly.stereo = false;
    Options scopeOnly = bothNoStrip;
    scopeOnly.dynamics = false;

    // 412 x 574: two rows (68), content (8, 76, 396, 490); band strip 52 and gap 8 off the
    // bottom; 156 + 8 + 232 = 396 leaves nothing to grow. 1600 x 540: one row, content
    // (8, 42, 1584, 490), spare 1188: the scope grows to 400 (spare 1020), then dynamics to 300;
    // the 708 wide group starts at 8 + 876 / 2. Spare 100 goes to the scope alone; spare 200
    // fills the scope (168) and gives dynamics the last 32. At 824 x 1148 (scale 2, two rows of
    // 136) all sizes double.
    const Case cases[] {
        { "fits exactly", 412, 574, both, { 8, 76, 156, 430 }, { 172, 76, 232, 430 }, { 8, 514, 396, 52 } },
        { "wide", 1600, 540, both, { 446, 42, 300, 430 }, { 754, 42, 400, 430 }, { 8, 480, 1584, 52 } },
        { "spare 100: scope first", 512, 540, bothNoStrip, { 8, 76, 156, 456 }, { 172, 76, 332, 456 }, {} },
        { "spare 200: then dynamics", 612, 540, bothNoStrip, { 8, 76, 188, 456 }, { 204, 76, 400, 456 }, {} },
        { "dynamics alone", 600, 540, dynamicsOnly, { 150, 76, 300, 456 }, {}, {} },
        { "scope alone", 600, 540, scopeOnly, {}, { 100, 76, 400, 456 }, {} },
        { "scale 2", 824, 1148, both, { 16, 152, 312, 860 }, { 344, 152, 464, 860 }, { 16, 1028, 792, 104 } },
    };

    for (const auto& c : cases)
    {
        const auto l = tn::computeWindowLayout (makeInputs (c.width, c.height, 3, c.o));
        EXPECT_EQ (l.dynamicsPanel.visible, ! c.dynamics.isEmpty()) << c.what;
        EXPECT_EQ (l.stereoScope.visible, ! c.scope.isEmpty()) << c.what;
        EXPECT_EQ (l.bandStrip.visible, ! c.bandStrip.isEmpty()) << c.what;

        EXPECT_EQ (l.dynamicsPanel.visible ? l.dynamicsPanel.bounds : Rect(), c.dynamics) << c.what;
        EXPECT_EQ (l.stereoScope.visible ? l.stereoScope.bounds : Rect(), c.scope) << c.what;
        EXPECT_EQ (l.bandStrip.visible ? l.bandStrip.bounds : Rect(), c.bandStrip) << c.what;

        EXPECT_FALSE (l.graph.visible) << c.what;
        EXPECT_FALSE (l.holdButton.visible || l.resetButton.visible || l.controlsButton.visible) << c.what;
        EXPECT_TRUE (l.controlsBarBounds.isEmpty()) << c.what;
    }
}

TEST_F (WindowLayoutTest, SendingCoversEverythingBelowTheTopBar)
{
    for (const auto& c : sizeTable())
    {
        auto o = c.o;
        o.link = true;
        o.sending = true;
        const auto l = tn::computeWindowLayout (makeInputs (c.width, c.height, c.textSize, o));
        const auto what = std::string (c.what);

        ASSERT_TRUE (l.sendPanel.visible) << what;
        EXPECT_EQ (l.sendPanel.bounds, Rect (0, l.topBarHeight, c.width, c.height - l.topBarHeight)) << what;

        // The top bar keeps the menu, Send beside it and the update button; nothing else.
        for (const auto& [name, r] : tn::getVisibleChildren (l))
        {
            if (tn::isTopBarChild (name))
            {
                EXPECT_TRUE (name == "menuButton" || name == "sendButton" || name == "updateButton") << what << ": " << name;
            }
            else if (name != "sendPanel")
            {
                EXPECT_TRUE (l.sendPanel.bounds.contains (r)) << what << ": " << name << " " << r.toString();
            }
        }

        EXPECT_EQ (l.sendButton.bounds.getRight(), l.menuButton.bounds.getX() - juce::roundToInt (6.0f * l.uiScale)) << what;
        EXPECT_EQ (l.sendButton.bounds.getY(), l.menuButton.bounds.getY()) << what;
        EXPECT_FALSE (l.refPill.visible || l.matchStatus.visible || l.xoverLowValue.visible) << what;
        EXPECT_FALSE (l.paint.controlsBarShown) << what;
        EXPECT_FALSE (l.paint.listenCaptionShown || l.paint.refCaptionShown) << what;
    }

    // Without the link the processor's flag means nothing.
    Options vst3;
    vst3.sending = true;
    const auto l = tn::computeWindowLayout (makeInputs (1220, 540, 3, vst3));
    EXPECT_FALSE (l.sendingInLayout);
    EXPECT_FALSE (l.sendPanel.visible);
    EXPECT_TRUE (l.refPill.visible);
}

TEST_F (WindowLayoutTest, ControlsBarRowAndDivider)
{
    struct Case
    {
        int width, textSize;
        bool shortLabels;
        const char* smoothing;
        Rect bar, speedLabel, speedBox, smoothingLabel, tiltLabel, relative, divider, graph;
    };

    // 1220 x 580, controls bar on: content height 530, so the scope is min (301, 265) = 265; the
    // column (8, 42, 767); the bar R(R(24 + 16) x 1) = 40 high; its inner area (18, 50, 747, 24)
    // holds the row (24 high at 50 + 12 - 12). The long labels need 46 + 462 + (8 + 116) + (8 + 76)
    // = 716. At 1000 the scope (a quarter of 984: 246) gives way to the bar, whose design width is
    // 615: 984 - 8 - 156 - 8 - 615 = 197, but not below 232; the inner area is 560 wide: short
    // labels "Smoothing" (8 + 53), "Tilt" (8 + 16).
    // The divider sits 9 right of the speed box, 3 below the row's top, 1 wide, 24 - 6 high.
    const Case cases[] {
        { 1220, 3, false, "Smoothing (per octave)", { 8, 42, 767, 40 }, { 18, 50, 44, 24 }, { 62, 50, 84, 24 },
          { 164, 50, 124, 24 }, { 442, 50, 84, 24 }, { 646, 50, 80, 24 }, { 155, 53, 1, 18 }, { 8, 90, 767, 424 } },
        { 1000, 3, true, "Smoothing", { 8, 42, 580, 40 }, { 18, 50, 44, 24 }, { 62, 50, 84, 24 },
          { 164, 50, 61, 24 }, { 379, 50, 24, 24 }, { 523, 50, 80, 24 }, { 155, 53, 1, 18 }, { 8, 90, 580, 424 } },
    };

    Options bar;
    bar.sidebar = true;

    for (const auto& c : cases)
    {
        const auto l = tn::computeWindowLayout (makeInputs (c.width, 580, c.textSize, bar));
        const auto& row = l.controlsBar;
        EXPECT_EQ (l.controlsBarBounds, c.bar) << c.width;
        EXPECT_EQ (row.shortLabels, c.shortLabels) << c.width;
        EXPECT_EQ (row.smoothingText, c.smoothing) << c.width;
        EXPECT_EQ (row.tiltText, c.shortLabels ? "Tilt" : "Tilt (dB/octave)") << c.width;
        EXPECT_EQ (row.speedLabel.bounds, c.speedLabel) << c.width;
        EXPECT_EQ (row.speedBox.bounds, c.speedBox) << c.width;
        EXPECT_EQ (row.smoothingLabel.bounds, c.smoothingLabel) << c.width;
        EXPECT_EQ (row.smoothingSegments.bounds.getX(), c.smoothingLabel.getRight()) << c.width;
        EXPECT_EQ (row.tiltLabel.bounds, c.tiltLabel) << c.width;
        EXPECT_EQ (row.tiltSegments.bounds.getX(), c.tiltLabel.getRight()) << c.width;
        EXPECT_EQ (row.relativeButton.bounds, c.relative) << c.width;
        EXPECT_EQ (l.controlsDividerBounds, c.divider) << c.width;
        EXPECT_EQ (l.graph.bounds, c.graph) << c.width;
        EXPECT_TRUE (l.paint.controlsBarShown) << c.width;
        EXPECT_TRUE (row.relativeButton.visible && row.speedBox.visible) << c.width;
        // "Hide Controls" is 92 wide while the bar is shown.
        EXPECT_EQ (l.controlsButton.bounds.getWidth(), 92) << c.width;
    }

    // The divider is at least a pixel wide and scales with the window.
    const auto big = tn::layoutControlsBar ({ 0, 0, 2000, 100 }, 2.2f, 1.0f);
    EXPECT_EQ (big.divider, Rect (R2 (44 * 2.2f) + R2 (84 * 2.2f) + R2 (9 * 2.2f), 50 - 26 + 7, 2, 53 - 13));
}

TEST_F (WindowLayoutTest, PaintPositions)
{
    // 1220 x 540: rings of 13 with line width 1.6 at y 17 - 6.5; the product title after
    // 14 + 1.55 x 13 + 7; the maker title after the product text (75.12) and 10, 1 lower.
    const auto l = tn::computeWindowLayout (makeInputs (1220, 540, 3));
    const auto& p = l.paint;
    EXPECT_EQ (p.topBar, Rect (0, 0, 1220, 34));
    EXPECT_EQ (p.rowHeight, 34);
    EXPECT_EQ (p.rowCentre, 17);
    EXPECT_FLOAT_EQ (p.logoDiameter, 13.0f);
    EXPECT_FLOAT_EQ (p.logoLineWidth, 1.6f);
    EXPECT_EQ (p.mixRing, juce::Rectangle<float> (14.8f, 10.5f, 13.0f, 13.0f));
    EXPECT_EQ (p.refRing, juce::Rectangle<float> (21.15f, 10.5f, 13.0f, 13.0f));
    EXPECT_FLOAT_EQ (p.productTitle.getX(), 41.15f);
    EXPECT_FLOAT_EQ (p.productTitle.getHeight(), 34.0f);
    EXPECT_NEAR (p.makerTitle.getX(), 41.15f + 75.12f + 10.0f, 0.01f);
    EXPECT_FLOAT_EQ (p.makerTitle.getY(), 1.0f);
    EXPECT_TRUE (p.makerTitleShown);
    EXPECT_TRUE (p.listenCaptionShown);
    EXPECT_EQ (p.listenCaption, Rect (444 - 60, 0, 52, 34));
    EXPECT_FALSE (p.refCaptionShown);
    EXPECT_FLOAT_EQ (p.captionFontHeight, 12.5f);

    // The logo's line is never thinner than 1.3 nor below 1.6 s.
    EXPECT_FLOAT_EQ (tn::computeWindowLayout (makeInputs (2684, 1188, 3)).paint.logoLineWidth, 1.6f * 2.2f);
}

TEST_F (WindowLayoutTest, RefCaptionSitsOnTheFirstRow)
{
    // With the slot buttons, 900 wide: two rows of 34. The slot buttons sit in row 1 at
    // 220 + 52 = 272, y 6; the "Ref" caption is 36 left of them, 30 wide, and as high as row 1,
    // so it is centred on the buttons rather than on the border between the rows.
    Options o;
    o.link = o.slots = o.update = true;
    const auto l = tn::computeWindowLayout (makeInputs (900, 540, 3, o));
    ASSERT_TRUE (l.wrapped);
    EXPECT_EQ (l.topBarRow1, Rect (0, 0, 900, 34));
    EXPECT_EQ (l.slotButtons[0].bounds, Rect (272, 6, 26, 22));
    EXPECT_EQ (l.slotButtons[2].bounds, Rect (330, 6, 26, 22));
    EXPECT_TRUE (l.paint.refCaptionShown);
    EXPECT_EQ (l.paint.refCaption, Rect (236, 0, 30, 34));
    EXPECT_EQ (l.paint.refCaption.getCentreY(), l.slotButtons[0].bounds.getCentreY());
    EXPECT_EQ (l.updateButton.bounds, Rect (766, 40, 120, 22));
    EXPECT_EQ (l.listenSegments.bounds, Rect (14, 39, 110, 24));

    // In one row the caption spans the bar as before.
    const auto one = tn::computeWindowLayout (makeInputs (1300, 540, 3, o));
    ASSERT_FALSE (one.wrapped);
    EXPECT_EQ (one.paint.refCaption.getHeight(), 34);
}

TEST_F (WindowLayoutTest, StripAndCrossoverValues)
{
    Options o;
    o.strip = true;
    o.bandCount = 3;

    // 1220 x 664 with the strip (124): scale 1, the strip under the top bar, the content below it.
    const auto l = tn::computeWindowLayout (makeInputs (1220, 664, 3, o));
    EXPECT_FLOAT_EQ (l.uiScale, 1.0f);
    EXPECT_EQ (l.refStrip.bounds, Rect (0, 34, 1220, 124));
    EXPECT_TRUE (l.refStrip.visible);
    EXPECT_EQ (l.graph.bounds, Rect (8, 166, 787, 432));
    EXPECT_EQ (l.bandStrip.bounds, Rect (8, 604, 787, 52));

    // The crossover values sit between the bands, moved with the strip; 7 bands or sending hide them.
    tn::BandGeometry g;
    g.w = 787;
    g.h = 52;
    g.count = 3;
    ASSERT_TRUE (l.xoverLowValue.visible && l.xoverHighValue.visible);
    EXPECT_EQ (l.xoverLowValue.bounds, g.getPairBounds (0) + juce::Point<int> (8, 604));
    EXPECT_EQ (l.xoverHighValue.bounds, g.getPairBounds (1) + juce::Point<int> (8, 604));
    EXPECT_TRUE (l.bandStrip.bounds.contains (l.xoverLowValue.bounds));
    EXPECT_LT (l.xoverLowValue.bounds.getRight(), l.xoverHighValue.bounds.getX());

    struct Case
    {
        int bands;
        bool stripOn, sending;
    };

    for (const auto c : { Case { 7, true, false }, Case { 3, false, false }, Case { 3, true, true } })
    {
        const auto [low, high] = tn::placeCrossoverValues ({ 8, 480, 787, 52 }, c.stripOn, c.bands, c.sending, 1.0f, 1.0f);
        EXPECT_FALSE (low.visible || high.visible) << c.bands << c.stripOn << c.sending;
    }
}
