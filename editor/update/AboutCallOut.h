#pragma once

#include "../menu/OwnedCallOut.h"

namespace tn
{

/** Opens the about panel in the window's call-out, pointing at the Menu button (its bounds in the
    window), at the window scale times the text scale. */
void showAboutCallOut (OwnedCallOut& callOut, juce::Component& window, juce::Rectangle<int> menuButtonBounds,
                       float windowScale);

} // namespace tn
