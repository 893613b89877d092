#pragma once

// The real plug-in window on a processor prepared at 48 kHz and fed real audio, on the desktop
// under xvfb: frames run on a clock the test controls (the display's refresh is kept out), the
// host's gestures and parameter changes are recorded, the window's layouts and paints are counted,
// the reference chooser can be replaced, and a menu item's action can be run as choosing it does.

#include "editor/frames/ManualFrames.h"
#include "editor/TonmirraEditor.h"
#include "shared/ProductInfo.h"
#include "shared/Settings.h"

#include "support/FocusTurn.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"
#include "support/StateChunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace tn
{

/** What the window tests look at inside the window. */
struct EditorTestAccess
{
    static GraphComponent& graph (TonmirraEditor& e)                 { return e.graph; }
    static StereoScope& scope (TonmirraEditor& e)                    { return e.stereoScope; }
    static DynamicsPanel& dynamics (TonmirraEditor& e)               { return e.dynamicsPanel; }
    static BandStrip& bandStrip (TonmirraEditor& e)                  { return e.bandStrip; }
    static RefPill& refPill (TonmirraEditor& e)                      { return e.refPill; }
    static RefStrip& refStrip (TonmirraEditor& e)                    { return e.refStrip; }
    static DropOverlay& dropOverlay (TonmirraEditor& e)              { return e.dropOverlay; }
    static MatchStatus& matchStatus (TonmirraEditor& e)              { return e.matchStatus; }
    static SendPanel& sendPanel (TonmirraEditor& e)                  { return e.sendPanel; }
    static vl::Segments& listenSegments (TonmirraEditor& e)          { return e.listenSegments; }
    static vl::Segments& smoothingSegments (TonmirraEditor& e)       { return e.smoothingSegments; }
    static vl::Segments& tiltSegments (TonmirraEditor& e)            { return e.tiltSegments; }
    static vl::DragValue& xoverValue (TonmirraEditor& e, int i)      { return i == 0 ? e.xoverLowValue : e.xoverHighValue; }
    static vl::SectionHeader& header (TonmirraEditor& e, int i)      { return i == 0 ? e.analysisHeader : i == 1 ? e.displayHeader : e.bandsHeader; }
    static juce::ComboBox& speedBox (TonmirraEditor& e)              { return e.speedBox; }
    static juce::Label& label (TonmirraEditor& e, int i)             { return i == 0 ? e.speedLabel : i == 1 ? e.smoothingLabel : e.tiltLabel; }
    static vl::MenuButton& menuButton (TonmirraEditor& e)            { return e.menuButton; }
    static MainMenu& mainMenu (TonmirraEditor& e)                    { return e.mainMenu; }
    static SavePresetDialog& saveDialog (TonmirraEditor& e)          { return e.savePresetDialog; }
    static UpdateNotice& updateNotice (TonmirraEditor& e)            { return e.updateNotice; }
    static OwnedCallOut& aboutCallOut (TonmirraEditor& e)            { return e.aboutCallOut; }
    static OwnedCallOut& phoneCallOut (TonmirraEditor& e)            { return e.phoneCallOut; }
    static OwnedCallOut& advancedCallOut (TonmirraEditor& e)         { return e.advancedCallOut; }
    static juce::FileChooser* fileChooser (TonmirraEditor& e)        { return e.fileChooser.get(); }
    static ChooserWindow* chooserWindow (TonmirraEditor& e)          { return e.chooserWindow.get(); }
    static bool isChooserOpen (TonmirraEditor& e)                    { return e.chooserWatch.isArmed(); }
    static TipsWindow& tips (TonmirraEditor& e)                      { return e.tipsWindow; }
    static int refStripAddedHeight (TonmirraEditor& e)               { return e.refStripAddedHeight; }
    static bool sendingInLayout (TonmirraEditor& e)                  { return e.sendingInLayout; }
    static bool listenLabelShown (TonmirraEditor& e)                 { return e.listenLabelShown; }
    static int appliedSkin (TonmirraEditor& e)                       { return e.appliedSkin; }
    static int appliedTextSize (TonmirraEditor& e)                   { return e.appliedTextSize; }
    static int snapshotsCopied (TonmirraEditor& e)                   { return e.snapshotsCopied; }
    static int framesRun (TonmirraEditor& e)                         { return e.framesRun; }
    static FrameClock& frameClock (TonmirraEditor& e)                { return e.vblank; }
    static const AnalysisSnapshot& frameSnapshot (TonmirraEditor& e) { return e.frameSnapshot; }
    static juce::Rectangle<int> controlsBarBounds (TonmirraEditor& e) { return e.controlsBarBounds; }

    /** The window's buttons by their caption or name ("Low", "Mono", "Send", "1", "Spectrum" ...). */
    static juce::Button& button (TonmirraEditor& e, const juce::String& name)
    {
        for (auto* b : { static_cast<juce::Button*> (&e.lowButton), static_cast<juce::Button*> (&e.midButton),
                         static_cast<juce::Button*> (&e.highButton), static_cast<juce::Button*> (&e.monoButton),
                         static_cast<juce::Button*> (&e.sideButton), static_cast<juce::Button*> (&e.updateButton),
                         static_cast<juce::Button*> (&e.holdButton), static_cast<juce::Button*> (&e.resetButton),
                         static_cast<juce::Button*> (&e.matchButton), static_cast<juce::Button*> (&e.relativeButton),
                         static_cast<juce::Button*> (&e.controlsButton), static_cast<juce::Button*> (&e.spectrumButton),
                         static_cast<juce::Button*> (&e.bandSummaryButton), static_cast<juce::Button*> (&e.dynamicsButton),
                         static_cast<juce::Button*> (&e.stereoButton), static_cast<juce::Button*> (&e.phoneButton),
                         static_cast<juce::Button*> (&e.sendButton), static_cast<juce::Button*> (&e.slotButtons[0]),
                         static_cast<juce::Button*> (&e.slotButtons[1]), static_cast<juce::Button*> (&e.slotButtons[2]),
                         static_cast<juce::Button*> (&e.menuButton) })
            if (b->getName() == name || b->getButtonText() == name)
                return *b;

        if (name == "Hide Controls" || name == "Show Controls" || name == "Controls")
            return e.controlsButton;

        if (name == "Relative dB" || name == "Absolute dB")
            return e.relativeButton;

        jassertfalse;
        return e.menuButton;
    }
};

} // namespace tn

