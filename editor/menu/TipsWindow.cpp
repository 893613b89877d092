/*
 * Keeps one window's tooltip window in step with the process-wide tips setting: toggleTips flips
 * the setting, isBehindSetting spots the gap and update closes it.
 */
#include "TipsWindow.h"

#include "../../shared/Settings.h"

namespace tn
{

TipsWindow::TipsWindow (juce::Component& windowOwner)
    : owner (windowOwner)
{
}

TipsWindow::~TipsWindow() = default;

void TipsWindow::update()
{
    // Cached so that isBehindSetting can compare later reads with what was applied here.
    shown = vl::getShowTips();

    if (! shown)
        window.reset();
    else if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (&owner, 500);
}

void TipsWindow::hideTip()
{
    if (window != nullptr)
        window->hideTip();
}

bool TipsWindow::isBehindSetting() const
{
    return shown != vl::getShowTips();
}

void TipsWindow::toggleTips()
{
    vl::setShowTips (! vl::getShowTips());
}

} // namespace tn
