#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn::offline
{

/** Rests the mouse over a view that stands on no window, as a hover would: the view gets
    mouseEnter and mouseMove at the point (view coordinates). On screen a view has painted before
    the mouse arrives, and some find what lies under the mouse in what they painted last, so the
    view paints once first. */
inline void restMouseOn (juce::Component& view, juce::Point<float> at)
{
    view.createComponentSnapshot (view.getLocalBounds());

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &view, &view, now, at, now, 0, false);
    view.mouseEnter (event);
    view.mouseMove (event);
}

} // namespace tn::offline
