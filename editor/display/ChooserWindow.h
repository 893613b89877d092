#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tn
{

/** The window of its own in which the framework's file chooser opens where the system has no
    chooser of its own (Linux without zenity or kdialog). Left alone, the framework puts that
    dialog at 600 x 500 in the middle of the main screen at the desktop's scale, whatever the
    plug-in's window is at. Given to the juce::FileChooser as its parent, this window shows the
    dialog over the plug-in's window, centred on it and inside its screen, at the window's scale
    on the screen times the window's own scale and text factor (as the dialogs inside the window
    are), so that its text is as large as the window's.

    It is on the desktop exactly while a dialog in it is visible: it watches the dialog itself.
    The framework ends its dialog in two ways: Open ends the dialog's modal state and deletes it,
    still visible; Cancel and Escape hide it first, and the chooser deletes it once the hidden
    dialog's modal state has ended. A parent hears that a child went only when the child was
    showing, so a window that waited for its dialog to leave would stay on the screen, empty,
    after every Cancel. The window manager's close ends the dialog as Cancel does. The system's own
    choosers never put anything in it. The owner destroys the juce::FileChooser before this
    window. */
class ChooserWindow : public juce::ResizableWindow,
                      private juce::AsyncUpdater
{
public:
    ChooserWindow();
    ~ChooserWindow() override;

    /** The window the dialog opens over, and the scale it takes there relative to that window's
        pixels on the screen (the window's scale times the text factor). Called before the
        chooser launches; the dialog shows where it says once it arrives. */
    void openOver (juce::Component& window, float windowScale);

    /** What the juce::FileChooser gets as its parent component. */
    juce::Component& getDialogPlace() noexcept   { return place; }

    /** The dialog's scale on the screen, as the desktop's scale is 1. */
    float getScale() const noexcept              { return scale; }

    float getDesktopScaleFactor() const override;

    /** The window manager's close: the dialog's modal state ends with nothing chosen, and the
        dialog hides, as with its Cancel. */
    void userTriedToCloseWindow() override;

    /** The size the framework gives its dialog, before scaling. */
    static constexpr int dialogWidth = 600, dialogHeight = 500;

private:
    /** Holds the dialog, keeps it filling the window and watches it. A dialog that arrives (or
        leaves while it shows) is told of at once: the window must be on the screen before the
        chooser makes its dialog modal. One that hides or is being deleted is told of too, and
        looked at once the framework is done with it. */
    struct Place : public juce::Component,
                   private juce::ComponentListener
    {
        ~Place() override;

        std::function<void()> onDialogsChanged, onDialogHiddenOrGone;

        void resized() override                          { fill(); }
        void childBoundsChanged (juce::Component*) override { fill(); }
        void childrenChanged() override;
        void fill();

    private:
        void componentVisibilityChanged (juce::Component&) override   { onDialogHiddenOrGone(); }
        void componentBeingDeleted (juce::Component&) override        { onDialogHiddenOrGone(); }
    };

    void handleAsyncUpdate() override   { showDialog(); }

    /** Puts the window on the desktop over the plug-in's window while a dialog in it is visible,
        and takes it off otherwise. */
    void showDialog();

    Place place;
    juce::Component::SafePointer<juce::Component> over;
    float windowScale = 1.0f, scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChooserWindow)
};

} // namespace tn
