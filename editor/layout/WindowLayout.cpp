#include "WindowLayout.h"
#include "DesignRounding.h"

#include "../../shared/Fonts.h"
#include "../../views/bands/BandGeometry.h"
#include "../../views/graph/GraphLayout.h"

#include <cmath>
#include <tuple>

namespace tn
{

namespace
{
    /** Takes an item w x h from the right of a row: its slot is the smaller of w and what the row
        has left; the item is centred in the slot and vertically in the row. */
    juce::Rectangle<int> takeRight (juce::Rectangle<int>& row, int w, int h)
    {
        const auto slot = row.removeFromRight (juce::jmin (w, row.getWidth()));
        return { slot.getX() + (slot.getWidth() - w) / 2, row.getY() + (row.getHeight() - h) / 2, w, h };
    }

    void gapRight (juce::Rectangle<int>& row, int g)
    {
        row.removeFromRight (juce::jmin (g, row.getWidth()));
    }

    Placement shown (juce::Rectangle<int> r, bool visible = true)
    {
        return { r, visible };
    }

}

SizeInputs LayoutInputs::sizeInputs() const
{
    SizeInputs in;
    in.textScale = textScale;
    in.graphOn = graphOn;
    in.stereoOn = stereoOn;
    in.dynamicsOn = dynamicsOn;
    in.sidebarShown = sidebarShown;
    in.refStripShown = refStripShown;
    in.updateVisible = updateVisible;
    in.linkAvailable = linkAvailable;
    in.slotButtonsShown = linkAvailable && multipleReferences;
    return in;
}

ControlsBarLayout layoutControlsBar (juce::Rectangle<int> area, float s, float t)
{
    ControlsBarLayout c;
    const auto st = s * t;
    const auto r = R (24.0f * st);
    const auto y = area.getY() + area.getHeight() / 2 - r / 2;
    const auto labelWidth = [s, t] (const char* text) { return R (8.0f * s) + getControlsLabelWidth (text, s, t); };

    const auto ls = labelWidth (smoothingLongText);
    const auto lt = labelWidth (tiltLongText);
    c.shortLabels = area.getWidth() < R (46.0f * s) + R (462.0f * st) + ls + lt;
    c.smoothingText = c.shortLabels ? smoothingShortText : smoothingLongText;
    c.tiltText = c.shortLabels ? tiltShortText : tiltLongText;
    const auto smoothingWidth = c.shortLabels ? labelWidth (smoothingShortText) : ls;
    const auto tiltWidth = c.shortLabels ? labelWidth (tiltShortText) : lt;

    auto x = area.getX();
    const auto next = [&] (int w) { const juce::Rectangle<int> b (x, y, w, r); x += w; return shown (b); };

    c.speedLabel = next (R (44.0f * st));
    c.speedBox = next (R (84.0f * st));
    x += R (18.0f * s);
    c.smoothingLabel = next (smoothingWidth);
    c.smoothingSegments = next (R (144.0f * st));
    x += R (10.0f * s);
    c.tiltLabel = next (tiltWidth);
    c.tiltSegments = next (R (110.0f * st));
    x += R (10.0f * s);
    c.relativeButton = next (R (80.0f * st));

    c.divider = { c.speedBox.bounds.getRight() + R (9.0f * s), y + R (3.0f * s), juce::jmax (1, R (s)), r - R (6.0f * s) };
    return c;
}

std::pair<Placement, Placement> placeCrossoverValues (juce::Rectangle<int> strip, bool stripShown, int bandCount,
                                                      bool sending, float s, float t)
{
    if (! stripShown || bandCount != 3 || sending)
        return {};

    BandGeometry g;
    g.w = (float) strip.getWidth();
    g.h = (float) strip.getHeight();
    g.s = s;
    g.t = t;
    g.count = 3;
    const auto at = strip.getPosition();
    return { shown (g.getPairBounds (0) + at), shown (g.getPairBounds (1) + at) };
}

namespace
{
    /** What every stage of the layout shares: the scales, the send state and the top bar's rows. */
    struct Pass
    {
        const LayoutInputs& in;
        WindowLayout& L;
        float s = 1.0f, t = 1.0f, st = 1.0f;
        bool sending = false;
        int buttonHeight = 0, controlHeight = 0;
        juce::Rectangle<int> row2Left {};   // row 2 less the update button
    };

