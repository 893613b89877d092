// The window's construction and its frame update: the size a fresh instance opens at, the
// controls following the host's changes within one frame without echoing gestures, one snapshot
// copy per serial, the band strip's mode, the clip light, settings from another window, and a
// frame with nothing new that lays out and paints nothing.

#include "engine/Parameters.h"
#include "shared/Settings.h"

#include "support/EditorHarness.h"
#include "support/HostileXml.h"
#include "support/ViewRendering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>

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

namespace
{

struct FollowCase
{
    const char* id;
    float plain;                                     // the value the host sets
    std::function<bool (TonmirraEditor&)> shown;     // the window shows it
};

const FollowCase followCases[] {
    { ParamIds::listen, 1.0f, [] (TonmirraEditor& e) { return Access::listenSegments (e).getSelectedIndex() == 1; } },
    { ParamIds::smoothing, 4.0f, [] (TonmirraEditor& e) { return Access::smoothingSegments (e).getSelectedIndex() == 4; } },
    { ParamIds::tilt, 1.0f, [] (TonmirraEditor& e) { return Access::tiltSegments (e).getSelectedIndex() == 1; } },
    { ParamIds::relative, 0.0f, [] (TonmirraEditor& e) { return Access::button (e, "Relative dB").getButtonText() == "Absolute dB"; } },
    { ParamIds::xoverLow, 300.0f, [] (TonmirraEditor& e) { return std::abs (Access::xoverValue (e, 0).getValue() - 300.0f) < 1.0f; } },
    { ParamIds::xoverHigh, 8000.0f, [] (TonmirraEditor& e) { return std::abs (Access::xoverValue (e, 1).getValue() - 8000.0f) < 1.0f; } },
    { ParamIds::match, 1.0f, [] (TonmirraEditor& e) { return Access::matchStatus (e).isActive(); } },
    { ParamIds::hold, 1.0f, [] (TonmirraEditor& e) { return Access::button (e, "Hold").getToggleState(); } },
    { ParamIds::speed, 3.0f, [] (TonmirraEditor& e) { return Access::speedBox (e).getSelectedId() == 4; } },
    { ParamIds::bandSolo, 2.0f, [] (TonmirraEditor& e) { return Access::button (e, "Low").getToggleState() && Access::button (e, "Mid").getToggleState(); } },
    { ParamIds::mono, 1.0f, [] (TonmirraEditor& e) { return Access::button (e, "Mono").getToggleState(); } },
    { ParamIds::side, 1.0f, [] (TonmirraEditor& e) { return Access::button (e, "Side").getToggleState(); } },
};

/** A parameter each, so that each has a process and a time limit of its own. */
struct ControlsFollowTheHost : ::testing::TestWithParam<int> {};

TEST_P (ControlsFollowTheHost, WithinOneFrameWithoutEchoingGestures)
{
    const auto& c = followCases[GetParam()];
    EditorHarness h;
    h.frame();
    ASSERT_FALSE (c.shown (*h.editor));

    // The host's automation arrives on its own thread.
    std::thread hostThread ([&] { setPlainParameter (*h.processor, c.id, c.plain); });
    hostThread.join();
    h.host.events.clear();

    pumpMessages (5);
    h.frame();
    EXPECT_TRUE (c.shown (*h.editor));
    EXPECT_EQ (h.host.count (HostObserver::Event::begin), 0);
    EXPECT_EQ (h.host.count (HostObserver::Event::end), 0);
    EXPECT_EQ (h.host.count (HostObserver::Event::change, c.id), 0);
}

INSTANTIATE_TEST_SUITE_P (EditorFrame, ControlsFollowTheHost, ::testing::Range (0, (int) std::size (followCases)),
                          [] (const auto& test) { return std::string (followCases[test.param].id); });

TEST (EditorFrame, BandStripModeFollowsTheSolo)
{
    EditorHarness h;
    auto& strip = Access::bandStrip (*h.editor);
    h.frame();
    ASSERT_EQ (strip.getBandCount(), 7);

    setPlainParameter (*h.processor, ParamIds::bandSolo, 1.0f);
    h.frame();
    EXPECT_EQ (strip.getBandCount(), 3);
    EXPECT_EQ ((int) h.processor->uiState.getProperty ("soloBands"), 3);

    setPlainParameter (*h.processor, ParamIds::bandSolo, 0.0f);
    h.processor->setFocusRegion (2);
    h.frame();
    EXPECT_EQ (strip.getBandCount(), 7);
    EXPECT_EQ ((int) h.processor->uiState.getProperty ("soloBands"), 7);

    // With neither, the strip keeps the mode the user chose.
    h.processor->setFocusRegion (-1);
    h.editor->setSoloBands (3);
    h.frames (3);
    EXPECT_EQ (strip.getBandCount(), 3);
}

TEST (EditorFrame, ClipLightLightsAndDecays)
{
    EditorHarness h;
    setPlainParameter (*h.processor, ParamIds::match, 1.0f);
    h.frame();

    // A loud mix pushed up 24 dB by the match clips at the output.
    h.processor->engine.matchGainDb = 24.0f;
    h.play (0.3, 0.9f, 0.0f, 1000.0f, false);
    h.processor->engine.matchGainDb = 24.0f;

    auto& status = Access::matchStatus (*h.editor);
    h.frame();
    EXPECT_FLOAT_EQ (status.getClipLight(), 1.0f);

    h.frames (18);   // 0.3 s at 60 frames a second
    EXPECT_NEAR (status.getClipLight(), 0.5f, 0.01f);
    h.frames (18);
    EXPECT_FLOAT_EQ (status.getClipLight(), 0.0f);

    // Clips taken while match is off never show when it comes on.
    setPlainParameter (*h.processor, ParamIds::match, 0.0f);
    h.frame();
    h.play (0.1, 0.9f, 0.0f, 1000.0f, false);
    h.frame();
    setPlainParameter (*h.processor, ParamIds::match, 1.0f);
    h.frame();
    EXPECT_FLOAT_EQ (status.getClipLight(), 0.0f);
}

TEST (EditorFrame, SecondWindowFollowsSettingsFromTheCacheWithoutWritingThem)
{
    EditorHarness a;
    EditorHarness b;
    a.frame();
    b.frame();

    a.editor->setSkin (3);
    a.editor->setTextSize (5);
    TipsWindow::toggleTips();
    const auto settingsFile = vl::openMakerSettings()->getFile();
    ASSERT_TRUE (settingsFile.existsAsFile());
    ASSERT_TRUE (settingsFile.deleteFile());

    b.frame();
    EXPECT_EQ (Access::appliedSkin (*b.editor), 3);
    EXPECT_EQ (Access::appliedTextSize (*b.editor), 5);
    EXPECT_FALSE (Access::tips (*b.editor).isBehindSetting());
    EXPECT_EQ (Access::tips (*b.editor).isShown(), vl::getShowTips());
    EXPECT_GE (b.editor->getWidth(), b.editor->getMinimumWidth());
    EXPECT_FALSE (settingsFile.existsAsFile());
}

TEST (EditorFrame, CraftedSettingsFilesOpenTheWindowAtItsDefaults)
{
    // The window reads both files as it opens: the maker's for its display settings, which it
    // leaves as it is; the product's for the update check, which is due when the file cannot be
    // read, and which writes the time of the check there in place of what it could not read.
    for (const auto& document : hostileXmlDocuments ("PROPERTIES", 60000))
    {
        SCOPED_TRACE (document.name);
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);   // the processor names the product's file
        const auto maker = vl::openMakerSettings()->getFile(), product = vl::openProductSettings()->getFile();
        ASSERT_EQ (product.getFileName(), "Ton Mirra.settings");

        for (const auto& file : { maker, product })
        {
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithData (document.bytes.data(), document.bytes.size()));
        }

