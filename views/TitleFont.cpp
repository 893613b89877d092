/*
 * Builds the panel titles' font: the shared bold face at the given height, with extra kerning.
 */
#include "TitleFont.h"

#include "../shared/Fonts.h"

namespace tn
{

juce::Font makeTitleFont (float height)
{
    return vl::makeFont (height, true).withExtraKerningFactor (0.14f);
}

} // namespace tn
