// The reference chooser (the framework's own dialog, in a window of its own over the plug-in's
// window) ends in every way a user or a host ends it: Open, Cancel, Escape, the window manager's
// close, the plug-in's window closed, and the plug-in's window hidden by the host. Whichever way,
// the X server has no window of the chooser mapped afterwards, and the chosen file loads on Open
// only. A tip that shows when the chooser opens under the pointer goes. The pill is clicked and the
// dialog's buttons pressed with the display's own pointer, as by a hand.

#include "editor/frames/ManualFrames.h"

#include "support/EditorHarness.h"
#include "support/FocusTurn.h"
#include "support/MessagePump.h"
#include "support/PointerTurn.h"
#include "support/ReferenceFiles.h"
#include "support/SyntheticKeys.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/DisplayKeys.h"         // last: the system's headers define plain names
#include "support/DisplayPointer.h"
#include "support/HostWindowMapping.h"
#include "support/TopLevelWindows.h"

#include <X11/keysym.h>

namespace
{

using namespace tn;
using namespace tn::test;
using Access = tn::EditorTestAccess;

const juce::String chooserTitle ("Choose a reference song");

/** The first component inside c (c included) that is a T and passes the test. */
template <typename T>
T* findInside (juce::Component& c, const std::function<bool (T&)>& test)
{
    if (auto* t = dynamic_cast<T*> (&c); t != nullptr && test (*t))
        return t;

    for (auto* child : c.getChildren())
        if (auto* found = findInside<T> (*child, test))
            return found;

    return nullptr;
}

juce::Button* findButton (juce::Component& c, const juce::String& text)
{
    return findInside<juce::Button> (c, [&text] (juce::Button& b) { return b.getButtonText() == text; });
}

struct ReferenceChooser : ::testing::Test
{
    ReferenceChooser()   { show(); }

    ~ReferenceChooser() override
    {
        song.getParentDirectory().deleteRecursively();
    }

    /** The window near the screen's top left, in front, laid out by its first frame, with the
        pointer off it. Tips show in the application in front, which the window makes this one. */
    void show()
    {
        h.editor->setTopLeftPosition (screen.getX() + 20, screen.getY() + 20);
        h.frame();
        h.editor->toFront (true);
        EXPECT_TRUE (pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 3000)) << "the window never came to the front";
        pointer.moveTo (away);
        pumpMessages (50);
    }

    juce::Point<int> centreOf (juce::Component& c)   { return c.getScreenBounds().getCentre(); }

    void clickAt (juce::Point<int> at)
    {
        pointer.glideTo (at);
        pointer.press();
        pointer.release();
    }

    /** Clicks "Drop a reference file" and waits until the server shows the chooser's window;
        returns its X window. */
    unsigned long openChooser()
    {
        clickAt (centreOf (Access::refPill (*h.editor)));

        if (! pumpUntil ([this] { return Access::chooserWindow (*h.editor) != nullptr && dialog() != nullptr
                                      && getMappedTopLevelWindows (chooserTitle).size() == 1; }, 5000))
        {
            ADD_FAILURE() << "the chooser's window never showed";
            return 0;
        }

        return getMappedTopLevelWindows (chooserTitle).front();
    }

    juce::FileChooserDialogBox* dialog()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }

    /** Nothing of the chooser is mapped on the server: neither the window it showed in nor any
        other of its title. */
    bool chooserGoneFromTheServer (unsigned long window)
    {
        return ! isTopLevelWindowMapped (window) && getMappedTopLevelWindows (chooserTitle).empty();
    }

    bool tipShown()
    {
        auto* tips = Access::tips (*h.editor).getWindow();
        return tips != nullptr && tips->isVisible();
    }

    const FocusTurn focus { true };   // the windows keep the display's focus
    const PointerTurn turn;           // after the focus, as every test takes them
    EditorHarness h;
    DisplayPointer pointer;
    const juce::Rectangle<int> screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const juce::Point<int> away = screen.getBottomRight() - juce::Point<int> (2, 2);   // off every window
    const juce::File song = [this]
    {
        const auto file = makeTempFolder ("chooser").getChildFile ("Chosen Song.wav");
        writeAudioFile (file, makeSine (2, 96000, 48000.0, 440.0, 0.3f), 48000.0);
        return file;
    }();
};

