// Files dragged onto the window through the framework's drag-and-drop path on its peer: which
// drags the window takes (by the names alone), the overlay with the file's name, and which file
// a drop loads. The reference chooser: its result after the window closed, and the framework's
// own chooser dialog on the screen over the window at the window's scale.

#include "shared/Palette.h"

#include "support/EditorHarness.h"
#include "support/MessagePump.h"
#include "support/ReferenceFiles.h"
#include "support/HostWindowMapping.h"   // last: the system's headers define plain names

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

struct DropCase
{
    const char* name;
    std::function<juce::StringArray (const juce::File& folder)> paths;
    bool interested;            // the window takes the drag
    bool overlay;               // the overlay shows
    juce::String loadedName;    // the file a drop loads; empty: nothing loads
};

juce::File wav (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name);
    file.getParentDirectory().createDirectory();
    writeAudioFile (file.withFileExtension ("wav"), makeSine (2, 96000, 48000.0, 440.0, 0.3f), 48000.0);

    if (file != file.withFileExtension ("wav"))
        file.withFileExtension ("wav").moveFileTo (file);

    return file;
}

struct Dragging
{
    explicit Dragging (TonmirraEditor& e, juce::StringArray files) : peer (*e.getPeer())
    {
        info.files = std::move (files);
    }

    bool move (juce::Point<int> at)
    {
        info.position = at;
        return peer.handleDragMove (info);
    }

    bool drop (juce::Point<int> at)
    {
        info.position = at;
        return peer.handleDragDrop (info);
    }

    bool exit()   { return peer.handleDragExit (info); }

    juce::ComponentPeer& peer;
    juce::ComponentPeer::DragInfo info;
};

TEST (EditorFiles, DropsThroughThePeer)
{
    const std::vector<DropCase> cases {
        { "empty path", [] (const juce::File&) { return juce::StringArray { "" }; }, false, false, {} },
        { "missing file", [] (const juce::File& f) { return juce::StringArray { f.getChildFile ("gone.wav").getFullPathName() }; }, true, false, {} },
        { "folder", [] (const juce::File& f) { f.getChildFile ("dir.wav").createDirectory(); return juce::StringArray { f.getChildFile ("dir.wav").getFullPathName() }; }, true, false, {} },
        { "relative path", [] (const juce::File& f) { wav (f, "a.wav"); return juce::StringArray { "a.wav", "./a.wav" }; }, false, false, {} },
        { "fifo", [] (const juce::File& f)
          {
              const auto fifo = f.getChildFile ("x.wav");
              ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600);
              return juce::StringArray { fifo.getFullPathName() };
          }, true, false, {} },
        { "text then audio", [] (const juce::File& f)
          {
              f.getChildFile ("notes.txt").replaceWithText ("notes");
              return juce::StringArray { f.getChildFile ("notes.txt").getFullPathName(), wav (f, "a.wav").getFullPathName() };
          }, true, true, "a.wav" },
        { "upper case", [] (const juce::File& f) { return juce::StringArray { wav (f, "SONG.WAV").getFullPathName() }; }, true, true, "SONG.WAV" },
        { "dots in the name", [] (const juce::File& f)
          {
              const auto file = writeBytes (f, "my.mix.flac", encodeAudioFile ("flac", makeSine (2, 96000, 48000.0, 440.0, 0.3f), 48000.0));
              return juce::StringArray { file.getFullPathName() };
          }, true, true, "my.mix.flac" },
        { "dot in the folder", [] (const juce::File& f)
          {
              const auto file = f.getChildFile ("v1.2").getChildFile ("take");
              file.getParentDirectory().createDirectory();
              file.replaceWithText ("RIFF");
              return juce::StringArray { file.getFullPathName() };
          }, false, false, {} },
        { "two files", [] (const juce::File& f) { return juce::StringArray { wav (f, "first.wav").getFullPathName(), wav (f, "second.wav").getFullPathName() }; }, true, true, "first.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorHarness h;
        auto& e = *h.editor;
        const auto folder = makeTempFolder (juce::String ("drop-") + c.name);
        const auto paths = c.paths (folder);
        int loads = 0;
        auto& processor = *h.processor;
        h.processor->onReferenceChanged = [&loads, &processor]
        {
            if (processor.isLoading())   // a load begins (its end reports too)
                ++loads;
        };

        EXPECT_EQ (e.isInterestedInFileDrag (paths), c.interested);

        Dragging drag (e, paths);
        drag.move ({ 600, 300 });
        drag.move ({ 610, 305 });
        auto& overlay = Access::dropOverlay (e);
        EXPECT_EQ (overlay.isVisible(), c.overlay);

        if (c.overlay)
        {
            EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (8, 42, 1204, 490));
            EXPECT_EQ (overlay.fileName, c.loadedName);
        }

        drag.drop ({ 610, 305 });
        pumpMessages (20);   // the framework delivers a drop from a posted message
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (loads, c.loadedName.isEmpty() ? 0 : 1);

        if (c.loadedName.isNotEmpty())
        {
            ASSERT_TRUE (pumpUntil ([&] { return ! h.processor->isLoading(); }, 5000));
            EXPECT_EQ (juce::File (h.processor->getReferencePath()).getFileName(), c.loadedName);

            if (h.processor->hasReference())
            {
                h.frame();
                EXPECT_TRUE (Access::refStrip (e).isVisible());
                EXPECT_TRUE (e.isRefStripShown());
            }
        }

        h.processor->onReferenceChanged = nullptr;
        folder.deleteRecursively();
    }
}