    /** What the second row holds in its wide form, in window pixels: the margin, the listen
        segments (110 st), Mono and Side (48 st each) after their gap, the match status in its
        active width after its gap and the margin to the right limit; the update button with its
        margin when it is shown. */
    int getWideSecondRowWidth (const Pass& p)
    {
        const auto s = p.s, st = p.st;
        const auto update = p.in.updateVisible ? R (14.0f * s) + R (120.0f * st) : 0;
        return R (14.0f * s) + R (110.0f * st) + R (8.0f * s) + 2 * R (48.0f * st) + R (10.0f * s) + R (164.0f * st)
             + R (8.0f * s) + update;
    }

    /** Row 1's right end, leftwards: menu, phone, Send, the update button, the four panel icons;
        the update button goes to row 2's right end when the bar wraps. */
    void placeTopBarRight (Pass& p)
    {
        auto& L = p.L;
        const auto& in = p.in;
        const auto s = p.s, st = p.st;
        auto row1 = L.topBarRow1;
        p.row2Left = L.topBarRow2;

        gapRight (row1, R (14.0f * s));
        L.menuButton = shown (takeRight (row1, R (30.0f * st), p.buttonHeight));
        gapRight (row1, R (6.0f * s));

        L.compactTopRow = L.wrapped && in.width < R ((float) (getTopBarWidthWrapped (in.sizeInputs()) + 200) * s);
        L.compactSecondRow = L.wrapped && in.width < getWideSecondRowWidth (p);

        L.phoneCaption = L.compactTopRow ? juce::String() : juce::String ("Phone");
        L.phoneButton = shown (takeRight (row1, R ((L.compactTopRow ? 30.0f : 76.0f) * st), p.buttonHeight), ! p.sending);

        if (in.linkAvailable)
        {
            gapRight (row1, R (6.0f * s));
            L.sendButton = shown (takeRight (row1, R (60.0f * st), p.buttonHeight));
        }

        if (in.updateVisible)
        {
            if (L.wrapped)
            {
                gapRight (p.row2Left, R (14.0f * s));
                L.updateButton = shown (takeRight (p.row2Left, R (120.0f * st), p.buttonHeight));
            }
            else
            {
                gapRight (row1, R (6.0f * s));
                L.updateButton = shown (takeRight (row1, R (150.0f * st), p.buttonHeight));
            }
        }

        gapRight (row1, R ((L.compactTopRow ? 8.0f : 12.0f) * s));
        const auto iconWidth = R ((L.compactTopRow ? 27.0f : 30.0f) * st);
        const auto iconGap = R ((L.compactTopRow ? 2.0f : 3.0f) * s);
        Placement* icons[] { &L.stereoButton, &L.dynamicsButton, &L.bandSummaryButton, &L.spectrumButton };

        for (size_t i = 0; i < 4; ++i)
        {
            if (i > 0)
                gapRight (row1, iconGap);

            *icons[i] = shown (takeRight (row1, iconWidth, p.buttonHeight), ! p.sending);
        }

        L.iconEdge = L.spectrumButton.bounds.getX();
    }

    /** Without the graph: the band strip along the bottom, then dynamics and scope centred as a
        group, the scope growing first to 400 s, then dynamics to 300 s. */
    void placePanelsWithoutGraph (Pass& p, juce::Rectangle<int> content)
    {
        auto& L = p.L;
        const auto& in = p.in;
        const auto s = p.s;
        const auto gap = R (8.0f * s);

        if (in.bandSummaryOn)
        {
            L.bandStrip = shown (content.removeFromBottom (juce::jmin (content.getHeight(), R (52.0f * s))));
            content.removeFromBottom (juce::jmin (gap, content.getHeight()));
        }

        auto D = in.dynamicsOn ? R (156.0f * s) : 0;
        auto S = in.stereoOn ? R (232.0f * s) : 0;
        const auto G = in.dynamicsOn && in.stereoOn ? gap : 0;
        auto spare = content.getWidth() - G - D - S;

        if (S > 0 && spare >= 0)
        {
            const auto grow = juce::jmin (spare, juce::jmax (0, R (400.0f * s) - S));
            S += grow;
            spare -= grow;
        }

        if (D > 0 && spare >= 0)
            D += juce::jmin (spare, juce::jmax (0, R (300.0f * s) - D));

        const auto x0 = content.getX() + (content.getWidth() - (D + G + S)) / 2;
        L.dynamicsPanel = shown ({ x0, content.getY(), D, content.getHeight() }, in.dynamicsOn);
        L.stereoScope = shown ({ x0 + D + G, content.getY(), S, content.getHeight() }, in.stereoOn);
    }

