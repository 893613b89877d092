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

/** Where a dialog in a window of its own shows on the screen: scaled by wantedScale (the
    window's scale on the screen times its own scale and text factor), but never larger than
    leaves the margin free inside the screen's area, centred on the window and moved inside that
    area where the window is near its edge. window and screen are in the same screen coordinates;
    topLeft is in them too. */
DialogPlacement placeDialogOnScreen (juce::Rectangle<int> window, juce::Rectangle<int> screen, juce::Point<int> dialogSize,
                                     float wantedScale, float margin = dialogMargin);

/** Shows a dialog that is a child of the window as placeDialog says: the dialog keeps its own
    design-size layout at its origin, and its transform scales and moves it. Called when the dialog
    opens and again whenever the window changes its size or scale. */
void showDialogInWindow (juce::Component& dialog, const juce::Component& window, float wantedScale);

} // namespace tn
