// The reference pill's close mark, clicked on the window's peer while the song plays: within a
// second the graph says that no reference signal arrives and shows no reference curve, difference
// or callout, and the dynamics and stereo panels show no reference readings.

#include "views/dynamics/DynamicsLayout.h"
#include "views/scope/ScopeGeometry.h"

#include "support/EditorHarness.h"
#include "support/GraphTestAccess.h"
#include "support/ImageCompare.h"
#include "support/ReferenceFiles.h"
#include "support/SyntheticMouse.h"
#include "support/ViewRendering.h"

#include "shared/Palette.h"

#include <gtest/gtest.h>

namespace tn::test
{
namespace
{

using Access = EditorTestAccess;

/** A snapshot as it would be with the same mix and no reference at all. */
AnalysisSnapshot withoutReference (AnalysisSnapshot s)
{
    s.hasReference = false;
    s.hasDifference = false;
    s.referenceIntegrated = -999.0f;
    s.referenceReading = {};
    s.referenceStereoNow = {};
    s.referenceStereoAverage = {};
    return s;
}

/** The pixels of an area of a picture. */
juce::Image area (const juce::Image& picture, juce::Rectangle<float> r)
{
    return picture.getClippedImage (r.getSmallestIntegerContainer());
}

/** The rows of numbers and the verdict of a panel as it paints them, against the same panel
    freshly made and given the snapshot without its reference. */
template <typename Panel, typename MakePanel>
int rowsDifference (Panel& shown, MakePanel makePanel, juce::Rectangle<float> rows, const AnalysisSnapshot& s)
{
    auto fresh = makePanel();
    fresh->scale = shown.scale;
    fresh->setBounds (shown.getBounds());
    fresh->setAnalysis (withoutReference (s));

    for (int i = 0; i < 10; ++i)
        fresh->tick (1.0 / 60.0);

    return maxImageDifference (area (renderComponent (shown), rows), area (renderComponent (*fresh), rows));
}

TEST (RemovedReference, TheCloseMarkTakesItOffEveryPanelWithinASecond)
{
    EditorHarness h;
    h.frame();
    auto& dynamics = Access::dynamics (*h.editor);
    auto& scope = Access::scope (*h.editor);
    auto& graph = Access::graph (*h.editor);
    ASSERT_TRUE (dynamics.isVisible());
    ASSERT_TRUE (scope.isVisible());

    // A loud reference, wider than the mix, plays with the song for five seconds.
    const auto file = makeTempFolder ("removed").getChildFile ("Reference.wav");
    auto audio = makeSine (2, 10 * 48000, 48000.0, 440.0, 0.5f);
    audio.applyGain (1, 0, audio.getNumSamples(), 0.3f);
    ASSERT_TRUE (writeAudioFile (file, audio, 48000.0));
    h.processor->loadReference (file);
    ASSERT_TRUE (pumpUntil ([&] { return h.processor->hasReference() && ! h.processor->isLoading(); }, 20000));

    for (int i = 0; i < 300; ++i)
    {
        h.play (1.0 / 60.0);
        h.frame();
    }

    const auto playing = Access::frameSnapshot (*h.editor);
    ASSERT_TRUE (playing.hasReference);
    ASSERT_TRUE (playing.referenceReading.valid);
    ASSERT_TRUE (playing.referenceStereoAverage.valid);
    ASSERT_FALSE (GraphTestAccess::shownRef (graph).empty());
    ASSERT_GT (rowsDifference (dynamics, [] { return std::make_unique<DynamicsPanel>(); },
                               computeDynamicsLayout ((float) dynamics.getWidth(), (float) dynamics.getHeight(),
                                                      dynamics.scale, vl::getTextScale()).rows, playing), 0);

    // The analysis runs a little behind the audio, as the analysis thread does.
    h.play (0.2, 0.25f, 0.0f, 1000.0f, false);

    {
        DesktopPointer pointer (*h.editor);
        auto& pill = Access::refPill (*h.editor);
        pointer.click (pointer.of (pill, pill.getClearBounds().getCentre()));
    }

    ASSERT_FALSE (h.processor->hasReference());

    const juce::String noSignal = "No reference signal. Route your reference track to the sidechain input, "
                                  "or drop an audio file here";
    int framesToNoSignal = -1;

    for (int i = 0; i < 60; ++i)
    {
        h.play (1.0 / 60.0);
        h.frame();

        if (framesToNoSignal < 0 && GraphTestAccess::status (graph) == noSignal)
            framesToNoSignal = i + 1;
    }

    EXPECT_GT (framesToNoSignal, 0) << "no side-chain text a second after the close mark";

    const auto after = Access::frameSnapshot (*h.editor);
    EXPECT_EQ (GraphTestAccess::status (graph), noSignal);
    EXPECT_FALSE (after.hasReference);
    EXPECT_FALSE (after.hasDifference);

    renderComponent (graph);
    EXPECT_TRUE (GraphTestAccess::shownRef (graph).empty());
    EXPECT_TRUE (GraphTestAccess::shownDiff (graph).empty());
    EXPECT_TRUE (GraphTestAccess::callouts (graph).empty());

    // No reference numbers or verdict: the rows read as those of a panel that never had one.
    EXPECT_EQ (rowsDifference (dynamics, [] { return std::make_unique<DynamicsPanel>(); },
                               computeDynamicsLayout ((float) dynamics.getWidth(), (float) dynamics.getHeight(),
                                                      dynamics.scale, vl::getTextScale()).rows, after), 0);
    EXPECT_EQ (rowsDifference (scope, [&] { return std::make_unique<StereoScope> (h.processor->engine); },
                               computeScopeLayout ((float) scope.getWidth(), (float) scope.getHeight(),
                                                   scope.scale, vl::getTextScale()).rows, after), 0);
}

} // namespace
} // namespace tn::test