    /** With the graph: scope and dynamics from the right, then the graph's column with the
        controls bar on top and the band strip at the bottom. */
    void placePanelsWithGraph (Pass& p, juce::Rectangle<int> content)
    {
        auto& L = p.L;
        const auto& in = p.in;
        const auto s = p.s, t = p.t;
        const auto gap = R (8.0f * s);

        if (in.stereoOn)
        {
            const auto minimum = R (232.0f * s);
            auto W = juce::jmax (minimum, juce::jmin ((int) (0.25f * (float) content.getWidth()), R (400.0f * s)));
            const auto halfHeight = (int) (0.5f * (float) content.getHeight());
            W = halfHeight >= minimum ? juce::jmin (W, halfHeight) : minimum;

            // Its growth gives way to the controls bar's row in the graph's column.
            if (in.sidebarShown)
            {
                const auto others = gap + (in.dynamicsOn ? R (156.0f * s) + gap : 0);
                const auto column = (int) std::ceil (getControlsBarDesignWidth (t) * s);
                W = juce::jmin (W, juce::jmax (minimum, content.getWidth() - others - column));
            }

            L.stereoScope = shown (content.removeFromRight (juce::jmin (W, content.getWidth())));
            content.removeFromRight (juce::jmin (gap, content.getWidth()));
        }

        if (in.dynamicsOn)
        {
            L.dynamicsPanel = shown (content.removeFromRight (juce::jmin (R (156.0f * s), content.getWidth())));
            content.removeFromRight (juce::jmin (gap, content.getWidth()));
        }

        auto column = content;

        if (in.sidebarShown)
        {
            const auto barHeight = R ((float) R (24.0f * t + 16.0f) * s);
            L.controlsBarBounds = column.removeFromTop (juce::jmin (column.getHeight(), barHeight));
            L.controlsBar = layoutControlsBar (L.controlsBarBounds.reduced (R (10.0f * s), R (8.0f * s)), s, t);
            L.controlsDividerBounds = L.controlsBar.divider;
            column.removeFromTop (juce::jmin (gap, column.getHeight()));
        }

        if (in.bandSummaryOn)
        {
            L.bandStrip = shown (column.removeFromBottom (juce::jmin (column.getHeight(), R (52.0f * s))));
            column.removeFromBottom (juce::jmin (R (6.0f * s), column.getHeight()));
        }

        L.graph = shown (column);
    }

    /** Hide Controls, Hold and Reset in the graph's title row, after its title; the graph draws
        its own title-row items from the inset on. */
    void placeGraphTitleRow (Pass& p)
    {
        auto& L = p.L;
        const auto s = p.s, t = p.t;
        const auto g = L.graph.bounds;
        const auto layout = makeGraphLayout ((float) g.getWidth(), (float) g.getHeight(), t);
        const auto b = juce::jmax (R (layout.titleHeight) - 2, 12);
        const auto titleWidth = R (getGraphTitleBoxWidth (layout, t));

        const juce::Rectangle<int> controls (g.getX() + titleWidth + R (8.0f * s), g.getY() + 1,
                                             R ((p.in.sidebarShown ? 92.0f : 96.0f) * p.st), b);
        const juce::Rectangle<int> hold (controls.getRight() + R (6.0f * s), controls.getY(), R (1.3f * (float) b), b);
        const juce::Rectangle<int> reset (hold.getRight() + R (3.0f * s), hold.getY(), hold.getWidth(), b);
        L.controlsButton = shown (controls, ! p.sending);
        L.holdButton = shown (hold, ! p.sending);
        L.resetButton = shown (reset, ! p.sending);
        L.graphTitleInset = (float) (reset.getRight() + R (8.0f * s) - g.getX());
    }

