#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** The bold, widely spaced font of the panel titles ("SPECTRUM", "STEREO", "BANDS",
    "DYNAMICS"): the toolkit's bold face with an extra kerning of 0.14. */
juce::Font makeTitleFont (float height);

} // namespace tn