TEST_F (ReferenceChooser, EveryWayItEndsLeavesNothingOnTheScreen)
{
    struct Case
    {
        const char* how;
        std::function<void (ReferenceChooser&, unsigned long window)> end;
        bool loads;
    };

    const Case cases[] {
        { "Open", [] (ReferenceChooser& t, unsigned long)
          {
              // The file's path typed into the name box, then Open.
              auto* dialog = t.dialog();
              auto* nameBox = findInside<juce::TextEditor> (*dialog, [] (juce::TextEditor& e) { return ! e.isReadOnly(); });
              ASSERT_NE (nameBox, nullptr);
              t.clickAt (t.centreOf (*nameBox));
              ASSERT_TRUE (pumpUntil ([nameBox] { return nameBox->hasKeyboardFocus (false); }, 3000));
              DesktopKeyboard (*Access::chooserWindow (*t.h.editor)).type (t.song.getFullPathName());
              auto* open = findButton (*dialog, "Open");
              ASSERT_NE (open, nullptr);
              ASSERT_TRUE (pumpUntil ([open] { return open->isEnabled(); }, 3000));
              EXPECT_FALSE (t.h.processor->isLoading() || t.h.processor->hasReference()) << "loaded before Open";
              t.clickAt (t.centreOf (*open));
          }, true },
        { "Cancel", [] (ReferenceChooser& t, unsigned long)
          {
              auto* cancel = findButton (*t.dialog(), "Cancel");
              ASSERT_NE (cancel, nullptr);
              t.clickAt (t.centreOf (*cancel));
          }, false },
        { "Escape", [] (ReferenceChooser& t, unsigned long)
          {
              ASSERT_TRUE (DesktopKeyboard (*Access::chooserWindow (*t.h.editor)).waitForWindowFocus());
              pressDisplayKey (XK_Escape);
          }, false },
        { "the window manager's close", [] (ReferenceChooser&, unsigned long window) { askToCloseWindow (window); }, false },
        { "the plug-in's window closed", [] (ReferenceChooser& t, unsigned long) { t.h.close(); }, false },
        { "the plug-in's window hidden", [] (ReferenceChooser& t, unsigned long)
          {
              // The window's frames run on the display's refresh, as in a host, and the host
              // unmaps its window.
              setManualFrames (false);
              setHostWindowMapped (*t.h.editor, false);
          }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        setManualFrames (true);
        h.processor->clearReference();   // the pill's click chooses a file while none is loaded
        h.open();
        show();

        const auto window = openChooser();
        ASSERT_NE (window, 0u);
        EXPECT_FALSE (h.processor->isLoading());

        c.end (*this, window);

        EXPECT_TRUE (pumpUntil ([this, window] { return chooserGoneFromTheServer (window); }, 5000))
            << "a window of the chooser is still mapped";

        // The chooser's end reaches the window once the framework is done with the dialog.
        EXPECT_TRUE (pumpUntil ([this] { return h.editor == nullptr || ! Access::isChooserOpen (*h.editor); }, 3000))
            << "the chooser's end never reached the window";

        if (c.loads)
        {
            ASSERT_TRUE (pumpUntil ([this] { return ! h.processor->isLoading() && h.processor->hasReference(); }, 5000));
            EXPECT_EQ (juce::File (h.processor->getReferencePath()), song);
        }
        else
        {
            EXPECT_FALSE (h.processor->isLoading());
            EXPECT_FALSE (h.processor->hasReference());
        }

        // Nor does its end bring anything back.
        EXPECT_TRUE (chooserGoneFromTheServer (window));
    }
}

TEST_F (ReferenceChooser, ATipShowingWhenItOpensUnderThePointerGoes)
{
    // Left of the pill's middle: no tip comes where the mouse was last pressed.
    pointer.glideTo (centreOf (Access::refPill (*h.editor)) - juce::Point<int> (20, 0));
    ASSERT_TRUE (pumpUntil ([this] { return tipShown(); }, 5000)) << "no tip on the pill";

    pointer.press();
    pointer.release();
    ASSERT_TRUE (pumpUntil ([this] { return ! getMappedTopLevelWindows (chooserTitle).empty(); }, 5000));
    EXPECT_FALSE (tipShown());

    // Nor does one come back while the chooser is open under the pointer (a tip comes after 500 ms).
    pumpMessages (800);
    EXPECT_FALSE (tipShown());

    auto* cancel = findButton (*dialog(), "Cancel");
    ASSERT_NE (cancel, nullptr);
    clickAt (centreOf (*cancel));
    EXPECT_TRUE (pumpUntil ([this] { return getMappedTopLevelWindows (chooserTitle).empty(); }, 5000));
}

} // namespace