TEST (EditorFiles, DragExitHidesTheOverlay)
{
    EditorHarness h;
    const auto folder = makeTempFolder ("drag-exit");
    Dragging drag (*h.editor, { wav (folder, "a.wav").getFullPathName() });
    drag.move ({ 600, 300 });
    EXPECT_TRUE (Access::dropOverlay (*h.editor).isVisible());
    drag.exit();
    EXPECT_FALSE (Access::dropOverlay (*h.editor).isVisible());
}

TEST (EditorFiles, WhileSendingEveryDragIsRefused)
{
    EditorHarness h (juce::AudioProcessor::wrapperType_AAX);
    const auto folder = makeTempFolder ("drag-sending");
    const juce::StringArray paths { wav (folder, "a.wav").getFullPathName() };
    h.processor->setSend (true, true);
    h.frame();
    ASSERT_TRUE (Access::sendingInLayout (*h.editor));

    EXPECT_FALSE (h.editor->isInterestedInFileDrag (paths));
    Dragging drag (*h.editor, paths);
    EXPECT_FALSE (drag.move ({ 600, 300 }));
    EXPECT_FALSE (Access::dropOverlay (*h.editor).isVisible());
    h.processor->setSend (false, true);
}

TEST (EditorFiles, InterestIsDecidedByNamesAlone)
{
    EditorHarness h;
    juce::StringArray paths;

    for (int i = 0; i < 1000; ++i)
        paths.add ("/nonexistent/mount/" + juce::String (i) + "/take.xyz");

    EXPECT_FALSE (h.editor->isInterestedInFileDrag (paths));

    // Names alone: a path that does not exist but names a known format is of interest; the disk
    // is asked only on enter and drop.
    EXPECT_TRUE (h.editor->isInterestedInFileDrag (juce::StringArray ("/nonexistent/mount/take.wav")));
}

TEST (EditorFiles, AChooserResultAfterTheWindowClosedIsDropped)
{
    EditorHarness h;
    h.editor->toggleRefStrip();   // no reference: opens the chooser
    ASSERT_EQ (h.choosersMade, 1);
    auto* chooser = Access::fileChooser (*h.editor);
    ASSERT_NE (chooser, nullptr);
    EXPECT_FALSE (h.processor->uiState.hasProperty ("refStrip"));

    h.close();
    pumpMessages (200);
    EXPECT_FALSE (h.processor->isLoading());
    EXPECT_FALSE (h.processor->hasReference());
}

