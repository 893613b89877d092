// Frames that have nothing to show paint nothing: silent blocks of a stopped transport repaint
// nothing once the meters have fallen.

#include "support/EditorHarness.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

TEST (EditorQuietFrames, SilentInputRepaintsNothingOnceTheMetersHaveFallen)
{
    EditorHarness h;
    auto& editor = *h.editor;
    editor.setStereoVisible (true);
    editor.setDynamicsVisible (true);
    editor.setBandStripVisible (true);

    const auto frame = [&] (float level)
    {
        h.play (1.0 / 60.0, level, 0.8f * level);
        h.frame();
        flushRepaints (editor);
    };

    for (int i = 0; i < 240; ++i)   // four seconds of a song
        frame (0.25f);

    for (int i = 0; i < 900; ++i)   // the transport stops: silent blocks, the meters fall
        frame (0.0f);

    std::vector<std::pair<const char*, RepaintCounter*>> views {
        { "graph", &countRepaints (Access::graph (editor)) }, { "stereo scope", &countRepaints (Access::scope (editor)) },
        { "dynamics", &countRepaints (Access::dynamics (editor)) }, { "band strip", &countRepaints (Access::bandStrip (editor)) },
        { "window", &countRepaints (editor) }
    };

    const auto snapshots = Access::snapshotsCopied (editor);

    for (int i = 0; i < 120; ++i)
        frame (0.0f);

    ASSERT_GT (Access::snapshotsCopied (editor), snapshots);   // the analysis goes on publishing

    for (auto& [name, counter] : views)
        EXPECT_EQ (counter->take(), 0) << name;
}

} // namespace