        h.open();
        pumpMessages (50);
        EXPECT_EQ (h.editor->getWidth(), 1220);
        EXPECT_EQ (h.editor->getHeight(), 540);
        h.close();

        juce::MemoryBlock now;
        maker.loadFileAsData (now);
        EXPECT_EQ (now, juce::MemoryBlock (document.bytes.data(), document.bytes.size())) << maker.getFileName();
        EXPECT_NE (vl::openProductSettings()->getValue ("updateCheckedAt", "0"), "0");
    }
}

TEST (EditorFrame, SettledFramesLayOutAndPaintNothing)
{
    EditorHarness h;
    h.play (1.0, 0.25f, 0.2f);
    for (int i = 0; i < 400; ++i)   // every animation settles (some glide a share per paint)
    {
        h.frame();
        flushRepaints (*h.editor);
    }

    auto& graphRepaints = countRepaints (Access::graph (*h.editor));
    auto& editorRepaints = countRepaints (*h.editor);
    const auto layouts = h.editor->layouts;

    for (int i = 0; i < 30; ++i)
    {
        h.frame();
        flushRepaints (*h.editor);
    }

    EXPECT_EQ (h.editor->layouts, layouts);
    EXPECT_EQ (graphRepaints.take(), 0);
    EXPECT_EQ (editorRepaints.take(), 0);
}