    /** Everything below the top bar: the reference strip, the panels, the crossover values and
        the graph's title row. */
    void placeContent (Pass& p)
    {
        auto& L = p.L;
        const auto& in = p.in;
        const auto s = p.s;

        const auto stripHeight = in.refStripShown ? getRefStripHeight (s, p.t) : 0;
        L.refStrip = shown ({ 0, L.topBarHeight, in.width, stripHeight }, in.refStripShown);

        const auto pad = R (8.0f * s);
        const auto top = L.topBarHeight + stripHeight;
        const juce::Rectangle<int> content (pad, top + pad, juce::jmax (0, in.width - 2 * pad),
                                            juce::jmax (0, juce::jmax (0, in.height - top) - 2 * pad));

        if (in.graphOn)
        {
            placePanelsWithGraph (p, content);
            placeGraphTitleRow (p);
        }
        else
        {
            placePanelsWithoutGraph (p, content);
        }

        if (! (in.graphOn && in.sidebarShown))
        {
            L.controlsBar.smoothingText = smoothingLongText;
            L.controlsBar.tiltText = tiltLongText;
        }

        std::tie (L.xoverLowValue, L.xoverHighValue) = placeCrossoverValues (L.bandStrip.bounds, L.bandStrip.visible,
                                                                             in.bandCount, p.sending, s, p.t);
    }

    /** The room the listen group needs right of the pill in one row (0 in two rows). */
    int listenGroupRoom (const Pass& p)
    {
        if (p.L.wrapped)
            return 0;

        const auto s = p.s, st = p.st;
        return R ((p.L.matchActive ? 164.0f : 100.0f) * st) + 2 * R (48.0f * st) + R (10.0f * s) + R (4.0f * s)
               + R (8.0f * s) + R (80.0f * st);
    }

    /** Row 1's left part after the titles: the slot buttons and the pill, whole or narrow.
        Returns the x where the listen group may start in one row. */
    int placeTitlesSlotsAndPill (Pass& p)
    {
        auto& L = p.L;
        const auto& in = p.in;
        const auto s = p.s, t = p.t, st = p.st;
        const auto E = L.iconEdge;
        const auto row1Height = L.topBarRow1.getHeight();

        const auto M = (int) std::ceil (getMakerTitleWidth (s, t));
        const auto P = (int) std::ceil (getProductTitleWidth (s, t));
        const auto pillShown = ! p.sending;
        const auto Q = pillShown ? R (14.0f * s) + R (30.0f * st) : 0;
        L.slotButtonsShown = in.linkAvailable && in.multipleReferences;

        // The slot buttons and their caption take room in row 1 before the pill, so the maker
        // title gives way to them as well.
        const auto slotWidth = R (26.0f * st);
        const auto slotsRoom = L.slotButtonsShown ? R (52.0f * st) + 3 * (slotWidth + R (3.0f * s)) : 0;
        L.makerTitleShown = ! L.wrapped || Q + slotsRoom + P + M + R (20.0f * s) + R (14.0f * s) <= E;
        auto x = P + (L.makerTitleShown ? M : 0) + R (14.0f * s);

        if (L.slotButtonsShown)
        {
            x += R (52.0f * st);

            for (auto& slot : L.slotButtons)
            {
                slot = shown ({ x, (row1Height - p.buttonHeight) / 2, slotWidth, p.buttonHeight }, ! p.sending);
                x += slotWidth + R (3.0f * s);
            }
        }

        if (pillShown)
        {
            const auto pillWidth = [&] (bool narrow) { return in.pillWidth ? in.pillWidth (st, narrow) : R (30.0f * st); };
            const auto room = E - x - R (12.0f * s) - listenGroupRoom (p) - (L.wrapped ? 0 : R (68.0f * st));
            L.pillNarrow = room - R (14.0f * s) - pillWidth (false) < 0;
            L.refPill = shown ({ x + R (14.0f * s), (row1Height - p.controlHeight) / 2, pillWidth (L.pillNarrow), p.controlHeight });
            x = L.refPill.bounds.getRight();
        }

        return x;
    }

