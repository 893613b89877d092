#pragma once

#include "BandGeometry.h"
#include "../CachedLayer.h"
#include "../PanelGround.h"
#include "../../engine/analysis/AnalysisSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tn
{

/** The strip under the spectrum graph that sums up the difference between mix and reference per
    band (3 bands split at the crossovers, or the 7 named regions) and solos a band with a click.
    It asks the window for every change through its callbacks and shows what the window sets.
    No timer, no thread: message thread only. */
class BandStrip : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    BandStrip();
    ~BandStrip() override;

    /** The user chose 3 or 7 bands. */
    std::function<void (int)> onBandCountChanged;

    /** The user clicked the title. */
    std::function<void()> onClose;

    /** The user clicked a band: its index, or -1 for back to the full range. */
    std::function<void (int)> onBandClicked;

    /** The window's scale; the owner sets it after the bounds and repaints. */
    float scale = 1.0f;

    /** Paints the window's ground under the panel's rounded edges, which makes the strip opaque. */
    void setGround (GroundPainter painter);

    /** Takes the difference curve of a new snapshot and recomputes the values. */
    void setAnalysis (const AnalysisSnapshot& snapshot);

    /** Ignores moves of less than 0.5 Hz of both crossovers. */
    void setCrossovers (float lowHz, float highHz);
    void setSoloBits (int bits);
    void setSoloRegion (int index);

    /** 3 stays 3, anything else becomes 7. */
    void setBandCount (int count);
    int getBandCount() const     { return bandCount; }
    int getSoloRegion() const    { return soloRegion; }

    /** The rectangle between band index and the next, where the window puts a crossover
        control. */
    juce::Rectangle<int> getPairBounds (int index) const;

    /** The means per region and per band; kept up to date by every setter. */
    void computeBandValues();
    float getRegionValue (int region) const   { return regionValues[(size_t) region]; }
    float getBandValue (int band) const       { return bandValues[(size_t) band]; }

    /** The part under a point: a band's index, BandGeometry::threeButton, sevenButton, title or
        none. */
    int partAt (juce::Point<float> p) const;

    juce::Rectangle<float> getBandBounds (int index) const;
    juce::Rectangle<float> getModeButtonBounds (int index) const;
    juce::Rectangle<float> getTitleBounds() const;

    juce::String getTooltip() override;
    juce::String getTooltipAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The panel body, buttons, tiles and names come from a cached image; off, they are painted
        every time. */
    CachedLayer& getStaticLayer()   { return staticLayer; }

private:
    BandGeometry geometry() const;
    bool isSoloed (int band) const;
    juce::String bandName (int band) const;
    juce::String labelFor (int band, const juce::Font& font, float tileWidth) const;
    void paintStatic (juce::Graphics&, const BandGeometry&);
    void paintValues (juce::Graphics&, const BandGeometry&);
    void repaintValues();

    int bandCount = 7;
    std::array<float, 7> regionValues;
    std::array<float, 3> bandValues;
    AnalysisSnapshot::Curve difference {};
    AnalysisSnapshot::Curve frequencies {};
    bool hasDifference = false;
    float crossoverLow = 150.0f;
    float crossoverHigh = 5000.0f;
    int soloRegion = -1;
    int soloBits = 0;
    int hoverPart = BandGeometry::none;
    CachedLayer staticLayer;
    GroundPainter ground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStrip)
};

} // namespace tn
