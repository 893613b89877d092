#pragma once

#include "GraphCurves.h"
#include "GraphDifferences.h"
#include "GraphLayout.h"
#include "PlotShading.h"

#include "../CachedLayer.h"

#include "../../engine/analysis/AnalysisSnapshot.h"
#include "../../shared/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tn
{

/** The window's main view: the smoothed spectra of the mix and the reference on a zoomable
    logarithmic frequency axis, the difference between them shaded and called out, the band-solo
    crossovers to drag, a hover readout, the title row with its tags and legend, and the zoom
    bars. It has no timer: its owner hands it each new snapshot and the display settings and calls
    tick once per display frame; it repaints only when something moved. */
class GraphComponent : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    /** What a drag moves. */
    enum class DragMode
    {
        none = 0,
        lowEdge = 1,
        highEdge = 2,
        panFrequency = 3,
        topEdge = 4,
        bottomEdge = 5,
        panLevels = 6,
        crossoverLow = 7,
        crossoverHigh = 8
    };

    GraphComponent();
    ~GraphComponent() override;

    /** A legend box was clicked: which lines are now shown. */
    std::function<void (bool mixShown, bool refShown)> onLinesChanged;

    /** A crossover gesture: index 0 low, 1 high; phase 0 begin, 1 change, 2 end. */
    std::function<void (int index, float hz, int phase)> onCrossoverChanged;

    /** The zoomed view changed (levels relative to the level reference). */
    std::function<void (float lowHz, float highHz, float topDb, float bottomDb)> onZoomChanged;

    /** The title was clicked. */
    std::function<void()> onHide;

    // What the owner hands the graph: each new snapshot, and every frame the display settings.
    void setAnalysis (const AnalysisSnapshot& snapshot);
    void setSmoothing (int index);
    void setTilt (int index);
    void setRelative (bool relative);
    void setSoloState (bool low, bool mid, bool high, float lowHz, float highHz);
    void setFocusRegionName (const juce::String& name);
    void setListenMode (int mode);
    void setTitleInset (float x);
    void setZoom (float lowHz, float highHz, float topDb, float bottomDb);
    void setFrequencyRange (float lowHz, float highHz);
    std::pair<float, float> getFullRange() const   { return { fullLowHz, fullHighHz }; }

    /** Restores the legend switches (as the window's layout state keeps them); repaints on the
        next tick when they changed. */
    void setLinesShown (bool mixShown, bool refShown);
    bool isMixLineShown() const   { return mixLineShown; }
    bool isRefLineShown() const   { return refLineShown; }

    /** One animation step of dt seconds (clamped to 0..0.1): curves glide, the zoom bars fade,
        the automatic level range follows; repaints only when something moved. */
    void tick (double dt);

    bool isPartialBandSolo() const;
    bool isLevelRangeFull() const;
    float getSmoothingOctaves() const   { return smoothingOctaves[(size_t) smoothingIndex]; }
    float getTiltSlope() const          { return tiltSlopes[(size_t) tiltIndex]; }

    GraphLayout getLayout() const;
    float getTopBarHeight() const   { return getLayout().titleHeight; }

    /** Width of the "SPECTRUM" title plus 4: the editor's title-row controls start after it. */
    float getTitleBoxWidth() const;

    /** The tooltip of a point of the graph. */
    juce::String getTooltipAt (float x, float y) const;

    /** 0 or 1 for the crossover that a press at (x, y) grabs, -1 for none. */
    int hitTestCrossover (float x, float y, const GraphLayout& layout) const;

    /** The panel and the title row's ground come from a cached image; off, they are painted
        every time (for comparing the two). */
    CachedLayer& getStaticLayer()   { return panelLayer; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    juce::String getTooltip() override;

private:
    friend struct GraphTestAccess;

    /** What one paint works with, worked out at its start. */
    struct Frame
    {
        GraphLayout layout;
        float s = 1, t = 1;
        float origin = -40;           // V: the level reference, or -40
        float top = 0, bottom = 0;    // the shown level range, absolute dB
        bool mixPresent = false, refPresent = false, diffPresent = false;
        int n = 0, i0 = 0, i1 = 0;
    };

    // Curves and animation.
    void rebuildTargetCurves();
    bool advanceCurves (double dt);
    void clampFrequencyRange();
    void clampLevelRange();
    bool isZoomed() const;
    void updateTilt();

    // Painting (GraphPainting.cpp, GraphOverlays.cpp).
    Frame beginFrame();
    float xOf (float hz, const Frame&) const;
    float yOf (float db, const Frame&) const;
    void clipToPanel (juce::Graphics&, const Frame&) const;
    void clipToPanelRows (juce::Graphics&, const Frame&, float top, float bottom) const;
    void paintGround (juce::Graphics&, const Frame&);
    juce::Rectangle<int> plotPictureArea (const Frame&, float density) const;
    void paintPlot (juce::Graphics&, const Frame&, float density, juce::Rectangle<int> area);
    void paintPanel (juce::Graphics&, const Frame&);
    void paintFrequencyGrid (juce::Graphics&, const Frame&) const;
    void paintTitleBackground (juce::Graphics&, const Frame&) const;
    float paintLevelGrid (juce::Graphics&, const Frame&) const;
    void paintShading (const Frame&, float density, juce::Rectangle<int> area);
    void paintCurves (juce::Graphics&, const Frame&);
    void paintCallouts (juce::Graphics&, const Frame&);
    void paintBandSolo (juce::Graphics&, const Frame&) const;
    void paintHoverReadout (juce::Graphics&, const Frame&) const;
    void paintZoomBars (juce::Graphics&, const Frame&) const;
    void paintTitleRow (juce::Graphics&, const Frame&);
    void paintStatus (juce::Graphics&, const Frame&) const;
    void drawGlowingCurve (juce::Graphics&, const std::vector<float>& ys, const Frame&, juce::Colour);

    // Interaction (GraphInteraction.cpp).
    void notifyZoomChanged();
    void takeZoomPresetIfFull();
    float viewFrequencyAt (float x, const GraphLayout&) const;
    void dragCrossover (float hz);

    // Keeps the typefaces alive while the graph exists.
    std::shared_ptr<vl::FontHolder> fonts;

    std::vector<float> frequencies;
    std::vector<float> mixCurve, refCurve, diffCurve, fineMixCurve, fineRefCurve;
    std::vector<float> targetMix, targetRef, targetDiff;
    std::vector<float> shownMix, shownRef, shownDiff;
    bool targetsDirty = false;
    bool needsRepaint = true;
    bool curvesChanged = false;   // new curves or status: what moves lies below the title row's top
    bool holdActive = false;
    bool soloLow = false, soloMid = false, soloHigh = false;
    bool mixLineShown = true, refLineShown = true;
    int listenMode = 0;
    juce::Rectangle<float> mixLegendBox, refLegendBox;
    float crossoverLowHz = 150.0f, crossoverHighHz = 5000.0f;
    juce::String focusRegionName;
    float titleInset = 0.0f;
    juce::Rectangle<float> titleBox;
    bool titleHovered = false;
    juce::String statusText;
    int smoothingIndex = 2;
    int tiltIndex = 3;
    bool relativeLevels = true;
    float viewLowHz = 30.0f, viewHighHz = 20000.0f;
    float viewTopDb = fullTopDb, viewBottomDb = fullBottomDb;
    std::optional<float> levelReference;
    std::optional<float> levelTarget;   // where the level reference glides, as the last paint found it
    std::optional<float> autoTop, autoBottom;
    float autoTopTarget = 0.0f, autoBottomTarget = 0.0f;
    bool levelRangeFull = false;
    float zoomPresetTop = 24.0f, zoomPresetBottom = -36.0f;
    float hoverX = -1.0f;
    bool mouseInside = false;
    float zoomBadgeAlpha = 0.0f;
    DragMode dragMode = DragMode::none;
    float dragStart = 0.0f;
    float dragStartLowHz = 0.0f, dragStartHighHz = 0.0f;
    float dragStartTopDb = 0.0f, dragStartBottomDb = 0.0f;
    bool dragging = false;
    float fullLowHz = 30.0f, fullHighHz = 20000.0f;

    // Working memory of the paint and of the smoothing, grown once to the grid's size.
    SmoothingScratch smoothingScratch;
    std::vector<float> tiltOffsets;   // tiltDb of each grid point at the current slope
    std::vector<float> mixPoints, refPoints, xs, mixYs, refYs, barTops, plotBottoms;
    std::vector<DifferenceRun> runs;
    std::vector<CalloutGroup> groups;
    std::vector<PlacedCallout> placed;
    float levelLabelsLeft = 0;   // where the level labels begin at the plot's right end (see paintLevelGrid)
    juce::Path curvePath;   // one piece of a curve (see drawGlowingCurve)
    int curvePieceMaxPoints = 24, curvePieceMaxRows = 48;
    mutable juce::Path panelOutline;
    PlotShading shading;
    juce::Image plotPicture;   // the plot's ground, grids and shading at the display's pixels (see paintPlot)

    // The panel, its grain and the title row's ground, drawn once per size, display density,
    // text size and skin.
    CachedLayer panelLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphComponent)
};

} // namespace tn
