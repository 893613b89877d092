#include "ChooserWindow.h"

#include "DialogAbove.h"

#include "../menu/DialogPlacement.h"

#include <algorithm>

namespace tn
{

ChooserWindow::ChooserWindow()
    : juce::ResizableWindow ("Choose a reference song", juce::LookAndFeel::getDefaultLookAndFeel()
                                                            .findColour (juce::AlertWindow::backgroundColourId), false)
{
    // Clicks on the dialog's own ground (its title) reach this window, which is dragged by them.
    place.setInterceptsMouseClicks (false, true);
    place.onDialogsChanged = [this] { showDialog(); };
    place.onDialogHiddenOrGone = [this] { triggerAsyncUpdate(); };
    // The framework's limits for its dialog; this window's border resizes it.
    setResizable (true, false);
    setResizeLimits (300, 300, 1200, 1000);
    setContentNonOwned (&place, false);
    setContentComponentSize (dialogWidth, dialogHeight);
}

ChooserWindow::~ChooserWindow()
{
    clearContentComponent();
}

void ChooserWindow::openOver (juce::Component& window, float newWindowScale)
{
    over = &window;
    windowScale = newWindowScale;
}

float ChooserWindow::getDesktopScaleFactor() const
{
    return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

void ChooserWindow::userTriedToCloseWindow()
{
    for (auto* dialog : place.getChildren())
    {
        dialog->exitModalState (0);
        dialog->setVisible (false);
    }
}

void ChooserWindow::showDialog()
{
    const auto& dialogs = place.getChildren();

    if (std::none_of (dialogs.begin(), dialogs.end(), [] (const juce::Component* d) { return d->isVisible(); }))
    {
        if (isOnDesktop())
            removeFromDesktop();

        setVisible (false);
        return;
    }

    if (isOnDesktop())
        return;

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto windowOnScreen = over != nullptr ? over->getScreenBounds() : juce::Rectangle<int>();
    const auto* display = over != nullptr ? displays.getDisplayForRect (windowOnScreen) : displays.getPrimaryDisplay();

    if (display == nullptr)
        return;

    // The window's scale on the screen: the host's and the display's as the window has them.
    const auto onScreen = over != nullptr ? juce::Component::getApproximateScaleFactorForComponent (over) : 1.0f;
    const auto area = display->userArea;
    const auto p = placeDialogOnScreen (over != nullptr ? windowOnScreen : area, area, { getWidth(), getHeight() },
                                        onScreen * windowScale);

    // This window's own coordinates are the screen's divided by its scale.
    scale = p.scale;
    setTopLeftPosition (juce::roundToInt (p.topLeft.x / scale), juce::roundToInt (p.topLeft.y / scale));
    setAlwaysOnTop (over != nullptr && over->getTopLevelComponent()->isAlwaysOnTop());
    addToDesktop (getDesktopWindowStyleFlags());

    if (over != nullptr)
        keepAboveHostWindow (*this, *over);

    setVisible (true);
    toFront (true);
}

ChooserWindow::Place::~Place()
{
    for (auto* child : getChildren())
        child->removeComponentListener (this);
}

void ChooserWindow::Place::childrenChanged()
{
    for (auto* child : getChildren())
    {
        child->addComponentListener (this);

        // The framework's dialog is resized and moved by this window only.
        if (auto* dialog = dynamic_cast<juce::ResizableWindow*> (child))
        {
            dialog->setResizable (false, false);
            dialog->setDraggable (false);
            dialog->setInterceptsMouseClicks (false, true);
        }
    }

    fill();
    onDialogsChanged();
}

void ChooserWindow::Place::fill()
{
    for (auto* child : getChildren())
        if (child->getBounds() != getLocalBounds())
            child->setBounds (getLocalBounds());
}

} // namespace tn
