#include "EditorPicture.h"

#include "PngFile.h"
#include "../OfflineRender.h"

#include "editor/frames/ManualFrames.h"
#include "editor/TonmirraEditor.h"
#include "shared/GuardedXml.h"
#include "shared/Palette.h"
#include "shared/RegularFile.h"
#include "shared/Settings.h"

#include "tests/support/EditorHarness.h"
#include "tests/support/FocusTurn.h"
#include "tests/support/PointerTurn.h"
#include "tests/support/TypeName.h"

#include <cmath>
#include <optional>

namespace tn::offline
{

namespace
{
    constexpr double frameSeconds = 1.0 / 60.0;
    constexpr int settleFrames = 90;

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Gives the window's children their member names as component IDs, for the layout. */
    void nameChildren (TonmirraEditor& e)
    {
        using A = EditorTestAccess;
        const std::pair<juce::Component*, const char*> views[] {
            { &A::graph (e), "graph" }, { &A::scope (e), "stereoScope" }, { &A::dynamics (e), "dynamicsPanel" },
            { &A::bandStrip (e), "bandStrip" }, { &A::refPill (e), "refPill" }, { &A::refStrip (e), "refStrip" },
            { &A::dropOverlay (e), "dropOverlay" }, { &A::matchStatus (e), "matchStatus" }, { &A::sendPanel (e), "sendPanel" },
            { &A::listenSegments (e), "listenSegments" }, { &A::smoothingSegments (e), "smoothingSegments" },
            { &A::tiltSegments (e), "tiltSegments" }, { &A::xoverValue (e, 0), "xoverLowValue" },
            { &A::xoverValue (e, 1), "xoverHighValue" }, { &A::speedBox (e), "speedBox" }, { &A::label (e, 0), "speedLabel" },
            { &A::label (e, 1), "smoothingLabel" }, { &A::label (e, 2), "tiltLabel" }, { &A::menuButton (e), "menuButton" },
            { &A::header (e, 0), "analysisHeader" }, { &A::header (e, 1), "displayHeader" }, { &A::header (e, 2), "bandsHeader" },
        };

        for (const auto& [component, id] : views)
            component->setComponentID (id);

        const std::pair<const char*, const char*> buttons[] {
            { "Low", "lowButton" }, { "Mid", "midButton" }, { "High", "highButton" }, { "Mono", "monoButton" },
            { "Side", "sideButton" }, { "Update", "updateButton" }, { "Hold", "holdButton" }, { "Reset", "resetButton" },
            { "LUFS Match", "matchButton" }, { "Relative dB", "relativeButton" }, { "Controls", "controlsButton" },
            { "Spectrum", "spectrumButton" }, { "Band Summary", "bandSummaryButton" }, { "Dynamics", "dynamicsButton" },
            { "Stereo Scope", "stereoButton" }, { "Phone", "phoneButton" }, { "Send", "sendButton" },
            { "1", "slotButton1" }, { "2", "slotButton2" }, { "3", "slotButton3" },
        };

        for (const auto& [caption, id] : buttons)
            if (auto& b = A::button (e, caption); &b != &A::menuButton (e))
                b.setComponentID (id);
    }

    /** Restores a plug-in state from a file holding the processor's binary chunk or its XML. The
        file is read as the plug-in reads what it is given: only a regular file no longer than a
        chunk of the longest state the plug-in reads, and XML through the guard. */
    juce::String restoreState (TonmirraProcessor& processor, const juce::File& file)
    {
        auto chunk = vl::readRegularFile (file, TonmirraProcessor::maxStateTextBytes + 9);

        if (! chunk.has_value())
            return "can't read the state " + file.getFullPathName() + ": it is not a regular file of at most "
                   + juce::String (TonmirraProcessor::maxStateTextBytes + 9) + " bytes";

        if (chunk->getSize() < 4 || std::memcmp (chunk->getData(), "VC2!", 4) != 0)
        {
            const auto xml = vl::parseGuardedXml (chunk->toString());

            if (xml == nullptr)
                return "the state " + file.getFullPathName() + " is neither a plug-in chunk nor XML that the plug-in reads";

            chunk->reset();
            juce::AudioProcessor::copyXmlToBinary (*xml, *chunk);
        }

        processor.setStateInformation (chunk->getData(), (int) chunk->getSize());

        // A reference file the state names is loaded on the loader thread and installed here.
        for (int i = 0; i < 2000 && processor.isLoading(); ++i)
            pump (5);

        return {};
    }

