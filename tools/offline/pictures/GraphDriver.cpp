// The spectrum graph in the picture channel: fed every display frame as the window feeds it.

#include "ViewCatalogue.h"

#include "engine/Parameters.h"
#include "views/graph/GraphComponent.h"

namespace tn::offline
{

namespace
{
    // Each frame pushes any new snapshot into the graph and then mirrors the processor's current
    // state onto it: smoothing, tilt, relative mode, solo bands, focus region and listen mode,
    // before advancing its animations. pose applies an optional zoom and hover point, then runs
    // thirty more frames without a snapshot so the graph's state settles with no new analysis.
    class GraphDriver : public DrivenView
    {
    public:
        explicit GraphDriver (TonmirraProcessor& p)
            : processor (p)
        {
        }

        juce::Component& getComponent() override   { return graph; }

        void frame (const AnalysisSnapshot* fresh, double dt) override
        {
            if (fresh != nullptr)
                graph.setAnalysis (*fresh);

            const auto value = [this] (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); };
            // The raw parameter values are floats, truncated then clamped: a smoothing of 2.7
            // gives step 2, and anything above 5 gives 5.
            graph.setSmoothing (juce::jlimit (0, 5, (int) value (ParamIds::smoothing)));
            graph.setTilt (juce::jlimit (0, 4, (int) value (ParamIds::tilt)));
            graph.setRelative (value (ParamIds::relative) > 0.5f);

            const auto solo = processor.getSoloBand();
            // Each band's solo flag is its bit in the mode mask, so several bands can be soloed at
            // once.
            graph.setSoloState ((solo.mode & lowBand) != 0, (solo.mode & midBand) != 0, (solo.mode & highBand) != 0,
                                solo.lowHz, solo.highHz);

            const auto region = processor.getFocusRegion();
            // A negative region means no focus and clears the name; regions above 6 are clamped so
            // the index stays within the first seven regions.
            graph.setFocusRegionName (region >= 0 ? juce::String (frequencyRegions[(size_t) juce::jmin (region, 6)].name)
                                                  : juce::String());
            graph.setListenMode (processor.getListenMode());

            // Without the window's title-row controls, the tags start right after the title.
            graph.setTitleInset (graph.getTitleBoxWidth());
            // Called last, so the animation step sees every setting made in this frame.
            graph.tick (dt);
        }

        void pose (const PictureRequest& request) override
        {
            if (request.zoom)
            {
                const auto& z = *request.zoom;
                graph.setZoom (z[0], z[1], z[2], z[3]);
            }

            if (request.hover)
            {
                const auto at = *request.hover;
                const auto now = juce::Time::getCurrentTime();
                // A synthetic pointer event at the hover point, with the graph as both source and
                // target, no clicks and no drag.
                const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                              juce::MouseInputSource::defaultPressure,
                                              juce::MouseInputSource::defaultOrientation,
                                              juce::MouseInputSource::defaultRotation,
                                              juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                              &graph, &graph, now, at, now, 0, false);
                // Enter comes before move, the order a real pointer arriving over the graph would
                // produce.
                graph.mouseEnter (event);
                graph.mouseMove (event);
            }

            // Half a second later: the zoom bars have faded in as the user would see them.
            for (int i = 0; i < 30; ++i)
                frame (nullptr, 1.0 / 60.0);
        }

    private:
        TonmirraProcessor& processor;
        GraphComponent graph;
    };

    // The request is not read here; zoom and hover reach the graph later, through pose.
    const ViewRegistration graphRegistration ({ "graph", { 800, 400 },
                                           [] (TonmirraProcessor& p, const PictureRequest&)
                                           { return std::make_unique<GraphDriver> (p); } });
}

} // namespace tn::offline
