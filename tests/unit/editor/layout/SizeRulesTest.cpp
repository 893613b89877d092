// The window's design sizes, limits, scale and the sizes the panel switches and the reference
// strip ask for, as tables worked out by hand.
//
// The title widths are measured with the embedded bold face; at scale 1 they are (maker "VALDOREN
// AUDIO" + 10, product "TONMIRRA" + logo + 7): t 0.82: 85.49, 85.12; t 1: 102.07, 102.27;
// t 1.5: 148.10, 149.91. The top bar widths below follow from those.

#include "editor/layout/SizeRules.h"

#include "shared/Fonts.h"
#include "shared/Palette.h"
#include "shared/Settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{

/** The text factor of a text-size step, through the cached setting the window reads. */
float textScaleOf (int textSize)
{
    vl::setTextSize (textSize);
    return vl::getTextScale();
}

struct Switches
{
    bool graph = true, stereo = true, dynamics = true, sidebar = false, strip = false, update = false, link = false;
};

tn::SizeInputs inputs (float t, Switches s)
{
    tn::SizeInputs in;
    in.textScale = t;
    in.graphOn = s.graph;
    in.stereoOn = s.stereo;
    in.dynamicsOn = s.dynamics;
    in.sidebarShown = s.sidebar;
    in.refStripShown = s.strip;
    in.updateVisible = s.update;
    in.linkAvailable = s.link;
    return in;
}

class SizeRules : public ::testing::Test
{
protected:
    std::shared_ptr<vl::FontHolder> fonts = vl::getFontHolder();
};

TEST_F (SizeRules, TextSizesGiveTheirFactors)
{
    EXPECT_FLOAT_EQ (textScaleOf (1), 0.82f);
    EXPECT_FLOAT_EQ (textScaleOf (3), 1.0f);
    EXPECT_FLOAT_EQ (textScaleOf (6), 1.5f);
}

TEST_F (SizeRules, DesignAndMinimumSizes)
{
    struct Case
    {
        const char* what;
        int textSize;
        Switches on;
        int content, minWidth, minHeight;
    };

    // With the graph the smallest window is the minimum width at scale 1; where the one-row top
    // bar (923 at t 1, 782 at t 0.82, 1315 at t 1.5, see below) is wider than that less 1, the bar
    // takes two rows there and the minimum height gains the second row, R(34 t): 28, 34, 51.
    const Case cases[] {
        { "default", 3, {}, 1220, 1060, 360 },
        { "default, text 1", 1, {}, 1220, 1060, 360 },
        { "default, text 6 (two rows at 1060)", 6, {}, 1220, 1060, 360 + 51 },
        // Controls bar: column max (656, its width + 16), height + R(24 t + 16). Its width: the
        // row 462 t + 54 with the short labels (measured: "Smoothing" 44, 53, 79 and "Tilt" 13,
        // 16, 23 at t 0.82, 1, 1.5), the insets 20 and 10 for rounding: 520 (ceil of 519.84),
        // 615 and 879.
        { "controls bar, text 1", 1, { true, true, true, true }, 1220, 1060, 360 + 36 },
        { "controls bar, text 3", 3, { true, true, true, true }, 1220, 1060, 400 },
        { "controls bar, text 6 (two rows at 1299)", 6, { true, true, true, true }, 1220, 240 + 164 + 879 + 16, 412 + 51 },
        // Strip: R(44 t + 80).
        { "strip, text 1", 1, { true, true, true, false, true }, 1220, 1060, 116 + 360 },
        { "strip, text 3", 3, { true, true, true, false, true }, 1220, 1060, 484 },
        { "strip, text 6", 6, { true, true, true, false, true }, 1220, 1060, 146 + 51 + 360 },
        { "strip and bar, text 6", 6, { true, true, true, true, true }, 1220, 1299, 146 + 51 + 412 },
        // Fewer panels leave the minimum width narrower than the one-row bar at text 3 as well.
        { "graph and dynamics", 3, { true, false, true }, 980, 820, 360 + 34 },
        { "graph and scope", 3, { true, true, false }, 1056, 896, 360 + 34 },
        { "graph alone", 3, { true, false, false }, 816, 656, 360 + 34 },
        { "graph alone, text 1", 1, { true, false, false }, 816, 656, 360 + 28 },
        { "graph alone, bar, text 6", 6, { true, false, false, true }, 816, 895, 412 + 51 },
        // The update button widens the one-row bar by 150 t + 6: at text 4 (t 1.15) to 1221, so
        // the bar wraps at 1060 where it did not without the button (1048). R(34 x 1.15) = 39.
        { "text 4", 4, {}, 1220, 1060, 360 },
        { "text 4, update", 4, { true, true, true, false, false, true }, 1220, 1060, 360 + 39 },
        // Graph off: the panels (172 + 232 + 8 = 412), at least the two-row top bar; the height
        // gains the second row R(34 t) because the panels are narrower than the one-row bar.
        { "scope and dynamics", 3, { false, true, true }, 412, 412, 540 + 34 },
        { "scope alone (two-row bar wider)", 3, { false, true, false }, 368, 368, 574 },
        { "dynamics alone, text 1", 1, { false, false, true }, 315, 315, 540 + 28 },
        { "scope and dynamics, strip, text 6", 6, { false, true, true, false, true }, 515, 515, 146 + 51 + 540 },
        { "scope and dynamics, bar on (no effect)", 3, { false, true, true, true }, 412, 412, 574 },
    };

    for (const auto& c : cases)
    {
        const auto in = inputs (textScaleOf (c.textSize), c.on);
        EXPECT_EQ (tn::getContentWidth (in), c.content) << c.what;
        EXPECT_EQ (tn::getMinimumWidth (in), c.minWidth) << c.what;
        EXPECT_EQ (tn::getMinimumHeight (in), c.minHeight) << c.what;
    }
}

