#include "SavePresetDialog.h"

#include "DialogPlacement.h"

namespace tn
{

SavePresetDialog::~SavePresetDialog()
{
    close();
}

void SavePresetDialog::open (juce::Component& window, juce::LookAndFeel& lookAndFeel, float scale, SaveCallback callback)
{
    close();

    dialog = std::make_unique<juce::AlertWindow> ("Save Preset",
                                                  "Saves your settings and layout. It will appear in the Presets menu.",
                                                  juce::MessageBoxIconType::NoIcon, &window);

    if (&dialog->getLookAndFeel() != &lookAndFeel)
        dialog->setLookAndFeel (&lookAndFeel);

    dialog->addTextEditor ("name", {}, "Name", false);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    window.addAndMakeVisible (*dialog);
    showDialogInWindow (*dialog, window, scale);

    onSave = std::move (callback);

    // The framework runs the completion from a later message, also when it cancels the dialog, and
    // after the dialog was destroyed. This object owns the dialog: while it exists, so does this.
    juce::Component::SafePointer<juce::AlertWindow> shown (dialog.get());

    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([this, shown] (int result)
    {
        if (shown != nullptr && shown == dialog.get())
            finished (result);
    }), false);

    // The field takes the keys at once: the framework would give them to the first button.
    if (auto* field = dialog->getTextEditor ("name"))
        field->grabKeyboardFocus();
}

void SavePresetDialog::close()
{
    if (dialog == nullptr)
        return;

    // Destroying it ends its modal state; the completion that follows finds nothing to do.
    auto closing = std::move (dialog);
    onSave = nullptr;
    closing.reset();
}

void SavePresetDialog::finished (int result)
{
    auto* field = dialog->getTextEditor ("name");
    const auto typed = field != nullptr ? field->getText() : juce::String();
    auto callback = std::move (onSave);
    close();

    if (result == 1 && callback != nullptr)
        callback (typed);
}

} // namespace tn
