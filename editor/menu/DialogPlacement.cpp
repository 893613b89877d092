/*
 * Works out where a dialog laid out at its design size shows, and at what scale.
 * placeDialogOnScreen takes placeDialog's scale for the screen's size, then centres the dialog on
 * the window and clamps it inside the screen's margin. showDialogInWindow applies placeDialog's
 * result as the dialog's transform.
 */
#include "DialogPlacement.h"

#include <algorithm>
#include <cmath>

namespace tn
{

DialogPlacement placeDialog (juce::Point<int> windowSize, juce::Point<int> dialogSize, float wantedScale, float margin)
{
    DialogPlacement p;
    // A zero or negative dialog size counts as 1, so the room divisions below never divide by
    // zero.
    const auto w = (float) std::max (1, dialogSize.x), h = (float) std::max (1, dialogSize.y);
    const auto room = juce::Point<float> ((float) windowSize.x - 2.0f * margin, (float) windowSize.y - 2.0f * margin);
    const auto wanted = std::isfinite (wantedScale) && wantedScale > 0.0f ? wantedScale : 1.0f;

    // Within the window: a window too small even for that shows it as large as there is room for.
    p.scale = std::max (0.1f, std::min ({ wanted, room.x / w, room.y / h }));
    // Centred on the window; for example, a 400 x 300 window and a 200 x 100 dialog at scale 1
    // give (100, 100), while a 500-wide dialog wanting 1.5 in that window gets (400 - 16) / 500 =
    // 0.768.
    p.topLeft = { ((float) windowSize.x - p.scale * w) / 2.0f, ((float) windowSize.y - p.scale * h) / 2.0f };
    return p;
}

DialogPlacement placeDialogOnScreen (juce::Rectangle<int> window, juce::Rectangle<int> screen, juce::Point<int> dialogSize,
                                     float wantedScale, float margin)
{
    auto p = placeDialog ({ screen.getWidth(), screen.getHeight() }, dialogSize, wantedScale, margin);
    const auto w = p.scale * (float) std::max (1, dialogSize.x), h = p.scale * (float) std::max (1, dialogSize.y);
    const auto centre = window.toFloat().getCentre();
    const auto inside = [] (float wanted, float low, float high) { return std::max (low, std::min (wanted, high)); };
    // Each axis starts centred on the window, then is clamped between the screen's edge plus the
    // margin and the far edge minus the margin and the dialog's size.
    p.topLeft = { inside (centre.x - w / 2.0f, (float) screen.getX() + margin, (float) screen.getRight() - margin - w),
                  inside (centre.y - h / 2.0f, (float) screen.getY() + margin, (float) screen.getBottom() - margin - h) };
    return p;
}

void showDialogInWindow (juce::Component& dialog, const juce::Component& window, float wantedScale)
{
    const auto p = placeDialog ({ window.getWidth(), window.getHeight() }, { dialog.getWidth(), dialog.getHeight() }, wantedScale);
    // The origin is reset so the transform alone sets the position; any earlier position would
    // otherwise add to the translation.
    dialog.setTopLeftPosition (0, 0);
    dialog.setTransform (juce::AffineTransform::scale (p.scale).translated (p.topLeft));
}

} // namespace tn
