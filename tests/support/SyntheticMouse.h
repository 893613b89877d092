#pragma once

// Mouse events made up by a test and handed straight to a component's mouse handlers.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tn::test
{

/** An event of the main mouse at a position inside the component, with the press at downAt. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt,
                                    juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &c, &c, now, downAt, now, clicks, at != downAt);
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    return mouseEvent (c, at, at, mods);
}

/** A wheel movement of the given deltas (one notch is about 1 on a real wheel). */
inline juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

} // namespace tn::test