namespace tn::test
{

/** Records what the host hears from the processor: gestures and parameter changes. */
class HostObserver : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        enum Kind { begin, change, end } kind;
        juce::String id;
        float value;
    };

    explicit HostObserver (juce::AudioProcessor& p) : processor (p)   { processor.addListener (this); }
    ~HostObserver() override                                          { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ Event::change, idOf (index), value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Event::begin, idOf (index), 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Event::end, idOf (index), 0.0f });
    }

    int count (Event::Kind kind, const juce::String& id = {}) const
    {
        int n = 0;

        for (const auto& e : events)
            if (e.kind == kind && (id.isEmpty() || e.id == id))
                ++n;

        return n;
    }

    /** Every begun gesture ended. */
    bool balanced() const   { return count (Event::begin) == count (Event::end); }

    std::vector<Event> events;

private:
    juce::String idOf (int index) const
    {
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return p->paramID;

        return {};
    }

    juce::AudioProcessor& processor;
};

/** The window with its layouts and paints counted. */
class CountedEditor : public TonmirraEditor
{
public:
    using TonmirraEditor::TonmirraEditor;

    void resized() override   { ++layouts; TonmirraEditor::resized(); }
    void paint (juce::Graphics& g) override   { ++paints; TonmirraEditor::paint (g); }

    int layouts = 0, paints = 0;
};

/** Frames run by the test while it exists. */
struct ManualFramesScope
{
    ManualFramesScope()    { setManualFrames (true); }
    ~ManualFramesScope()   { setManualFrames (false); }
};

class EditorHarness
{
public:
    using Wrapper = juce::AudioProcessor::WrapperType;