    /** A child's name for the layout: its component ID or its name when it has one; a button's
        text after its type; else its type, numbered in the window's order when it repeats. */
    juce::String nameOf (juce::Component& c, juce::StringArray& given)
    {
        juce::String name = c.getComponentID().isNotEmpty() ? c.getComponentID() : c.getName();

        if (name.isEmpty())
        {
            name = test::typeName (c);

            if (auto* button = dynamic_cast<juce::Button*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
                name << ":" << button->getButtonText();
        }

        auto unique = name;

        for (int n = 2; given.contains (unique); ++n)
            unique = name + "#" + juce::String (n);

        given.add (unique);
        return unique;
    }

    juce::var rectangle (juce::Rectangle<int> r)
    {
        return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    }

    juce::String writeLayout (juce::Component& editor, const juce::File& file)
    {
        juce::Array<juce::var> children;
        juce::StringArray given;

        for (auto* child : editor.getChildren())
        {
            const auto name = nameOf (*child, given);

            if (! child->isVisible())
                continue;

            auto* entry = new juce::DynamicObject();
            entry->setProperty ("name", name);
            entry->setProperty ("bounds", rectangle (child->getBounds()));
            children.add (juce::var (entry));
        }

        auto* root = new juce::DynamicObject();
        root->setProperty ("size", juce::Array<juce::var> { editor.getWidth(), editor.getHeight() });
        root->setProperty ("children", children);

        if (! file.replaceWithText (juce::JSON::toString (juce::var (root), false) + "\n"))
            return "can't write " + file.getFullPathName();

        return {};
    }

    /** The window with every window it opened (menus, call-outs) painted over it where the
        display shows them, each clipped to the window, at a display scale (display pixels per
        window pixel) as the window's peer paints it. */
    juce::Image paintWithOpenedWindows (juce::Component& editor, float displayScale)
    {
        const auto pixels = [displayScale] (int length) { return juce::jmax (1, (int) std::ceil ((float) length * displayScale)); };
        juce::Image image (juce::Image::ARGB, pixels (editor.getWidth()), pixels (editor.getHeight()), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        editor.paintEntireComponent (g, false);

        auto& desktop = juce::Desktop::getInstance();
        const auto origin = editor.getScreenPosition();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* other = desktop.getComponent (i);

            if (other == nullptr || other == &editor || ! other->isVisible())
                continue;

            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (other->getScreenPosition() - origin);
            g.reduceClipRegion (other->getLocalBounds());
            other->paintEntireComponent (g, false);
        }

        return image;
    }

    /** Keys to the menu that is open in front (the modal one), as a hand would press them. */
    void pressInMenu (std::initializer_list<int> keys)
    {
        for (const auto key : keys)
        {
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->keyPressed (juce::KeyPress (key));

            pump (30);
        }
    }

    /** Opens what the request asks for, as the window's Menu button and menu items open it.
        Returns an empty text, or what could not be opened. */
    juce::String openRequested (TonmirraEditor& editor, const juce::String& what)
    {
        if (what == "advanced")
            editor.showAdvanced();
        else if (what == "about")
            editor.showAbout();
        else if (what == "menu" || what == "skins")
        {
            // A menu stays open while a window of the process has the keyboard focus.
            editor.toFront (true);
            pump (50);

            // An open menu highlights the item under the display's pointer, wherever the tests
            // left it: the pointer rests on the Menu button, as after a click on it, so that only
            // the keys choose.
            juce::Desktop::setMousePosition (EditorTestAccess::menuButton (editor).getScreenBounds().getCentre());
            juce::Desktop::getMousePosition();   // a round trip to the display: the move is done

            editor.showMenu();
            pump (100);

            if (juce::Component::getCurrentlyModalComponent() == nullptr)
                return "the menu did not open";

            // Presets, Skins, ...: the Skins sub-menu opens with the right key on its item.
            if (what == "skins")
                pressInMenu ({ juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey });
        }

        pump (200);
        return {};
    }
}

juce::String renderEditor (const OfflineOptions& options, std::ostream& out)
{
    const auto& request = options.editor;
    const auto& picture = options.picture;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return "--editor opens the plug-in's window and needs a display";

    // The in-process cached settings only: the user's settings file is never written.
    if (picture.skin >= 0)
        vl::skinSetting().store (picture.skin);

    if (picture.textSize > 0)
        vl::textSizeSetting().store (picture.textSize);

    using Wrapper = EditorRequest::Wrapper;
    juce::AudioProcessor::setTypeOfNextNewPlugin (request.wrapper == Wrapper::aax    ? juce::AudioProcessor::wrapperType_AAX
                                                  : request.wrapper == Wrapper::vst3 ? juce::AudioProcessor::wrapperType_VST3
                                                                                     : juce::AudioProcessor::wrapperType_Undefined);
    setManualFrames (true);
    juce::String problem;
    int serial = 0;

    std::unique_ptr<TonmirraEditor> editor;
    double t = 1.0;
    int framesRun = 0;

    const auto frame = [&]
    {
        editor->updateFrame (t);
        t += frameSeconds;
        ++framesRun;
    };

    RunHooks hooks;

    // The window opens before the first block and sees every display frame of the run in audio
    // time, as it would while the host plays, so the scope's dots are live in the picture. It
    // stands on no window until the run has ended: nothing paints meanwhile.
    hooks.begin = [&] (TonmirraProcessor& processor)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        if (request.state != juce::File())
            if (problem = restoreState (processor, request.state); problem.isNotEmpty())
                return;

        editor = std::make_unique<TonmirraEditor> (processor);
        nameChildren (*editor);
        frame();

        // The size the window opened at, scaled as asked, or the size asked for; either within
        // the window's size rules, as a host's resize gives it.
        if (picture.size.x > 0)
            editor->setBoundsConstrained ({ 0, 0, picture.size.x, picture.size.y });
        else if (picture.scale > 0.0f)
            editor->setBoundsConstrained ({ 0, 0, juce::roundToInt ((float) editor->getWidth() * picture.scale),
                                            juce::roundToInt ((float) editor->getHeight() * picture.scale) });
    };

