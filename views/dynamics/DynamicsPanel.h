#pragma once

#include "DynamicsLayout.h"
#include "DynamicsText.h"
#include "MeterBallistics.h"
#include "../CachedLayer.h"
#include "../PanelGround.h"
#include "../../engine/analysis/AnalysisSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace tn
{

/** The "DYNAMICS" panel: peak and RMS meters of mix and reference with a peak hold and a line at
    the integrated loudness, six rows of loudness numbers, a verdict on which of the two is more
    compressed and the caption of what is heard. Its title closes the panel. Message thread
    only. */
class DynamicsPanel : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    DynamicsPanel();
    ~DynamicsPanel() override;

    /** The user clicked the title. */
    std::function<void()> onClose;

    /** The window's scale; the owner sets it and repaints. */
    float scale = 1.0f;

    /** Takes the readings of a new snapshot: new meter targets, raised holds, the numbers and the
        caption. Repaints at the next tick. */
    void setAnalysis (const AnalysisSnapshot& snapshot);

    /** One display frame of dt seconds: the meters move, and the panel repaints when they did or
        a snapshot arrived. */
    void tick (double dt);

    /** Paints the window's ground under the panel's rounded edges, which makes the panel opaque. */
    void setGround (GroundPainter painter);

    /** The mix's (0) and the reference's (1) meter. */
    const MeterBallistics& getMeter (int index) const   { return meters[(size_t) index]; }

    juce::String getTooltip() override;
    juce::String getTooltipAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The panel body, scale, meter bodies and labels come from a cached image; off, they are
        painted every time. */
    CachedLayer& getStaticLayer()   { return staticLayer; }

private:
    struct TooltipRegion
    {
        juce::Rectangle<float> area;
        const char* text;
    };

    DynamicsColumns computeColumns (const DynamicsLayout&) const;
    void paintStatic (juce::Graphics&, const DynamicsLayout&, const DynamicsColumns&);
    void paintMeters (juce::Graphics&, const DynamicsLayout&);
    // A meter's rounded bar or marker, filled in bands of rows: a tall meter on a dense display
    // would otherwise take a scanline table of the whole panel's rows on every frame.
    void fillBar (juce::Graphics&, juce::Rectangle<float> area, float corner, const juce::FillType&);
    // One row of numbers: its label and unit lie in the cached layer, its values are drawn live,
    // whole, fitted alike into their columns.
    void drawRowLabel (juce::Graphics&, juce::Rectangle<float> row, const DynamicsColumns&, const char* label, const char* unit);
    void drawRowValues (juce::Graphics&, juce::Rectangle<float> row, const DynamicsColumns&, const juce::String& mixText,
                        const juce::String& refText);

    /** Takes the texts of the rows and the verdict from the readings; true when one changed. */
    bool updateTexts();
    void repaintChanged (bool metersMoved);

    LoudnessReading mixReading, refReading;
    std::array<MeterBallistics, 2> meters;
    bool dirty = true;           // all of the panel is owed a repaint
    bool markersDirty = false;   // the integrated loudness marks on the meters
    bool textsDirty = false;     // the rows of numbers or the verdict
    bool captionDirty = false;
    std::array<juce::String, 12> valueTexts;   // row by row, the mix's and the reference's, as drawn
    juce::String verdict;
    DynamicsVerdict verdictKind = DynamicsVerdict::none;
    juce::String caption;
    float integratedMix = -999.0f, integratedRef = -999.0f, integratedOut = -999.0f;
    juce::Rectangle<float> titleBox;
    bool titleHover = false;
    std::vector<TooltipRegion> tooltipRegions;
    CachedLayer staticLayer;
    juce::Path bar;   // fillBar's outline, its storage kept from frame to frame
    GroundPainter ground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsPanel)
};

} // namespace tn
