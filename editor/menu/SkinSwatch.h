#pragma once

#include "../../shared/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace tn
{

/** A skin's swatch in the Skins menu: a transparent 64 x 16 image (times the scale) with four
    filled circles of diameter 12, their left edges at x = 2, 18, 34 and 50 and their tops at
    y = 2, in the skin's mix, reference, referenceMore and mixMore colours. Drawn at the menu's
    scale so that it stays sharp beside the menu's text. */
juce::Image makeSkinSwatch (const vl::Skin& skin, float scale = 1.0f);

} // namespace tn
