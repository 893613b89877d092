#pragma once

// What the spectrum graph's tests look at inside it.

#include "views/graph/GraphComponent.h"

namespace tn
{

struct GraphTestAccess
{
    using G = GraphComponent;

    static const std::vector<float>& shownMix (const G& g)    { return g.shownMix; }
    static const std::vector<float>& shownRef (const G& g)    { return g.shownRef; }
    static const std::vector<float>& shownDiff (const G& g)   { return g.shownDiff; }
    static const std::vector<float>& targetMix (const G& g)   { return g.targetMix; }
    static const std::vector<float>& targetDiff (const G& g)  { return g.targetDiff; }
    static bool targetsDirty (const G& g)                     { return g.targetsDirty; }
    static bool& needsRepaint (G& g)                          { return g.needsRepaint; }
    static int smoothingIndex (const G& g)                    { return g.smoothingIndex; }
    static int tiltIndex (const G& g)                         { return g.tiltIndex; }
    static bool relativeLevels (const G& g)                   { return g.relativeLevels; }
    static std::optional<float>& levelReference (G& g)        { return g.levelReference; }
    static std::optional<float> autoTop (const G& g)          { return g.autoTop; }
    static std::optional<float> autoBottom (const G& g)       { return g.autoBottom; }
    static float autoTopTarget (const G& g)                   { return g.autoTopTarget; }
    static float zoomBadgeAlpha (const G& g)                  { return g.zoomBadgeAlpha; }
    static float& hoverX (G& g)                               { return g.hoverX; }
    static bool titleHovered (const G& g)                     { return g.titleHovered; }
    static bool mouseInside (const G& g)                      { return g.mouseInside; }
    static bool dragging (const G& g)                         { return g.dragging; }
    static G::DragMode dragMode (const G& g)                  { return g.dragMode; }
    static bool& mixLineShown (G& g)                          { return g.mixLineShown; }
    static bool& refLineShown (G& g)                          { return g.refLineShown; }
    static const std::vector<PlacedCallout>& callouts (const G& g)   { return g.placed; }
    static const juce::String& status (const G& g)            { return g.statusText; }
    static juce::Rectangle<float> titleBox (const G& g)       { return g.titleBox; }
    static juce::Rectangle<float> mixLegendBox (const G& g)   { return g.mixLegendBox; }
    static juce::Rectangle<float> refLegendBox (const G& g)   { return g.refLegendBox; }
    static float crossoverLowHz (const G& g)                  { return g.crossoverLowHz; }
    static float crossoverHighHz (const G& g)                 { return g.crossoverHighHz; }
    static float zoomPresetTop (const G& g)                   { return g.zoomPresetTop; }
    static float zoomPresetBottom (const G& g)                { return g.zoomPresetBottom; }

    /** Strokes each curve whole, as one piece. */
    static void strokeCurvesWhole (G& g)   { g.curvePieceMaxPoints = g.curvePieceMaxRows = 1 << 20; }

    /** The view: low Hz, high Hz, top dB, bottom dB. */
    static std::array<float, 4> view (const G& g)   { return { g.viewLowHz, g.viewHighHz, g.viewTopDb, g.viewBottomDb }; }

    /** The level reference and the shown level range as a paint finds them (V, top, bottom). */
    static std::array<float, 3> levels (G& g)
    {
        const auto f = g.beginFrame();
        return { f.origin, f.top, f.bottom };
    }

    /** Paints the level grid as a paint puts it into the plot's picture. */
    static void paintLevelGrid (G& g, juce::Graphics& into)
    {
        const auto f = g.beginFrame();
        g.paintLevelGrid (into, f);
    }

    /** Starts a drag as a press on a crossover would (for the setters that must respect it). */
    static void beginCrossoverDrag (G& g, int index)
    {
        g.dragging = true;
        g.dragMode = index == 0 ? G::DragMode::crossoverLow : G::DragMode::crossoverHigh;
    }
};

} // namespace tn