TEST_F (SizeRules, TopBarWidthsAndHeights)
{
    struct Case
    {
        int textSize;
        bool update, link;
        int oneRow, twoRows;
        bool slots = false;
    };

    // One row at t 1: 102.07 + 102.27 + 14 + 44 + 94 + 282 + 153 + 132 = 923.3; update + 156,
    // Send + 66. Two rows at t 1: row 1 = 102.27 + 266 = 368.3 (+ 66 with Send); row 2 = 296
    // (+ 128 with the update button).
    const Case cases[] {
        { 3, false, false, 923, 368 },
        { 3, true, false, 923 + 156, 296 + 128 },
        { 3, false, true, 923 + 66, 368 + 66 },
        { 3, true, true, 1145, 434 },
        { 1, false, false, 782, 315 },
        { 6, false, false, 1315, 515 },
        { 6, true, true, 1642, 611 },
        // The send-slot buttons need room in row 1 too: 52 + 3 x 26 + 3 x 3 + 4 = 143 at t 1.
        { 3, false, true, 923 + 66 + 143, 368 + 66 + 143, true },
        { 3, true, true, 1145 + 143, 434 + 143, true },
    };

    for (const auto& c : cases)
    {
        Switches on;
        on.update = c.update;
        on.link = c.link;
        auto in = inputs (textScaleOf (c.textSize), on);
        in.slotButtonsShown = c.slots;
        const auto what = "text " + std::to_string (c.textSize) + (c.update ? " update" : "") + (c.link ? " link" : "")
                          + (c.slots ? " slots" : "");
        EXPECT_EQ (tn::getTopBarWidth (in), c.oneRow) << what;
        EXPECT_EQ (tn::getTopBarWidthWrapped (in), c.twoRows) << what;
    }

    EXPECT_EQ (tn::getTopBarHeight (1.0f, 1.0f, false), 34);
    EXPECT_EQ (tn::getTopBarHeight (1.0f, 1.0f, true), 68);
    EXPECT_EQ (tn::getTopBarHeight (2.2f, 1.0f, false), 75);
    EXPECT_EQ (tn::getTopBarHeight (1.5f, 1.5f, true), 153);
    EXPECT_EQ (tn::getTopBarHeight (1.0f, 0.82f, false), 28);
}