    explicit EditorHarness (Wrapper wrapper = juce::AudioProcessor::wrapperType_VST3, bool openNow = true)
        : processor (makeProcessorFor (wrapper))
    {
        // The per-user settings as a fresh user has them, whatever an earlier test in this
        // process chose.
        vl::skinSetting() = 0;
        vl::textSizeSetting() = 3;
        vl::showTipsSetting() = true;

        // The window asks for updates when it opens: only ever of this machine (a port nobody
        // listens on, unless a test gives a service of its own).
        auto info = vl::getProductInfo();
        info.serviceUrl = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort()) + "/svc";
        vl::setProductInfo (info);

        processor->setBusesLayout (busesLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
        processor->prepareToPlay (48000.0, 512);

        // The test runs the analysis steps itself, so what a frame finds is known.
        ProcessorTestAccess::analysisThread (*processor).stopThread (1000);

        if (openNow)
            open();
    }

    ~EditorHarness()
    {
        close();
    }

    /** Opens the window on the desktop, as a host does: on its own, or inside a host's native
        window. */
    CountedEditor& open (void* nativeParent = nullptr)
    {
        close();
        editor = std::make_unique<CountedEditor> (*processor);
        editor->makeFileChooser = [this] (const juce::String& title, const juce::String& patterns, juce::Component& parent)
        {
            ++choosersMade;
            return std::make_unique<juce::FileChooser> (title, juce::File(), patterns, false, false, &parent);
        };
        onDesktop.emplace (false);
        editor->addToDesktop (0, nativeParent);
        editor->setVisible (true);
        return *editor;
    }

    /** The window made but kept off the display: it lays itself out and runs its frames, and
        never paints. For races in which what it would show plays no part. */
    CountedEditor& openOffTheDisplay()
    {
        close();
        editor = std::make_unique<CountedEditor> (*processor);
        return *editor;
    }

    void close()
    {
        editor.reset();
        onDesktop.reset();
    }

    /** Feeds the mix (and the side-chain reference, when given a level) a sine for that long and,
        when asked, runs the analysis over it. */
    void play (double seconds, float mixLevel = 0.25f, float refLevel = 0.0f, float hz = 1000.0f, bool analyse = true)
    {
        const auto total = (int) (seconds * 48000.0);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (4, 512);

        for (int start = 0; start < total; start += 512)
        {
            const auto n = juce::jmin (512, total - start);
            block.setSize (4, n, false, false, true);

            for (int i = 0; i < n; ++i)
            {
                const auto v = (float) std::sin (phase);
                phase += juce::MathConstants<double>::twoPi * hz / 48000.0;
                block.setSample (0, i, v * mixLevel);
                block.setSample (1, i, v * mixLevel);
                block.setSample (2, i, v * refLevel);
                block.setSample (3, i, v * refLevel * 0.5f);
            }

            processor->processBlock (block, midi);
        }

        if (analyse)
            processor->engine.processPending();
    }

    /** One frame of the window's clock, dt seconds after the previous one. */
    void frame (double dt = 1.0 / 60.0)
    {
        now += dt;
        editor->updateFrame (now);
    }

    void frames (int n, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < n; ++i)
            frame (dt);
    }

    juce::RangedAudioParameter& parameter (const char* id)   { return *processor->parameters.getParameter (id); }
    float value (const char* id)                              { return processor->parameters.getRawParameterValue (id)->load(); }

    ManualFramesScope manualFrames;
    std::unique_ptr<TonmirraProcessor> processor;
    HostObserver host { *processor };
    std::unique_ptr<CountedEditor> editor;
    std::optional<FocusTurn> onDesktop;   // what the window shows can take the display's focus
    double now = 10.0;
    double phase = 0.0;
    int choosersMade = 0;
};

/** Runs the action of the window's menu item of that caption (in the menu or a sub-menu), as
    choosing it does. */
inline void runMenuItem (TonmirraEditor& e, const juce::String& caption)
{
    const auto menu = e.buildMenu();
    juce::PopupMenu::MenuItemIterator items (menu, true);

    while (items.next())
        if (items.getItem().text == caption && items.getItem().action != nullptr)
            return items.getItem().action();

    ADD_FAILURE() << "no menu item " << caption;
}

} // namespace tn::test