TEST (EditorFrame, SettledFramesWhileSendingDoNotLayOut)
{
    EditorHarness h (juce::AudioProcessor::wrapperType_AAX);
    h.processor->setSend (true, true);
    h.frames (5);
    ASSERT_TRUE (Access::sendingInLayout (*h.editor));
    const auto layouts = h.editor->layouts;
    h.frames (30);
    EXPECT_EQ (h.editor->layouts, layouts);
    h.processor->setSend (false, true);
}

TEST (EditorFrame, FramesRaceTheAnalysisThreadCleanly)
{
    // Frames copy the snapshots and read the scope histories that the analysis writes. The window
    // is off the display: its paints read only what the frames handed the views.
    EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
    h.openOffTheDisplay();
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (4, 512);
        double phase = 0.0;

        while (! stop.load())
        {
            for (int i = 0; i < 512; ++i, phase += 0.1)
                for (int ch = 0; ch < 4; ++ch)
                    block.setSample (ch, i, 0.2f * (float) std::sin (phase));

            h.processor->processBlock (block, midi);
            h.processor->engine.processPending();
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        h.frame();
        pumpMessages (1);
    }

    stop = true;
    audio.join();
    EXPECT_GT (Access::snapshotsCopied (*h.editor), 0);
}

TEST (EditorFrame, ListenStaysUsableWhileRefIsChosen)
{
    EditorHarness h;
    auto& listen = Access::listenSegments (*h.editor);
    h.frame();
    EXPECT_FALSE (listen.isEnabled());   // no reference: nothing to listen to

    setPlainParameter (*h.processor, ParamIds::listen, 1.0f);   // Ref, then the reference goes
    h.frame();
    EXPECT_TRUE (listen.isEnabled());
}

} // namespace

namespace
{

TEST (EditorFrame, TheDisplaysRefreshRunsFramesUnlessTheyAreManual)
{
    EditorHarness h;
    h.play (0.2);
    pumpMessages (200);
    EXPECT_EQ (Access::snapshotsCopied (*h.editor), 0);   // manual: only the test's frames

    setManualFrames (false);
    EXPECT_TRUE (pumpUntil ([&h] { return Access::snapshotsCopied (*h.editor) == 1; }, 2000));
    setManualFrames (true);
}

} // namespace

namespace
{

TEST (EditorFrame, SectionSummaries)
{
    struct Case { float bandSolo; int focus; float mono, side, speed, hold, smoothing, tilt; const char* analysis; const char* bands; const char* display; };
    const std::vector<Case> cases {
        { 0, -1, 0, 0, 1, 0, 2, 3, "Medium", "Full range", "1/3 oct \xc2\xb7 tilt 4.5" },
        { 6, -1, 1, 0, 0, 1, 1, 0, "Fast \xc2\xb7 Hold", "Solo Low+High \xc2\xb7 Mono", "1/6 oct \xc2\xb7 tilt 0" },
        { 0, 3, 0, 1, 3, 0, 5, 4, "Long term", "Solo Mids \xc2\xb7 Side", "2 oct \xc2\xb7 tilt 6" },
        { 0, -1, 1, 0, 2, 0, 0, 1, "Slow", "Full range \xc2\xb7 Mono", "1/12 oct \xc2\xb7 tilt 1.5" },
    };

    for (const auto& c : cases)
    {
        EditorHarness h;
        setPlainParameter (*h.processor, ParamIds::bandSolo, c.bandSolo);
        h.processor->setFocusRegion (c.focus);
        setPlainParameter (*h.processor, ParamIds::mono, c.mono);
        setPlainParameter (*h.processor, ParamIds::side, c.side);
        setPlainParameter (*h.processor, ParamIds::speed, c.speed);
        setPlainParameter (*h.processor, ParamIds::hold, c.hold);
        setPlainParameter (*h.processor, ParamIds::smoothing, c.smoothing);
        setPlainParameter (*h.processor, ParamIds::tilt, c.tilt);
        pumpMessages (5);
        h.frame();
        EXPECT_EQ (Access::header (*h.editor, 0).getSummary(), juce::String::fromUTF8 (c.analysis));
        EXPECT_EQ (Access::header (*h.editor, 2).getSummary(), juce::String::fromUTF8 (c.bands));
        EXPECT_EQ (Access::header (*h.editor, 1).getSummary(), juce::String::fromUTF8 (c.display));
    }
}

} // namespace
