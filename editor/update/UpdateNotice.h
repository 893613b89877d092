#pragma once

#include "../../shared/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tn
{

/** What the window does with the toolkit's update check: asks it at start and when the user asks,
    shows a result on the Update button, opens the update page and answers a manual check with a
    message box. The owner keeps this object for the window's lifetime: results that arrive after
    it is gone are dropped, and it owns the message box, which closes with it. */
class UpdateNotice
{
public:
    using NoticeCallback = std::function<void (const vl::UpdateInfo&)>;
    using ResultCallback = std::function<void (const vl::UpdateInfo&, bool answered)>;

    UpdateNotice() = default;
    ~UpdateNotice();

    /** The window's start: the toolkit asks at most once a day and otherwise answers from its
        cache. The result reaches the callback while this object exists. */
    void checkAtStart (NoticeCallback onNotice);

    /** "Check for Updates": always asks. The result and whether an answer came reach the callback
        while this object exists. */
    void checkNow (ResultCallback onResult);

    /** The Update button for a result: "Update to " and the version, its tooltip, and visible
        exactly when a newer version is known. */
    static void showOnButton (juce::Button& updateButton, const vl::UpdateInfo& info);

    /** Opens the result's download page, else the maker's web site, through the toolkit's guarded
        opener; false when it refused the address or could not open it. */
    static bool openUpdatePage (const vl::UpdateInfo& info);

    /** The answer to a manual check in a message box with one "OK", inside the window and in its
        look, at the window's scale times the text factor (showDialogInWindow); a box still open is
        closed first. */
    void showResult (const vl::UpdateInfo& info, bool answered, juce::Component& window, juce::LookAndFeel& lookAndFeel,
                     float scale);

    /** Closes the message box now. */
    void closeResult();

    /** The message box while it is open. */
    juce::AlertWindow* getResultBox() const noexcept   { return resultBox.get(); }

private:
    std::shared_ptr<const bool> alive = std::make_shared<const bool> (true);   // what the check callbacks look at
    std::unique_ptr<juce::AlertWindow> resultBox;

    JUCE_DECLARE_NON_COPYABLE (UpdateNotice)
};

} // namespace tn
