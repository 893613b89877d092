#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** The window's design sizes and size rules, free of any component: the content width, the
    minimum and maximum sizes, the top bar's widths and height, the reference strip's height, the
    window scale and the sizes the panel switches and the reference strip ask for. Design sizes
    are pixels at window scale 1 and text factor 1; t is the user's text factor
    (vl::getTextScale), s the window scale.

    How the window uses them: every size operation fills SizeInputs from the same switches the
    layout reads (LayoutInputs::sizeInputs gives the same values) and applies getResizeLimits and
    the new size together. Showing or hiding the reference strip: read the window's height first,
    then set refStripShown, take getSizeForRefStrip with that height and apply the limits and
    the size in one step (the framework already enlarges a window that is below a new minimum,
    and adding the strip to that enlarged height would count it twice). */
struct SizeInputs
{
    float textScale = 1.0f;       // t
    bool graphOn = true;          // the "Spectrum" switch
    bool stereoOn = true;         // the "Stereo Scope" switch
    bool dynamicsOn = true;       // the "Dynamics" switch
    bool sidebarShown = false;    // the controls bar above the graph
    bool refStripShown = false;   // the reference strip under the top bar
    bool updateVisible = false;   // the "Update" button is shown
    bool linkAvailable = false;   // the send link exists (the "Send" button)
    bool slotButtonsShown = false; // the send link's multiple-references option is on (with the link)
};

/** The window scale's limits. */
inline constexpr float minUiScale = 1.0f;
inline constexpr float maxUiScale = 2.2f;

/** The design height of everything below the top bar when the window is not stretched. */
inline constexpr int designBodyHeight = 540;

/** Design width of the panels: the content and the minimum width hold everything the switches show. */
int getContentWidth (const SizeInputs&);
int getMinimumWidth (const SizeInputs&);

/** The design height the panels' smallest window needs, with the graph: the strip, the 360 of
    the one-row window, the controls bar, and the top bar's second row where the bar wraps at the
    minimum width (isTopBarWrapped at scale 1). Without the graph: the aspect's design height. */
int getMinimumHeight (const SizeInputs&);

/** The design width the window scale divides the window's width by: the content width, or the
    minimum width where that is larger (the controls bar's row at the largest text sizes), so
    that every row holds what it shows at any scale. */
int getScaleWidth (const SizeInputs&);

/** The controls bar's design width at text factor t: its row with the short labels (the seven
    controls, the spaces between them and the labels' measured texts), the bar's insets of 10 on
    either side, and 10 for rounding its parts at any scale. The graph's column keeps it, and the
    minimum width holds it. */
float getControlsBarDesignWidth (float t);

/** The controls bar's label texts, long and short. */
inline constexpr const char* smoothingLongText = "Smoothing (per octave)";
inline constexpr const char* smoothingShortText = "Smoothing";
inline constexpr const char* tiltLongText = "Tilt (dB/octave)";
inline constexpr const char* tiltShortText = "Tilt";

/** The font of the controls bar's labels, and the width of a text in it rounded up. */
juce::Font makeControlsLabelFont (float s, float t);
int getControlsLabelWidth (const char* text, float s, float t);

/** Design widths of the top bar in one row and in two rows. Row 1 holds the three send-slot
    buttons too while they have a place (getSlotButtonsDesignWidth). */
int getTopBarWidth (const SizeInputs&);
int getTopBarWidthWrapped (const SizeInputs&);

/** The top bar's height in window pixels: R(34 s t), or R(68 s t) in two rows. */
int getTopBarHeight (float s, float t, bool wrapped);

/** The design width the slot buttons and their caption take in row 1: 52 t for the "Ref"
    caption, 3 x 26 t, 3 x 3 and 4 for rounding them at any scale: 130 t + 13. */
float getSlotButtonsDesignWidth (float t);

/** The extra design height of the second top-bar row: R(34 t). */
int getWrapDesignHeight (float t);

/** The reference strip's design height R(44 t + 80) and its window height R(R(44 t + 80) s). */
int getRefStripDesignHeight (float t);
int getRefStripHeight (float s, float t);

/** The window scale for a window size: the smaller of width / content width and
    height / (extraHeight + 540), clamped to 1..2.2. extraHeight is the strip's design height
    (0 when hidden), plus the second top-bar row's when the top bar wraps. The window passes
    getScaleWidth as the content width. */
float computeUiScale (int width, int height, int contentWidth, int extraHeight);

/** Whether a window of that width needs the two-row top bar at scale s. */
bool isTopBarWrapped (int width, float s, const SizeInputs&);

