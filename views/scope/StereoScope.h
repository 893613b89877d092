#pragma once

#include "ScopeGeometry.h"
#include "StereoText.h"
#include "../CachedLayer.h"
#include "../PanelGround.h"
#include "../../engine/analysis/AnalysisSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tn
{

class AnalysisEngine;
class ScopeHistory;

/** The "STEREO" panel: the stereo image of the mix against the reference as dots of the last
    85 ms or so (read straight from the engine's scope histories), arcs of width, balance and
    correlation around them, three rows of readings and a verdict. Its title closes the panel and
    its legend shows or hides each source's dots. Message thread only. */
class StereoScope : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit StereoScope (AnalysisEngine& engine);
    ~StereoScope() override;

    /** A legend entry was clicked (after the toggle). */
    std::function<void (bool mixShown, bool refShown)> onDotsChanged;

    /** The title was clicked. */
    std::function<void()> onClose;

    /** The window's scale; the owner sets it before layout. */
    float scale = 1.0f;

    /** Takes the readings, hold and listen state of a new snapshot. */
    void setAnalysis (const AnalysisSnapshot& snapshot);

    /** One display frame of dt seconds: animates the readings, reads new pairs unless held, adapts
        the dot gain, repaints when anything changed. */
    void tick (double dt);

    /** Paints the window's ground under the panel's rounded edges, which makes the panel opaque. */
    void setGround (GroundPainter painter);

    /** Restores the legend switches (as the window's layout state keeps them). */
    void setDotsShown (bool mixShown, bool refShown);
    bool areMixDotsShown() const   { return mixDotsShown; }
    bool areRefDotsShown() const   { return refDotsShown; }

    /** Pairs shown of the mix and the reference, and the automatic zoom of the dots. */
    int getMixCount() const        { return mixDots.count; }
    int getRefCount() const        { return refDots.count; }
    float getDotGain() const       { return dotGain; }

    juce::String getTooltip() override;
    juce::String getTooltipAt (juce::Point<float> position) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The panel body, disc, rings and labels come from a cached image; off, they are painted
        every time. */
    CachedLayer& getStaticLayer()   { return staticLayer; }

private:
    /** A reading that animates towards its latest value; an inactive one is not drawn. */
    struct SmoothedReading
    {
        float shown = 0.0f;
        float target = 0.0f;
        bool active = false;

        /** Takes a reading; true when the reading's look changed. */
        bool set (bool valid, float value);
        bool step (float k);
    };

    /** The pairs of one source and when new ones last arrived. */
    struct DotSource
    {
        std::vector<float> left, right;
        int count = 0;
        juce::int64 total = 0;
        float age = 10.0f;
        bool audible = false;   // a pair of the last read draws a dot
    };

    struct TooltipRegion
    {
        juce::Rectangle<float> area;
        const char* text;
    };

    static bool readSource (const ScopeHistory& history, DotSource& source, int pairs, float dt, float& level);
    void repaintChanged (bool moved);
    bool updateTexts();   // true when a reading's text or the verdict changed
    void paintStatic (juce::Graphics&, const ScopeLayout&, const ScopeLegend&);
    void paintTitle (juce::Graphics&, const ScopeLayout&, const ScopeLegend&, float titleWidth);
    void paintDots (juce::Graphics&, const ScopeLayout&);
    bool paintSourceDots (juce::Graphics&, const DotSource&, const ScopeLayout&, const juce::Path& disc,
                          juce::Colour, float alpha);
    void paintArcs (juce::Graphics&, const ScopeLayout&);
    void paintReadings (juce::Graphics&, const ScopeLayout&);

    AnalysisEngine& engine;
    juce::Rectangle<float> titleBox;
    bool titleHovered = false;
    DotSource mixDots, refDots;
    float dotGain = 3.0f;
    bool hold = false;
    int listenMode = 0;
    juce::String caption;
    bool mixDotsShown = true, refDotsShown = true;
    juce::Rectangle<float> mixLegendBox, refLegendBox;
    StereoReading mixNow, refNow, mixAverage, refAverage;
    SmoothedReading mixBalance, refBalance;
    SmoothedReading mixWidth, refWidth;
    SmoothedReading mixCorrelation, refCorrelation;
    SmoothedReading mixNowCorrelation, refNowCorrelation;
    SmoothedReading mixNowBalance, refNowBalance;
    bool dirty = true;             // all of the panel is owed a repaint
    bool motionDirty = false;      // the dots or the arcs
    bool textsDirty = false;       // the rows of readings or the verdict
    bool headerDirty = false;      // the caption
    std::array<juce::String, 6> rowTexts;   // each row's mix and reference reading, as drawn
    juce::String verdict;
    VerdictTone verdictTone = VerdictTone::neutral;
    std::vector<TooltipRegion> tooltipRegions;
    juce::Point<float> scopeCentre;
    float dotsRadius = 0.0f, ringRadius = 0.0f;

    // Paint scratch, allocated once: one list of squares per age bucket and one of glows, the
    // squares of one band of rows of either (see BandedFill.h), and the disc they lie in.
    std::array<juce::RectangleList<float>, 5> buckets;
    juce::RectangleList<float> glows, bandSquares;
    juce::Path disc;
    CachedLayer staticLayer;
    GroundPainter ground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoScope)
};

} // namespace tn