/** A host's window around the plug-in's window, as a VST3 host's wrapper holds it: the window
    is its child, at the host's scale (its transform), the host's window follows its size, and
    only the host's window is on the desktop. */
struct ScaledHostWindow : public juce::Component
{
    ScaledHostWindow (TonmirraEditor& e, float hostScale, juce::Point<int> at) : editor (e)
    {
        editor.setScaleFactor (hostScale);
        addAndMakeVisible (editor);
        setTopLeftPosition (at);
        childBoundsChanged (&editor);
        addToDesktop (0);
        setVisible (true);
    }

    ~ScaledHostWindow() override { removeChildComponent (&editor); }

    void childBoundsChanged (juce::Component*) override
    {
        setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight());
    }

    TonmirraEditor& editor;
};

TEST (EditorFiles, TheFrameworksChooserOpensOverTheWindowAtItsScale)
{
    // The chooser (600 x 500 with its border of 4 on every side) shows over the window as much
    // larger on the screen as the window's text: by the window's scale on the screen (the
    // host's) times its own scale and text factor. The host's window is at (200, 30) on the
    // 1280 x 1024 screen. At the host's scale 1 the chooser, 608 x 508, is centred on the
    // window. At 1.5 the window (fitted to the screen: 1060 x 540, 1590 x 810 on it) reaches
    // beyond the screen's right edge; the chooser, 912 x 762, centred on it would too, so it is
    // moved inside the screen's margin of 8. At text size 6 (1.5) it is taller than the window,
    // centred on it across, and moved down to the margin.
    struct Case
    {
        float hostScale;
        int textSize;
        float scale;
        bool centredAcross, centredDown;
    };

    const Case cases[] { { 1.0f, 3, 1.0f, true, true }, { 1.5f, 3, 1.5f, false, true }, { 1.0f, 6, 1.5f, true, false } };
    const auto screen = getScreenOfDisplay();
    ASSERT_FALSE (screen.isEmpty());

    // The chooser's window comes to the front with the display's focus: taken from a test that
    // holds the focus, it would close that test's open menu.
    const FocusTurn onDesktop { false };

    for (const auto& c : cases)
    {
        const auto what = "host scale " + std::to_string (c.hostScale) + ", text " + std::to_string (c.textSize);
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        vl::textSizeSetting() = c.textSize;
        auto editor = std::make_unique<TonmirraEditor> (*h.processor);
        auto& e = *editor;
        e.makeFileChooser = [] (const juce::String& title, const juce::String& patterns, juce::Component& parent)
        {
            return std::make_unique<juce::FileChooser> (title, juce::File(), patterns, false, false, &parent);
        };
        auto hostWindow = std::make_unique<ScaledHostWindow> (e, c.hostScale, juce::Point<int> { 200, 30 });
        auto& host = *hostWindow;
        pumpMessages (100);

        e.toggleRefStrip();   // no reference: opens the chooser
        auto* window = Access::chooserWindow (e);
        ASSERT_NE (window, nullptr) << what;
        ASSERT_TRUE (pumpUntil ([&] { return ! getWindowOnScreen (*window).isEmpty(); }, 3000)) << what;
        pumpMessages (50);

        // The framework's dialog is in it and is the modal component.
        auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (dialog, nullptr) << what;
        EXPECT_EQ (dialog->getTopLevelComponent(), window) << what;
        EXPECT_TRUE (dialog->isShowing()) << what;

        // The window's scale on the screen, read from the display, times its own.
        const auto windowOnScreen = getWindowOnScreen (host);
        const auto chooserOnScreen = getWindowOnScreen (*window);
        const auto onScreen = (float) windowOnScreen.getWidth() / (float) e.getWidth();
        EXPECT_NEAR (onScreen, c.hostScale, 0.01f) << what;
        EXPECT_FLOAT_EQ (e.getUiScale() * vl::getTextScale(), c.scale / c.hostScale) << what;
        EXPECT_NEAR (window->getScale(), c.scale, 0.01f) << what;
        EXPECT_NEAR ((float) chooserOnScreen.getWidth(), 608.0f * c.scale, 1.0f) << what << ": " << chooserOnScreen.toString();
        EXPECT_NEAR ((float) chooserOnScreen.getHeight(), 508.0f * c.scale, 1.0f) << what << ": " << chooserOnScreen.toString();

        // Over the window, on the screen: centred on the window where the screen has room, and
        // inside the screen's margin where it has not (to within what the window's own pixels,
        // 1.5 screen pixels each, allow).
        const auto where = what + ": " + chooserOnScreen.toString().toStdString() + " over " + windowOnScreen.toString().toStdString();
        EXPECT_TRUE (screen.reduced (6).contains (chooserOnScreen)) << where;
        EXPECT_TRUE (windowOnScreen.contains (chooserOnScreen.getCentre())) << where;

        if (c.centredAcross)
        {
            EXPECT_NEAR (chooserOnScreen.getCentreX(), windowOnScreen.getCentreX(), 2) << where;
        }
        else
        {
            EXPECT_NEAR (chooserOnScreen.getRight(), screen.getRight() - 8, 2) << where;
        }

        if (c.centredDown)
        {
            EXPECT_NEAR (chooserOnScreen.getCentreY(), windowOnScreen.getCentreY(), 2) << where;
        }
        else
        {
            EXPECT_NEAR (chooserOnScreen.getY(), screen.getY() + 8, 2) << where;
        }

        // Closing the plug-in's window closes the chooser and its window.
        juce::Component::SafePointer<juce::Component> dialogLeft (dialog), windowLeft (window);
        const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();
        hostWindow.reset();
        editor.reset();
        EXPECT_EQ (dialogLeft, nullptr) << what;
        EXPECT_EQ (windowLeft, nullptr) << what;
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponents - 2) << what;
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << what;
    }
}

