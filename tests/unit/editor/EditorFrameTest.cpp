// The window's construction and its frame update: the size a fresh instance opens at, the
// controls following the host's changes within one frame without echoing gestures, one snapshot
// copy per serial, the band strip's mode, the clip light, settings from another window, and a
// frame with nothing new that lays out and paints nothing.

#include "engine/Parameters.h"
#include "shared/Settings.h"

#include "support/EditorHarness.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

TEST (EditorFrame, FreshInstanceOpensAtTheDefaultSizeAndStoresIt)
{
    EditorHarness h;
    auto& e = *h.editor;

    EXPECT_TRUE (h.processor->hasEditor());
    EXPECT_EQ (e.getWidth(), 1220);
    EXPECT_EQ (e.getHeight(), 540);
    EXPECT_FLOAT_EQ (e.getUiScale(), 1.0f);

    const auto& ui = h.processor->uiState;
    EXPECT_EQ ((int) ui.getProperty ("layout"), 4);
    EXPECT_EQ ((int) ui.getProperty ("width"), 1220);
    EXPECT_EQ ((int) ui.getProperty ("height"), 540);

    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1060);
    EXPECT_EQ (constrainer->getMinimumHeight(), 360);
    EXPECT_EQ (constrainer->getMaximumWidth(), 3600);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1800);
}

TEST (EditorFrame, WithoutTheSendLinkThereIsNoSendNoteAndNoSendControls)
{
    EditorHarness h;
    auto& e = *h.editor;
    auto& listen = Access::listenSegments (e);

    EXPECT_FALSE (listen.getButton (0).getTooltip().contains ("Send"));
    EXPECT_EQ (Access::button (e, "Send").getParentComponent(), nullptr);
    EXPECT_EQ (Access::sendPanel (e).getParentComponent(), nullptr);
    EXPECT_EQ (listen.getButton (0).getProperties()["onRole"].toString(), "mix");
    EXPECT_EQ (listen.getButton (1).getProperties()["onRole"].toString(), "ref");
    EXPECT_EQ (Access::button (e, "Mono").getProperties()["joined"].toString(), "left");
    EXPECT_EQ (Access::button (e, "Side").getProperties()["joined"].toString(), "right");
}

TEST (EditorFrame, OneSnapshotCopyPerNewSerial)
{
    EditorHarness h;
    int copies = 0;
    int lastSerial = h.processor->engine.getSerial();

    // Three frames per published serial: each serial is taken once.
    for (int i = 0; i < 4; ++i)
    {
        h.play (0.2);
        const auto serial = h.processor->engine.getSerial();
        ASSERT_NE (serial, lastSerial);
        lastSerial = serial;

        for (int f = 0; f < 3; ++f)
        {
            const auto before = Access::snapshotsCopied (*h.editor);
            h.frame();
            copies += Access::snapshotsCopied (*h.editor) - before;
        }
    }

    EXPECT_EQ (copies, 4);
}

} // namespace
