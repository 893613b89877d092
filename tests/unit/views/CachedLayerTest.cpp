// The views' cached layers on a display of scale 1.5 (a host's 150 % interface): kept at the
// display's physical pixels and put on it as plain copies, never through a scaling transform,
// also where a view's whole-pixel position falls on half a physical pixel; painted once.

#include "engine/analysis/AnalysisEngine.h"
#include "views/bands/BandStrip.h"
#include "views/dynamics/DynamicsPanel.h"
#include "views/graph/GraphComponent.h"
#include "views/scope/StereoScope.h"

#include "support/SnapshotBuilder.h"

#include <gtest/gtest.h>

namespace
{

using tn::test::SnapshotBuilder;

TEST (CachedLayer, LayersAreCopiedWithoutATransformAtDisplayScaleOneAndAHalf)
{
    tn::AnalysisEngine engine;
    tn::GraphComponent graph;
    tn::StereoScope scope (engine);
    tn::DynamicsPanel dynamics;
    tn::BandStrip bands;

    struct Case
    {
        const char* name;
        juce::Component& view;
        tn::CachedLayer& layer;
        juce::Rectangle<int> bounds;   // odd coordinates: half physical pixels at 1.5
    };

    const Case cases[] { { "graph", graph, graph.getStaticLayer(), { 13, 41, 787, 432 } },
                         { "stereo scope", scope, scope.getStaticLayer(), { 811, 41, 233, 331 } },
                         { "dynamics", dynamics, dynamics.getStaticLayer(), { 1049, 41, 157, 331 } },
                         { "band strip", bands, bands.getStaticLayer(), { 13, 477, 787, 55 } } };

    juce::Component window;
    window.setSize (1220, 540);

    for (const auto& c : cases)
    {
        window.addAndMakeVisible (c.view);
        c.view.setBounds (c.bounds);
    }

    const auto snapshot = SnapshotBuilder().mix (-30.0f).reference (-26.0f).differenceRun (80.0f, 300.0f, 4.0f).build();
    graph.setAnalysis (snapshot);
    scope.setAnalysis (snapshot);
    dynamics.setAnalysis (snapshot);
    bands.setAnalysis (snapshot);

    juce::Image image (juce::Image::RGB, 1830, 810, true, juce::SoftwareImageType());

    for (int paint = 0; paint < 2; ++paint)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        window.paintEntireComponent (g, false);
    }

    for (const auto& c : cases)
    {
        const auto& counters = c.layer.getCounters();
        EXPECT_EQ (counters.builds, 1) << c.name;
        EXPECT_GE (counters.plainCopies, 2) << c.name;
        EXPECT_EQ (counters.scaledDraws, 0) << c.name;
    }

    window.removeAllChildren();
}

} // namespace