TEST (EditorFiles, TheChoosersWindowBelongsToTheHostsWindow)
{
    // The window manager keeps the chooser above the host's window that holds the plug-in's, as a
    // dialog of it: the host's window itself without a window manager, and the host's window (not
    // the manager's frame around it) with one. A plug-in window on the desktop by itself is its
    // own host window.
    const FocusTurn onDesktop { false };

    for (const auto framed : { false, true })
    {
        const auto what = framed ? "in a window manager's frame" : "without a window manager";
        EditorHarness h (juce::AudioProcessor::wrapperType_VST3, false);
        auto editor = std::make_unique<TonmirraEditor> (*h.processor);
        editor->makeFileChooser = [] (const juce::String& title, const juce::String& patterns, juce::Component& parent)
        {
            return std::make_unique<juce::FileChooser> (title, juce::File(), patterns, false, false, &parent);
        };
        auto host = std::make_unique<ScaledHostWindow> (*editor, 1.0f, juce::Point<int> { 100, 40 });
        std::optional<WindowManagersFrame> frame;

        if (framed)
            frame.emplace (*host);

        pumpMessages (100);

        editor->toggleRefStrip();   // no reference: opens the chooser
        auto* window = Access::chooserWindow (*editor);
        ASSERT_NE (window, nullptr) << what;
        ASSERT_TRUE (pumpUntil ([&] { return ! getWindowOnScreen (*window).isEmpty(); }, 3000)) << what;
        EXPECT_EQ (getTransientFor (*window), getXWindow (*host)) << what;

        host.reset();
        editor.reset();
    }

    EditorHarness h;
    h.editor->makeFileChooser = [] (const juce::String& title, const juce::String& patterns, juce::Component& parent)
    {
        return std::make_unique<juce::FileChooser> (title, juce::File(), patterns, false, false, &parent);
    };
    h.editor->toggleRefStrip();
    auto* window = Access::chooserWindow (*h.editor);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return ! getWindowOnScreen (*window).isEmpty(); }, 3000));
    EXPECT_EQ (getTransientFor (*window), getXWindow (*h.editor));
}

} // namespace
