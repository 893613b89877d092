#pragma once

#include "../shared/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** The bright text colour at an alpha: the translucent whites of the meter panels' lines, scales
    and captions. */
inline juce::Colour white (float alpha)
{
    return juce::Colour (vl::colours::textBright).withAlpha (alpha);
}

} // namespace tn
