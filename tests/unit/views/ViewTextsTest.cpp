// Every text the stereo scope, the band strip and the dynamics panel show on hover holds for every
// skin: none names a colour of one skin.

#include "views/bands/BandStrip.h"
#include "views/dynamics/DynamicsPanel.h"
#include "views/scope/StereoScope.h"

#include "engine/analysis/AnalysisEngine.h"
#include "shared/Fonts.h"

#include "support/SnapshotBuilder.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

/** Every tooltip a view gives, sampled every 2 pixels over its area after a paint. */
template <typename View>
std::set<juce::String> tooltipsOf (View& view)
{
    tn::test::renderComponent (view);
    std::set<juce::String> texts;

    for (int y = 0; y < view.getHeight(); y += 2)
        for (int x = 0; x < view.getWidth(); x += 2)
            texts.insert (view.getTooltipAt ({ (float) x, (float) y }));

    return texts;
}

TEST (ViewTexts, NoColourNamesInTooltips)
{
    const auto fonts = vl::getFontHolder();
    tn::AnalysisEngine engine;
    tn::StereoScope scope (engine);
    tn::BandStrip bands;
    tn::DynamicsPanel dynamics;
    scope.setSize (232, 330);
    bands.setSize (800, 52);
    dynamics.setSize (156, 330);

    tn::LoudnessReading r;
    r.valid = true;
    r.integrated = -12.0f;
    r.truePeakDb = -1.0f;
    dynamics.setAnalysis (tn::test::SnapshotBuilder().mixReading (r).referenceReading (r));

    std::set<juce::String> texts;

    for (const auto& t : tooltipsOf (scope))
        texts.insert (t);

    for (int count : { 7, 3 })
    {
        bands.setBandCount (count);

        for (const auto& t : tooltipsOf (bands))
            texts.insert (t);
    }

    for (const auto& t : tooltipsOf (dynamics))
        texts.insert (t);

    // Scope: general, title, legend, three rows, dots, arcs above and below. Bands: general,
    // title, buttons, 7 + 3 bands. Dynamics: general, title, six rows, verdict, meters.
    EXPECT_GE (texts.size(), 30u);

    for (const auto& text : texts)
    {
        juce::StringArray words;
        words.addTokens (text.toLowerCase(), " \n,.:()", {});

        for (const auto* colour : { "red", "blue", "white", "orange", "yellow", "green" })
            EXPECT_FALSE (words.contains (colour)) << text;

        const auto [title, help] = std::pair { text.upToFirstOccurrenceOf ("\n", false, false),
                                               text.fromFirstOccurrenceOf ("\n", false, false) };
        EXPECT_TRUE (title.isNotEmpty() && help.isNotEmpty()) << "a title line and a help text: " << text;
    }
}

} // namespace
