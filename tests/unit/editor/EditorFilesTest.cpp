// Files dragged onto the window through the framework's drag-and-drop path on its peer: which
// drags the window takes (by the names alone), the overlay with the file's name, and which file
// a drop loads. The reference chooser's result after the window closed.

#include "support/EditorHarness.h"
#include "support/ReferenceFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace
