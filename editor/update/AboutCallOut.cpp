/*
 * Opens the shared about panel in the window's call-out.
 */
#include "AboutCallOut.h"

#include "../../shared/AboutPanel.h"
#include "../../shared/Palette.h"

namespace tn
{

void showAboutCallOut (OwnedCallOut& callOut, juce::Component& window, juce::Rectangle<int> menuButtonBounds,
                       float windowScale)
{
    // The panel's text scale is the global text scale times the window scale.
    callOut.open (vl::createAboutPanel (vl::getTextScale() * windowScale), menuButtonBounds, window);
}

} // namespace tn
