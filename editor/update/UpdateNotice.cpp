/*
 * Links the window to the toolkit's update check and owns the message box that answers a manual
 * check. Both check callbacks hold only a weak pointer to alive, so a result that comes back after
 * this object is destroyed is dropped. The box is a child of the window but is owned here, and it
 * is closed on replacement, on its OK button and in the destructor.
 */
#include "UpdateNotice.h"

#include "UpdateNoticeText.h"
#include "../menu/DialogPlacement.h"
#include "../../shared/OpenUrl.h"

namespace tn
{

UpdateNotice::~UpdateNotice()
{
    // This removes the box from the window before this object, its owner, goes away.
    closeResult();
}

void UpdateNotice::checkAtStart (NoticeCallback onNotice)
{
    vl::checkForUpdate (false, [owner = std::weak_ptr<const bool> (alive), onNotice = std::move (onNotice)]
                               (const vl::UpdateInfo& info, bool)
    {
        // The second argument, whether an answer came, plays no part in the start-up notice.
        if (! owner.expired() && onNotice != nullptr)
            onNotice (info);
    });
}

void UpdateNotice::checkNow (ResultCallback onResult)
{
    vl::checkForUpdate (true, [owner = std::weak_ptr<const bool> (alive), onResult = std::move (onResult)]
                              (const vl::UpdateInfo& info, bool answered)
    {
        if (! owner.expired() && onResult != nullptr)
            onResult (info, answered);
    });
}

void UpdateNotice::showOnButton (juce::Button& updateButton, const vl::UpdateInfo& info)
{
    updateButton.setButtonText (getUpdateButtonText (info.version));
    updateButton.setTooltip (getUpdateButtonTooltip (info.version));
    // The caption and tooltip are set even when the button stays hidden.
    updateButton.setVisible (info.available);
}

bool UpdateNotice::openUpdatePage (const vl::UpdateInfo& info)
{
    return vl::openUrl (getUpdatePageAddress (info, vl::getProductInfo()));
}

void UpdateNotice::showResult (const vl::UpdateInfo& info, bool answered, juce::Component& window,
                               juce::LookAndFeel& lookAndFeel, float scale)
{
    // Any previous box is closed first, so at most one box exists.
    closeResult();

    // Built as the framework's asynchronous message box builds it, but owned here and shown in
    // the window, where it follows the window's scale.
    resultBox.reset (lookAndFeel.createAlertWindow (updateCheckTitle, getUpdateCheckText (info, answered, vl::getProductInfo()),
                                                    "OK", {}, {}, juce::MessageBoxIconType::InfoIcon, 1, &window));
    // The box keeps a pointer to this look, so the look must outlive the box.
    resultBox->setLookAndFeel (&lookAndFeel);
    window.addAndMakeVisible (*resultBox);
    showDialogInWindow (*resultBox, window, scale);

    juce::Component::SafePointer<juce::AlertWindow> shown (resultBox.get());

    // false tells the modal state not to delete the box, because resultBox owns it.
    resultBox->enterModalState (true, juce::ModalCallbackFunction::create ([this, shown] (int)
    {
        // A box that closeResult already deleted leaves shown null, so a late callback never
        // closes a newer box.
        if (shown != nullptr && shown == resultBox.get())
            closeResult();
    }), false);
}

void UpdateNotice::closeResult()
{
    // resultBox is emptied before the box is destroyed, so any callback that runs during
    // destruction sees no current box and does not close it again.
    auto closing = std::move (resultBox);
    closing.reset();
}

} // namespace tn
