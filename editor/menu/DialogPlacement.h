#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn
{

/** Where a dialog of the framework (laid out at its design size, as the framework lays it out)
    shows inside the window: scaled by the window's scale times the text factor, but never larger
    than leaves a margin around it inside the window, and centred on the window. */
struct DialogPlacement
{
    float scale = 1.0f;
    juce::Point<float> topLeft;     // in the window
};

/** The margin kept free around a dialog inside the window. */
inline constexpr float dialogMargin = 8.0f;

DialogPlacement placeDialog (juce::Point<int> windowSize, juce::Point<int> dialogSize, float wantedScale,
                             float margin = dialogMargin);

/** Shows a dialog that is a child of the window as placeDialog says: the dialog keeps its own
    design-size layout at its origin, and its transform scales and moves it. Called when the dialog
    opens and again whenever the window changes its size or scale. */
void showDialogInWindow (juce::Component& dialog, const juce::Component& window, float wantedScale);

} // namespace tn