    /** The listen segments, Mono and Side and the match status: after the pill in one row
        (centred over the graph when there is room), at row 2's left in two rows. */
    void placeListenGroup (Pass& p, int x)
    {
        auto& L = p.L;
        const auto s = p.s, st = p.st;
        const auto E = L.iconEdge;
        int y = 0, rightLimit = 0;

        if (L.wrapped)
        {
            L.listenLabelShown = false;
            x = R (14.0f * s);
            rightLimit = p.row2Left.getRight() - R (8.0f * s);
            y = L.topBarRow2.getY() + (L.topBarRow2.getHeight() - p.controlHeight) / 2;
        }
        else
        {
            L.listenLabelShown = E - listenGroupRoom (p) - x - R (12.0f * s) - R (68.0f * st) >= 0;
            x += L.listenLabelShown ? R (68.0f * st) : R (14.0f * s);
            rightLimit = E - R (12.0f * s);
            y = (L.topBarRow1.getHeight() - p.controlHeight) / 2;
        }

        const auto Wb = R ((L.compactSecondRow ? 42.0f : 48.0f) * st);
        const auto Gb = R ((L.compactSecondRow ? 6.0f : 8.0f) * s);
        L.matchCompact = L.compactSecondRow;
        L.matchWidth = R ((! L.matchActive ? 100.0f : L.matchCompact ? 92.0f : 164.0f) * st);
        const auto Wm = L.matchWidth;
        int Wl = 0, Gm = R (10.0f * s);

        if (L.compactSecondRow)
        {
            Wl = R (76.0f * st);
            Gm = R (6.0f * s);
        }
        else if (L.wrapped)
        {
            Wl = R (110.0f * st);
        }
        else
        {
            const auto room = rightLimit - 2 * Wb - x - R (4.0f * s) - Gm - Wm - Gb;
            Wl = room < R (80.0f * st) ? R (80.0f * st) : juce::jmin (room, R (150.0f * st));

            const auto total = R (4.0f * s) + 2 * Wb + Wl + Gm + Wm + Gb;
            const auto c = L.graph.bounds.getX() + L.graph.bounds.getWidth() / 2 - total / 2;

            if (x <= c)
                x = juce::jmin (c, juce::jmax (x, rightLimit - total));
        }

        const auto h = p.controlHeight;
        L.listenSegments = shown ({ x, y, Wl, h }, ! p.sending);
        L.monoButton = shown ({ L.listenSegments.bounds.getRight() + Gb, y, Wb, h }, ! p.sending);
        L.sideButton = shown ({ L.monoButton.bounds.getRight(), y, Wb, h }, ! p.sending);
        L.matchStatus = shown ({ L.sideButton.bounds.getRight() + Gm, y, Wm, h }, ! p.sending);
    }

    /** While sending, Send moves beside the menu and the send panel covers everything below the
        top bar. */
    void placeSendLink (Pass& p)
    {
        auto& L = p.L;
        const auto& in = p.in;

        if (! in.linkAvailable)
            return;

        if (p.sending)
            L.sendButton.bounds.setX (L.menuButton.bounds.getX() - R (6.0f * p.s) - L.sendButton.bounds.getWidth());

        L.sendPanel = shown ({ 0, L.topBarHeight, in.width, juce::jmax (0, in.height - L.topBarHeight) }, p.sending);
    }

