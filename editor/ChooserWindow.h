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
    are), so that its text is as large as the window's. It is on the desktop only while the
    dialog is in it; the system's own choosers never put anything in it. The owner destroys the
    juce::FileChooser before this window. */
class ChooserWindow : public juce::ResizableWindow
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

    /** The size the framework gives its dialog, before scaling. */
    static constexpr int dialogWidth = 600, dialogHeight = 500;

private:
    /** Holds the dialog and keeps it filling the window. */
    struct Place : public juce::Component
    {
        std::function<void()> onDialogChanged;

        void resized() override                          { fill(); }
        void childBoundsChanged (juce::Component*) override { fill(); }
        void childrenChanged() override;
        void fill();
    };

    void showDialog();

    Place place;
    juce::Component::SafePointer<juce::Component> over;
    float windowScale = 1.0f, scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChooserWindow)
};

} // namespace tn
