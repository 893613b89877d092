#pragma once

#include "SizeRules.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace tn
{

/** Where every child of the window goes and what the window paints where, for a window size, the
    user's text factor, the panel switches and the few measured values the placement needs. Pure:
    it reads no component, processor or setting.

    How the window applies it: `resized` fills LayoutInputs from its size, vl::getTextScale, the
    toggle states of the four panel buttons, sidebarShown, refStripShown, the update button's
    visibility, isLinkAvailable, the processor's sending flag, the multiple-references option,
    "match" > 0.5, the band strip's band count and a pill-width function, then calls
    computeWindowLayout. When the result is not valid (an empty window) it does nothing.
    Otherwise it stores "width" and "height", copies the flags (uiScale, wrapped,
    compactTopRow, ...), sets the scales, the label font (labelFontHeight), the label texts, the
    phone caption, the pill's narrow flag, the match status's active and compact flags, the
    graph's title inset, and for each Placement sets the bounds and then the visibility. It hides
    bandsHeader, analysisHeader, displayHeader, matchButton, lowButton, midButton and highButton
    on every pass, brings controlsButton, holdButton, resetButton and the two crossover values
    to the front, and the send panel too while sending (refreshing it). `paint` draws from
    WindowLayout::paint, kept from the last layout. */
struct LayoutInputs
{
    int width = 0, height = 0;
    float textScale = 1.0f;          // t, vl::getTextScale

    bool graphOn = true;             // "Spectrum"
    bool stereoOn = true;            // "Stereo Scope"
    bool dynamicsOn = true;          // "Dynamics"
    bool bandSummaryOn = true;       // "Band Summary"
    bool sidebarShown = false;       // the controls bar
    bool refStripShown = false;
    bool updateVisible = false;
    bool linkAvailable = false;      // the send link exists (isLinkAvailable)
    bool sending = false;            // the processor's sending flag; counts only with the link
    bool multipleReferences = false; // the send link's multiple-references option
    bool matchOn = false;            // "match" > 0.5
    int bandCount = 7;               // the band strip's mode, 3 or 7

    /** The reference pill's preferred width at a pill scale (s t), whole or narrow (icon only).
        The window passes one that asks its RefPill; when empty, both forms are R(30 x scale). */
    std::function<int (float pillScale, bool narrow)> pillWidth;

    SizeInputs sizeInputs() const;
};

/** A child's rectangle in the window and whether it is shown. */
struct Placement
{
    juce::Rectangle<int> bounds;
    bool visible = false;
};

/** The controls bar's row: the seven controls, the divider and the label texts. */
struct ControlsBarLayout
{
    Placement speedLabel, speedBox, smoothingLabel, smoothingSegments, tiltLabel, tiltSegments, relativeButton;
    juce::Rectangle<int> divider;
    bool shortLabels = false;
    juce::String smoothingText, tiltText;
};

/** What `paint` draws where: the top bar, the logo's two rings, the titles, the captions and the
    controls bar's panel and divider. */
struct WindowPaint
{
    juce::Rectangle<int> topBar;
    int rowHeight = 0;                      // e: the top bar, or its upper row when wrapped
    int rowCentre = 0;                      // c = e / 2

    float logoDiameter = 0, logoLineWidth = 0;
    juce::Rectangle<float> mixRing, refRing;    // the rings' boxes, stroked with logoLineWidth

    juce::Rectangle<float> productTitle, makerTitle;  // text boxes, centred-left
    bool makerTitleShown = false;

    float captionFontHeight = 0;            // "Listen" and "Ref": vl::makeFont, textDim
    juce::Rectangle<int> listenCaption, refCaption;   // right-aligned, vertically centred
    bool listenCaptionShown = false, refCaptionShown = false;

    bool controlsBarShown = false;          // vl::drawPanel over controlsBar, then the divider
    juce::Rectangle<int> controlsBar, controlsDivider;
};

struct WindowLayout
{
    bool valid = false;                     // false for an empty window: apply nothing

    float uiScale = 1.0f;
    float textScale = 1.0f;
    bool wrapped = false, compactTopRow = false, compactSecondRow = false;
    bool makerTitleShown = true, listenLabelShown = true, slotButtonsShown = false;
    bool sendingInLayout = false;

    int topBarHeight = 0;
    juce::Rectangle<int> topBarRow1, topBarRow2;   // row 2 is empty in one row
    int iconEdge = 0;                       // E: the left edge of the spectrum button

    // Scales handed to the children.
    float viewScale = 1.0f;                 // s: views, band strip, reference strip
    float controlScale = 1.0f;              // s t: headers, DragValues, look-and-feel, menu, pill, match status, send panel
    float labelFontHeight = 12.5f;          // the controls bar's labels, 12.5 s t

    // Top bar.
    Placement menuButton, phoneButton, sendButton, updateButton;
    Placement stereoButton, dynamicsButton, bandSummaryButton, spectrumButton;
    Placement refPill;
    std::array<Placement, 3> slotButtons;
    Placement listenSegments, monoButton, sideButton, matchStatus;
    juce::String phoneCaption;              // "Phone", or empty (icon only) when compactTopRow
    bool pillNarrow = false;
    bool matchActive = false, matchCompact = false;
    int matchWidth = 0;

    // Below the top bar.
    Placement refStrip, graph, stereoScope, dynamicsPanel, bandStrip;
    Placement xoverLowValue, xoverHighValue;
    Placement controlsButton, holdButton, resetButton;
    float graphTitleInset = 0;
    ControlsBarLayout controlsBar;
    juce::Rectangle<int> controlsBarBounds, controlsDividerBounds;
    Placement sendPanel;

    WindowPaint paint;
};

WindowLayout computeWindowLayout (const LayoutInputs&);

/** The controls bar's row in an area at window scale s and text factor t. */
ControlsBarLayout layoutControlsBar (juce::Rectangle<int> area, float s, float t);

/** The two crossover values over a band strip at bandStripBounds: visible with 3 bands while the
    strip is shown and this instance does not send. */
std::pair<Placement, Placement> placeCrossoverValues (juce::Rectangle<int> bandStripBounds, bool bandStripShown,
                                                      int bandCount, bool sending, float s, float t);

/** Every visible child's name (the window's member name; slot buttons "slotButton1".."3") and
    rectangle, in the window's coordinates. */
std::vector<std::pair<juce::String, juce::Rectangle<int>>> getVisibleChildren (const WindowLayout&);

/** The names of the top bar's items among them. */
bool isTopBarChild (const juce::String& name);

} // namespace tn