    hooks.frame = [&] (const AnalysisSnapshot* fresh, double)
    {
        if (fresh != nullptr)
            serial = fresh->serial;

        if (editor != nullptr)
            frame();
    };

    hooks.end = [&] (TonmirraProcessor& processor)
    {
        if (editor == nullptr)
            return;

        // At least 90 frames, so that every animation has settled.
        while (framesRun < settleFrames)
            frame();

        // At the right edge of the screen, so that the menus it opens (below its Menu button, at
        // its right end) are pushed inside the window's area.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            editor->setTopLeftPosition (juce::jmax (0, display->userArea.getRight() - editor->getWidth()), 0);

        // An open menu closes when another program on the display takes the keyboard focus: the
        // focus is held, in turns with the tests that share the display, until it is painted.
        // Otherwise what the window opens (a call-out, a dialog) may take the focus: a shared turn.
        // An open menu also follows the display's pointer over its items, which the tests move:
        // the pointer is held as well.
        const auto menu = request.open == "menu" || request.open == "skins";
        const test::FocusTurn focus (menu);
        std::optional<test::PointerTurn> pointer;

        if (menu)
            pointer.emplace();

        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (50);

        if (problem = openRequested (*editor, request.open); problem.isNotEmpty())
        {
            editor.reset();
            return;
        }

        frame();

        // The first paint builds whatever the views cache; the second is what a frame costs.
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        paintWithOpenedWindows (*editor, request.displayScale);
        const auto t1 = juce::Time::getMillisecondCounterHiRes();
        const auto image = paintWithOpenedWindows (*editor, request.displayScale);
        const auto t2 = juce::Time::getMillisecondCounterHiRes();

        problem = writePng (image, request.out);

        if (problem.isEmpty() && request.layoutJson != juce::File())
            problem = writeLayout (*editor, request.layoutJson);

        if (problem.isEmpty())
        {
            auto* line = new juce::DynamicObject();
            line->setProperty ("editor", request.out.getFullPathName());
            line->setProperty ("size", juce::Array<juce::var> { editor->getWidth(), editor->getHeight() });
            line->setProperty ("scale", editor->getUiScale());
            line->setProperty ("skin", vl::getSkinIndex());
            line->setProperty ("textSize", vl::getTextSize());
            line->setProperty ("wrapper", processor.wrapperType == juce::AudioProcessor::wrapperType_AAX ? "aax" : "vst3");
            line->setProperty ("serial", serial);
            line->setProperty ("frames", framesRun);
            line->setProperty ("firstPaintMs", t1 - t0);
            line->setProperty ("paintMs", t2 - t1);
            out << juce::JSON::toString (juce::var (line), true) << std::endl;
        }

        // The window and everything it opened go while the processor they read still exists.
        editor.reset();
        pump (20);
    };

    AnalysisSnapshot last;
    ReferenceOutcome reference;
    const auto runProblem = renderOffline (options, last, reference, hooks);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    setManualFrames (false);
    return runProblem.isNotEmpty() ? runProblem : problem;
}

} // namespace tn::offline
