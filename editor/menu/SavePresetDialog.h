#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tn
{

/** The "Save Preset" dialog: a name field with "Save" (Return) and "Cancel" (Escape), shown
    inside the window and centred on it, laid out at its design size and scaled with the window
    (showDialogInWindow). The owner keeps this object for the window's lifetime:
    it owns the dialog, so that closing the window closes the dialog at once (the framework would
    only cancel a dialog whose parent went, keep it, and still run its completion). The completion
    does nothing once its dialog is gone, so nothing after this object is destroyed. */
class SavePresetDialog
{
public:
    /** Called with the text typed into the name field when the user saves. */
    using SaveCallback = std::function<void (const juce::String& typedName)>;

    SavePresetDialog() = default;
    ~SavePresetDialog();

    /** Opens the dialog on the window with its look-and-feel at the window's scale times the text
        factor, taking the keyboard focus; a dialog still open is closed first, saving nothing. */
    void open (juce::Component& window, juce::LookAndFeel& lookAndFeel, float scale, SaveCallback onSave);

    /** Closes and destroys the dialog now, saving nothing. */
    void close();

    /** The dialog while it is open. */
    juce::AlertWindow* getDialog() const noexcept   { return dialog.get(); }

private:
    void finished (int result);

    std::unique_ptr<juce::AlertWindow> dialog;
    SaveCallback onSave;

    JUCE_DECLARE_NON_COPYABLE (SavePresetDialog)
};

} // namespace tn
