#pragma once

#include "../../engine/analysis/AnalysisSnapshot.h"

namespace tn
{

/** The caption of what the user hears: the soloed bands ("LOW + HIGH") or the focused region's
    name in capitals, then, two spaces apart, "MONO" or "SIDE" when one of them is on. Empty with
    no solo and stereo listening. Shown by the stereo scope, the dynamics panel and the window. */
juce::String buildListenCaption (const AnalysisSnapshot& snapshot);

} // namespace tn