TEST_F (SizeRules, ScaleIsClampedToOneAndTwoPointTwo)
{
    struct Case
    {
        int width, height, content, extra;
        float scale;
    };

    const Case cases[] {
        { 1220, 540, 1220, 0, 1.0f },
        { 2684, 1188, 1220, 0, 2.2f },
        { 1830, 810, 1220, 0, 1.5f },
        { 1830, 540, 1220, 0, 1.0f },       // the height decides
        { 2440, 5000, 1220, 0, 2.0f },      // the width decides
        { 400, 200, 1220, 0, 1.0f },        // never below 1
        { 9000, 9000, 1220, 0, 2.2f },      // never above 2.2
        { 2440, 1328, 1220, 124, 2.0f },    // the strip's design height joins the body's 540
        { 2440, 1248, 1220, 124, 1248.0f / 664.0f },
        { 824, 1148, 412, 34, 2.0f },       // graph off, two-row top bar
        { 0, 0, 1220, 0, 1.0f },
        { 2440, 5000, 0, 0, 2.2f },         // no content width: taken as 1
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (tn::computeUiScale (c.width, c.height, c.content, c.extra), c.scale)
            << c.width << " x " << c.height << " content " << c.content << " + " << c.extra;
}

TEST_F (SizeRules, WindowScaleAndTwoRowTopBar)
{
    struct Case
    {
        int width, height;
        Switches on;
        float scale;
        bool wrapped;
    };

    // One-row top bar at t 1: 923 design pixels; it wraps below R(923 s) - 1.
    const Case cases[] {
        { 1220, 540, {}, 1.0f, false },
        { 2684, 1188, {}, 2.2f, false },
        { 922, 540, {}, 1.0f, false },
        { 921, 540, {}, 1.0f, true },
        { 1060, 360, {}, 1.0f, false },
        // Graph off: 412 wide panels; the scale is taken again with the second row's 34.
        { 824, 1148, { false, true, true }, 2.0f, true },
        { 824, 1080, { false, true, true }, 1080.0f / 574.0f, true },
        // Wide enough for one row at scale 2 (R(923 x 2) - 1 = 1845).
        { 1845, 1080, { false, true, true }, 2.0f, false },
    };

    for (const auto& c : cases)
    {
        const auto w = tn::computeWindowScale (c.width, c.height, inputs (1.0f, c.on));
        EXPECT_FLOAT_EQ (w.uiScale, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (w.wrapped, c.wrapped) << c.width << " x " << c.height;
    }
}

TEST_F (SizeRules, TheScaleKeepsTheControlsBarsRow)
{
    // Where the controls bar needs more than the content width (text size 6: 895 with the graph
    // alone, 1299 with both panels), the window's width is divided by that, not by the content's
    // 816 or 1220; elsewhere nothing changes.
    struct Case
    {
        const char* what;
        int textSize;
        Switches on;
        int width, height, scaleWidth;
        float scale;
    };

    const Case cases[] {
        { "graph alone, bar, text 6", 6, { true, false, false, true }, 1416, 1258, 895, 1416.0f / 895.0f },
        { "both panels, bar, text 6", 6, { true, true, true, true }, 1317, 800, 1299, 1317.0f / 1299.0f },
        { "both panels, bar, text 5", 5, { true, true, true, true }, 1317, 800, 1220, 1317.0f / 1220.0f },
        { "default", 3, {}, 1220, 540, 1220, 1.0f },
        { "graph off, text 6", 6, { false, true, true }, 1258, 1800, 515, 2.2f },
    };

    for (const auto& c : cases)
    {
        const auto in = inputs (textScaleOf (c.textSize), c.on);
        EXPECT_EQ (tn::getScaleWidth (in), c.scaleWidth) << c.what;
        EXPECT_FLOAT_EQ (tn::computeWindowScale (c.width, c.height, in).uiScale, c.scale) << c.what;
    }

    // The bar's width, to be placed with its controls at that scale, fits: its row at s is at
    // most s times its design width.
    EXPECT_FLOAT_EQ (tn::getControlsBarDesignWidth (1.5f), 462.0f * 1.5f + 54.0f + 79.0f + 23.0f + 30.0f);
}

TEST_F (SizeRules, ResizeLimits)
{
    struct Case
    {
        const char* what;
        int textSize;
        Switches on;
        tn::ResizeLimits limits;
    };

    const Case cases[] {
        { "default", 3, {}, { 1060, 360, 3600, 1800, 0.0 } },
        { "controls bar, text 6", 6, { true, true, true, true }, { 1299, 412 + 51, 3600, 1800, 0.0 } },
        { "graph off", 3, { false, true, true }, { 412, 574, 3600, 1800, 412.0 / 574.0 } },
        { "graph off, strip", 3, { false, true, true, false, true }, { 412, 698, 3600, 1800, 412.0 / 698.0 } },
        { "graph off, dynamics, text 1", 1, { false, false, true }, { 315, 568, 3600, 1800, 315.0 / 568.0 } },
    };

    for (const auto& c : cases)
    {
        const auto l = tn::getResizeLimits (inputs (textScaleOf (c.textSize), c.on));
        EXPECT_EQ (l.minWidth, c.limits.minWidth) << c.what;
        EXPECT_EQ (l.minHeight, c.limits.minHeight) << c.what;
        EXPECT_EQ (l.maxWidth, c.limits.maxWidth) << c.what;
        EXPECT_EQ (l.maxHeight, c.limits.maxHeight) << c.what;
        EXPECT_DOUBLE_EQ (l.aspect, c.limits.aspect) << c.what;
    }
}

TEST_F (SizeRules, SizeForPanels)
{
    struct Case
    {
        const char* what;
        Switches on;
        int wanted, currentHeight;
        juce::Point<int> size;
    };

    const Case cases[] {
        { "graph on, below the minimum", {}, 1000, 300, { 1060, 360 } },
        { "graph on, wanted size", {}, 1500, 700, { 1500, 700 } },
        { "graph alone", { true, false, false }, 700, 540, { 700, 540 } },
        { "graph alone, too narrow", { true, false, false }, 600, 540, { 656, 540 } },
        // Graph off: base 574, ratio of the current height clamped 1..2.2; the wanted width is ignored.
        { "graph off, ratio 2", { false, true, true }, 5000, 1148, { 824, 1148 } },
        { "graph off, ratio below 1", { false, true, true }, 5000, 300, { 412, 574 } },
        { "graph off, ratio above 2.2", { false, true, true }, 100, 5000, { 906, 1263 } },
        { "graph off, scope alone", { false, true, false }, 100, 861, { 552, 861 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::getSizeForPanels (inputs (1.0f, c.on), c.wanted, c.currentHeight), c.size) << c.what;
}

TEST_F (SizeRules, PanelSwitchWidths)
{
    EXPECT_EQ (tn::getGraphPanelWidth (true, true, 1.0f), 1220);
    EXPECT_EQ (tn::getGraphPanelWidth (false, false, 1.0f), 816);
    EXPECT_EQ (tn::getGraphPanelWidth (true, false, 1.5f), 1584);
    EXPECT_EQ (tn::getGraphPanelWidth (false, true, 2.2f), 2156);
    EXPECT_EQ (tn::getStereoPanelStep (1.5f), 360);
    EXPECT_EQ (tn::getStereoPanelStep (1.0f), 240);
    EXPECT_EQ (tn::getDynamicsPanelStep (1.5f), 246);
    EXPECT_EQ (tn::getDynamicsPanelStep (2.2f), 361);
}

TEST_F (SizeRules, ReferenceStripAddsAndRemovesItsHeightOnce)
{
    struct Case
    {
        const char* what;
        int textSize;
        bool show;
        float scale;
        int height, added;
        int newHeight, newAdded;
    };

    const Case cases[] {
        // The minimum rises to 484 with the strip: 360 + 124 is 484, not 608.
        { "show at the minimum", 3, true, 1.0f, 360, 0, 484, 124 },
        { "hide what was added", 3, false, 1.0f, 484, 124, 360, 0 },
        { "show at scale 2", 3, true, 2.0f, 1080, 0, 1328, 248 },
        // Hiding removes what showing added even when the scale changed in between.
        { "hide after a scale change", 3, false, 1.5f, 1000, 248, 752, 0 },
        { "hide with nothing recorded", 3, false, 1.5f, 700, 0, 514, 0 },
        { "never below the minimum", 3, false, 1.0f, 400, 124, 360, 0 },
        { "show at the minimum, text 6 (two-row top bar)", 6, true, 1.0f, 411, 0, 557, 146 },
        { "show below it, text 6", 6, true, 1.0f, 360, 0, 557, 146 },
        { "show, text 1", 1, true, 1.0f, 500, 0, 616, 116 },
    };

    for (const auto& c : cases)
    {
        Switches on;
        on.strip = c.show;
        const auto r = tn::getSizeForRefStrip (inputs (textScaleOf (c.textSize), on), c.scale, c.height, c.added);
        EXPECT_EQ (r.height, c.newHeight) << c.what;
        EXPECT_EQ (r.addedHeight, c.newAdded) << c.what;
    }

    EXPECT_EQ (tn::getRefStripHeight (1.0f, 1.0f), 124);
    EXPECT_EQ (tn::getRefStripHeight (2.2f, 1.0f), 273);
    EXPECT_EQ (tn::getRefStripHeight (1.5f, 1.5f), 219);
}

TEST_F (SizeRules, HeightKeptWithoutTheStrip)
{
    // At text 3 the strip is 124 times the scale of the window without it: min (width / 1220,
    // height / 540) within 1..2.2.
    struct Case
    {
        const char* what;
        int width, height, kept;
    };

    const Case cases[] {
        { "scale 1", 1220, 664, 540 },
        { "below scale 1", 1060, 484, 360 },
        { "the width's scale 1280 / 1220: strip 130", 1280, 1000, 870 },
        { "the width's scale 2000 / 1220: strip 203", 2000, 1100, 897 },
        { "the largest scale: strip 273", 2684, 1461, 1188 },
        { "the height's scale 569 / 540: strip 131", 3000, 700, 569 },
    };

    Switches on;
    on.strip = true;
    const auto in = inputs (textScaleOf (3), on);

    for (const auto& c : cases)
    {
        EXPECT_EQ (tn::getHeightWithoutRefStrip (in, c.width, c.height), c.kept) << c.what;
        EXPECT_EQ (c.kept + tn::getRefStripHeightAddedTo (in, c.width, c.kept), c.height) << c.what;
    }

    // Every height gives itself back, or where rounding skips it the one below.
    for (const auto width : { 1060, 1220, 1500, 2684 })
    {
        for (int height = 484; height <= 1800; ++height)
        {
            const auto kept = tn::getHeightWithoutRefStrip (in, width, height);
            const auto back = kept + tn::getRefStripHeightAddedTo (in, width, kept);
            const auto next = kept + 1 + tn::getRefStripHeightAddedTo (in, width, kept + 1);
            EXPECT_TRUE (back == height || (back == height - 1 && next > height)) << width << " x " << height;
        }
    }
}

TEST_F (SizeRules, RestoredSizesFitTheLimitsAndTheDisplay)
{
    struct Case
    {
        const char* what;
        Switches on;
        juce::Point<int> size, available, fitted;
    };

    const Case cases[] {
        { "inside", {}, { 1500, 700 }, { 2560, 1440 }, { 1500, 700 } },
        { "no display", {}, { 6000, 3000 }, { 0, 0 }, { 3600, 1800 } },
        { "beyond the limits", {}, { 6000, 3000 }, { 3840, 2160 }, { 3600, 1800 } },
        { "beyond the display", {}, { 3050, 1460 }, { 2560, 1440 }, { 2560, 1440 } },
        { "wider than the display", {}, { 3050, 700 }, { 2560, 1440 }, { 2560, 700 } },
        { "below the minimum", {}, { 500, 200 }, { 2560, 1440 }, { 1060, 360 } },
        { "a display below the minimum", {}, { 1500, 700 }, { 1000, 300 }, { 1060, 360 } },
        // Without the graph (412 x 574 at ratio 1) the window shrinks at its aspect.
        { "graph off, inside", { false, true, true }, { 824, 1148 }, { 2560, 1440 }, { 824, 1148 } },
        { "graph off, beyond the display", { false, true, true }, { 824, 1148 }, { 1000, 861 }, { 618, 861 } },
        { "graph off, beyond the limits", { false, true, true }, { 2884, 4018 }, { 0, 0 }, { 1291, 1800 } },
        { "graph off, below the minimum", { false, true, true }, { 300, 400 }, { 2560, 1440 }, { 412, 574 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::fitRestoredSize (inputs (1.0f, c.on), c.size, c.available), c.fitted) << c.what;
}

TEST_F (SizeRules, TheRoomOnADisplayLeavesTheHostsFrame)
{
    // The work area less 48 across and 128 down, divided by the window's scale on the screen and
    // rounded down.
    struct Case
    {
        const char* what;
        juce::Point<int> workArea;
        double scale;
        juce::Point<int> room;
    };

    const Case cases[] {
        { "2560 x 1440 at 1", { 2560, 1440 }, 1.0, { 2512, 1312 } },
        { "2560 x 1440 at 1.5: 2512 / 1.5 = 1674.7, 1312 / 1.5 = 874.7", { 2560, 1440 }, 1.5, { 1674, 874 } },
        { "2560 x 1440 at 2", { 2560, 1440 }, 2.0, { 1256, 656 } },
        { "1280 x 1024 at 1: the design width 1220 fits", { 1280, 1024 }, 1.0, { 1232, 896 } },
        { "1920 x 1050 (a panel below) at 1.25: 1872 / 1.25 = 1497.6, 922 / 1.25 = 737.6", { 1920, 1050 }, 1.25, { 1497, 737 } },
        { "smaller than the frame", { 40, 100 }, 1.0, { 1, 1 } },
        { "no work area", { 0, 0 }, 1.5, { 0, 0 } },
        { "a scale of 0 counts as 1", { 1280, 1024 }, 0.0, { 1232, 896 } },
        { "a scale of no number counts as 1", { 1280, 1024 }, std::numeric_limits<double>::quiet_NaN(), { 1232, 896 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::getRoomOnDisplay (c.workArea, c.scale), c.room) << c.what;
}

TEST_F (SizeRules, AWindowThatOpensFitsItsDisplayWithTheHostsFrame)
{
    // A window the user made 1616 x 953 at a host's scale of 1, on a work area of 2560 x 1440, and
    // opened again at 1, 1.5 and 2; and the default window at 1.5 and 2.2. Each fits the room
    // (see above) as far as the minimum size 1060 x 360 allows, and that times the scale plus
    // the frame fits the work area: at 1.5, 1616 x 874 is 2424 x 1311 on the screen, with the
    // frame 2472 x 1439.
    struct Case
    {
        const char* what;
        juce::Point<int> size;
        double scale;
        juce::Point<int> fitted;
    };

    const Case cases[] {
        { "1616 x 953 at 1", { 1616, 953 }, 1.0, { 1616, 953 } },
        { "1616 x 953 at 1.5", { 1616, 953 }, 1.5, { 1616, 874 } },
        { "1616 x 953 at 2", { 1616, 953 }, 2.0, { 1256, 656 } },
        { "the default at 1.5", { 1220, 540 }, 1.5, { 1220, 540 } },
        { "the default at 2.2: 2512 / 2.2 = 1141.8, 1312 / 2.2 = 596.4", { 1220, 540 }, 2.2, { 1141, 540 } },
        { "the default at 3: the minimum width", { 1220, 540 }, 3.0, { 1060, 437 } },
    };

    for (const auto& c : cases)
    {
        const auto fitted = tn::fitRestoredSize (inputs (1.0f, {}), c.size, tn::getRoomOnDisplay ({ 2560, 1440 }, c.scale));
        EXPECT_EQ (fitted, c.fitted) << c.what;

        if (fitted.x > 1060)
        {
            EXPECT_LE (fitted.x * c.scale + tn::hostFrameWidth, 2560.0) << c.what;
        }

        EXPECT_LE (fitted.y * c.scale + tn::hostFrameHeight, 1440.0) << c.what;
    }
}

TEST_F (SizeRules, PillRelayoutOnlyForAShownPill)
{
    struct Case
    {
        const char* what;
        bool visible;
        int width, preferred;
        bool sending, relayout;
    };

    const Case cases[] {
        { "settled", true, 142, 142, false, false },
        { "new name", true, 142, 180, false, true },
        { "shown while sending", true, 142, 142, true, true },
        { "hidden while not sending", false, 142, 142, false, true },
        // While sending the hidden pill keeps its last width, which need not match: no relayout
        // on every frame for it.
        { "hidden while sending, stale width", false, 142, 180, true, false },
        { "hidden while sending", false, 142, 142, true, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tn::refPillNeedsLayout (c.visible, c.width, c.preferred, c.sending), c.relayout) << c.what;
}

TEST_F (SizeRules, TitleFonts)
{
    const auto maker = tn::makeMakerTitleFont (2.0f, 1.5f);
    EXPECT_FLOAT_EQ (maker.getHeight(), 27.0f);
    EXPECT_TRUE (maker.isBold());
    EXPECT_FLOAT_EQ (maker.getExtraKerningFactor(), 0.2f);

    const auto product = tn::makeProductTitleFont (1.0f, 1.0f);
    EXPECT_FLOAT_EQ (product.getHeight(), 15.5f);
    EXPECT_TRUE (product.isBold());
    EXPECT_FLOAT_EQ (product.getExtraKerningFactor(), 0.05f);

    // The widths grow with the scale alone; the maker's carries its 10 x gap, the product's its
    // logo (1.55 x 13 x t) and 7 x.
    EXPECT_NEAR (tn::getMakerTitleWidth (2.2f, 1.0f), 2.2f * tn::getMakerTitleWidth (1.0f, 1.0f), 0.01f);
    EXPECT_NEAR (tn::getProductTitleWidth (2.2f, 1.0f), 2.2f * tn::getProductTitleWidth (1.0f, 1.0f), 0.01f);
    EXPECT_NEAR (tn::getMakerTitleWidth (1.0f, 1.0f) - maker.withHeight (9.0f).getStringWidthFloat ("VALDOREN AUDIO"), 10.0f, 0.01f);
    EXPECT_NEAR (tn::getProductTitleWidth (1.0f, 1.0f) - tn::getProductTextWidth (1.0f, 1.0f), 20.15f + 7.0f, 0.01f);
}

} // namespace
