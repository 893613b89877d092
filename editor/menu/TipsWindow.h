#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tn
{

/** A window's tooltip window, which exists exactly while the process-wide "showTips" setting is
    on. "Show Tips" flips the setting (toggleTips) and updates its own window; every other open
    window follows on its next frame (isBehindSetting, then update). */
class TipsWindow
{
public:
    /** The tooltip window shows the tips of the owner's components, after 500 ms. */
    explicit TipsWindow (juce::Component& owner);
    ~TipsWindow();

    /** Creates or deletes the tooltip window to match the cached setting. */
    void update();

    /** The setting changed since update() last applied it. */
    bool isBehindSetting() const;

    /** Hides the tip that shows, if one does. */
    void hideTip();

    /** The setting update() last applied. */
    bool isShown() const noexcept                     { return shown; }

    juce::TooltipWindow* getWindow() const noexcept   { return window.get(); }

    /** Flips the "showTips" setting (the process-wide cache, then the maker's settings file). */
    static void toggleTips();

private:
    juce::Component& owner;
    std::unique_ptr<juce::TooltipWindow> window;
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE (TipsWindow)
};

} // namespace tn