/** The scale and the top bar's form for a window size (the first step of the layout). */
struct WindowScale
{
    float uiScale = 1.0f;
    bool wrapped = false;
};

WindowScale computeWindowScale (int width, int height, const SizeInputs&);

/** The host's resize limits in design pixels; aspect is 0 when the window may take any shape. */
struct ResizeLimits
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    double aspect = 0.0;
};

ResizeLimits getResizeLimits (const SizeInputs&);

/** The window size the panel switches ask for with a wanted width, from the current height:
    graph on, at least the minimum size; graph off, the content's aspect scaled by the current
    height's ratio to the design height (1..2.2). */
juce::Point<int> getSizeForPanels (const SizeInputs&, int wantedWidth, int currentHeight);

/** The width a panel switch wants: the graph's full widths 816 / 1056 (with the scope) plus 164
    (with dynamics), and the scope's 240 and the dynamics panel's 164 added or removed, each
    times the window scale. */
int getGraphPanelWidth (bool stereoOn, bool dynamicsOn, float s);
int getStereoPanelStep (float s);
int getDynamicsPanelStep (float s);

/** The window height when the reference strip appears or goes. The current height must be read
    before the new resize limits are applied (the framework enlarges a window below a new
    minimum by itself) and the limits and the new size applied together. */
struct StripResize
{
    int height = 0;        // the window's new height
    int addedHeight = 0;   // what the editor keeps as the strip's added height (0 once hidden)
};

/** in: the inputs with refStripShown already set to the new state; s the window scale;
    currentHeight the height before the change; addedHeight what showing the strip added. */
StripResize getSizeForRefStrip (const SizeInputs& in, float s, int currentHeight, int addedHeight);

/** The height of the reference strip added to a window of that size without it: the strip at the
    window's scale, as getSizeForRefStrip and the layout restore add it. */
int getRefStripHeightAddedTo (const SizeInputs& in, int width, int heightWithoutStrip);

/** The window height that the layout keeps for a window that shows the reference strip: the
    height to which the strip adds up to this one (getRefStripHeightAddedTo), or where rounding
    skips this height, the nearest below. The strip follows the window's scale, so what is kept
    does not depend on when, or at which scale, the strip appeared. in: refStripShown true. */
int getHeightWithoutRefStrip (const SizeInputs& in, int width, int height);

/** What a host puts around a plug-in's window on the screen, in the display's pixels, which a
    window that opens leaves room for. Down: a window manager's title bar (some 20 to 40) and the
    host's own bars over the plug-in (some 30 to 100: a bypass and preset bar, a header), and a
    bottom border. Across: the borders on either side. At 48 across, the design width 1220 still
    opens whole on a screen 1280 wide. */
inline constexpr int hostFrameWidth = 48;
inline constexpr int hostFrameHeight = 128;

/** The room a window that opens has on a display, in the window's own pixels: the display's work
    area (its user area, in the display's pixels) less the host's frame, divided by the window's
    scale on the screen (the host's scale and the display's) and rounded down; at least 1 x 1, so
    that the minimum size decides on a display too small for it. 0 x 0 without a work area. A scale
    that is no positive number counts as 1. */
juce::Point<int> getRoomOnDisplay (juce::Point<int> workArea, double scaleOnScreen);

/** A restored window size within the resize limits and, as far as the minimum size allows, within
    the room the display has for it (getRoomOnDisplay; 0 x 0: no display). A size beyond either is
    brought back inside, without the graph at the same aspect. */
juce::Point<int> fitRestoredSize (const SizeInputs& in, juce::Point<int> size, juce::Point<int> available);

/** Whether the per-frame reference check must lay the window out again for the pill: it is shown
    while sending or hidden while not, or, while it is shown, its width is not its preferred
    width. A hidden pill's width is never compared (it keeps whatever it had). */
bool refPillNeedsLayout (bool pillVisible, int pillWidth, int preferredWidth, bool sendingInLayout);

/** The title fonts and their widths at a scale x, including what is drawn with the text: the
    maker's title its 10 x gap before it, the product's title the logo and its 7 x gap. */
juce::Font makeMakerTitleFont (float x, float t);
juce::Font makeProductTitleFont (float x, float t);
float getMakerTitleWidth (float x, float t);
float getProductTitleWidth (float x, float t);
float getProductTextWidth (float x, float t);

/** The titles' texts. */
inline constexpr const char* makerTitleText = "VALDOREN AUDIO";
inline constexpr const char* productTitleText = "TONMIRRA";

} // namespace tn