    /** The top bar, the logo, the titles, the captions and the controls bar's panel. */
    void describePaint (Pass& p)
    {
        auto& L = p.L;
        const auto s = p.s, t = p.t, st = p.st;
        auto& pt = L.paint;

        pt.topBar = L.topBarRow1.getUnion (L.topBarRow2);
        pt.rowHeight = L.topBarRow1.getHeight();
        pt.rowCentre = pt.rowHeight / 2;
        pt.logoDiameter = 13.0f * st;
        pt.logoLineWidth = juce::jmax (1.6f * s, 1.3f);
        const auto d = pt.logoDiameter;
        const auto ringY = (float) pt.rowCentre - d / 2.0f;
        const auto left = (float) R (14.0f * s);
        pt.mixRing = { left + pt.logoLineWidth / 2.0f, ringY, d, d };
        pt.refRing = { left + 0.55f * d, ringY, d, d };
        pt.productTitle = { left + 1.55f * d + 7.0f * s, 0.0f, 400.0f, (float) pt.rowHeight };
        pt.makerTitleShown = L.makerTitleShown;
        pt.makerTitle = { pt.productTitle.getX() + getProductTextWidth (s, t) + 10.0f * s, s, 400.0f, (float) pt.rowHeight };

        pt.captionFontHeight = 12.5f * st;
        pt.listenCaptionShown = L.listenSegments.visible && L.listenLabelShown;
        pt.listenCaption = { L.listenSegments.bounds.getX() - R (60.0f * st), 0, R (52.0f * st), pt.topBar.getHeight() };
        // The "Ref" caption sits on row 1 beside the slot buttons, in one row or two.
        pt.refCaptionShown = p.in.linkAvailable && L.slotButtons[0].visible;
        pt.refCaption = { L.slotButtons[0].bounds.getX() - R (36.0f * st), 0, R (30.0f * st), pt.rowHeight };

        pt.controlsBarShown = ! p.sending && p.in.sidebarShown && ! L.controlsBarBounds.isEmpty();
        pt.controlsBar = L.controlsBarBounds;
        pt.controlsDivider = L.controlsDividerBounds;
    }
}

WindowLayout computeWindowLayout (const LayoutInputs& in)
{
    WindowLayout L;

    if (in.width < 1 || in.height < 1)
        return L;

    // A text factor out of reason is taken as the default one.
    auto safe = in;

    if (! (std::isfinite (safe.textScale) && safe.textScale > 0.1f && safe.textScale < 10.0f))
        safe.textScale = 1.0f;

    Pass p { safe, L };
    L.valid = true;
    p.t = safe.textScale;
    p.sending = safe.linkAvailable && safe.sending;
    L.sendingInLayout = p.sending;
    L.textScale = p.t;
    L.matchActive = safe.matchOn;

    const auto scale = computeWindowScale (safe.width, safe.height, safe.sizeInputs());
    p.s = scale.uiScale;
    p.st = p.s * p.t;
    p.buttonHeight = R (22.0f * p.st);
    p.controlHeight = R (24.0f * p.st);
    L.uiScale = p.s;
    L.wrapped = scale.wrapped;
    L.viewScale = p.s;
    L.controlScale = p.st;
    L.labelFontHeight = 12.5f * p.st;

    // One row is the whole bar; two rows split it, the upper half rounded down.
    L.topBarHeight = getTopBarHeight (p.s, p.t, L.wrapped);
    const juce::Rectangle<int> topBar (0, 0, safe.width, juce::jmin (safe.height, L.topBarHeight));
    L.topBarRow1 = L.wrapped ? topBar.withHeight (topBar.getHeight() / 2) : topBar;
    L.topBarRow2 = L.wrapped ? topBar.withTrimmedTop (L.topBarRow1.getHeight()) : juce::Rectangle<int>();

    placeTopBarRight (p);
    placeContent (p);
    placeListenGroup (p, placeTitlesSlotsAndPill (p));
    placeSendLink (p);
    describePaint (p);
    return L;
}

std::vector<std::pair<juce::String, juce::Rectangle<int>>> getVisibleChildren (const WindowLayout& L)
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> out;
    const auto add = [&] (const char* name, const Placement& p)
    {
        if (p.visible)
            out.emplace_back (name, p.bounds);
    };

    add ("menuButton", L.menuButton);
    add ("phoneButton", L.phoneButton);
    add ("sendButton", L.sendButton);
    add ("updateButton", L.updateButton);
    add ("stereoButton", L.stereoButton);
    add ("dynamicsButton", L.dynamicsButton);
    add ("bandSummaryButton", L.bandSummaryButton);
    add ("spectrumButton", L.spectrumButton);
    add ("refPill", L.refPill);
    add ("slotButton1", L.slotButtons[0]);
    add ("slotButton2", L.slotButtons[1]);
    add ("slotButton3", L.slotButtons[2]);
    add ("listenSegments", L.listenSegments);
    add ("monoButton", L.monoButton);
    add ("sideButton", L.sideButton);
    add ("matchStatus", L.matchStatus);
    add ("refStrip", L.refStrip);
    add ("graph", L.graph);
    add ("stereoScope", L.stereoScope);
    add ("dynamicsPanel", L.dynamicsPanel);
    add ("bandStrip", L.bandStrip);
    add ("xoverLowValue", L.xoverLowValue);
    add ("xoverHighValue", L.xoverHighValue);
    add ("controlsButton", L.controlsButton);
    add ("holdButton", L.holdButton);
    add ("resetButton", L.resetButton);
    add ("speedLabel", L.controlsBar.speedLabel);
    add ("speedBox", L.controlsBar.speedBox);
    add ("smoothingLabel", L.controlsBar.smoothingLabel);
    add ("smoothingSegments", L.controlsBar.smoothingSegments);
    add ("tiltLabel", L.controlsBar.tiltLabel);
    add ("tiltSegments", L.controlsBar.tiltSegments);
    add ("relativeButton", L.controlsBar.relativeButton);
    add ("sendPanel", L.sendPanel);
    return out;
}

bool isTopBarChild (const juce::String& name)
{
    static const juce::StringArray names { "menuButton", "phoneButton", "sendButton", "updateButton", "stereoButton",
                                           "dynamicsButton", "bandSummaryButton", "spectrumButton", "refPill",
                                           "slotButton1", "slotButton2", "slotButton3", "listenSegments",
                                           "monoButton", "sideButton", "matchStatus" };
    return names.contains (name);
}

} // namespace tn
