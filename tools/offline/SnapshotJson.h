#pragma once

#include "engine/analysis/AnalysisSnapshot.h"
#include "engine/analysis/CurveData.h"

#include <juce_core/juce_core.h>

namespace tn::offline
{

/** The snapshot as a JSON object: every member under its own name, curves as arrays, readings
    as nested objects. Values that are not finite become null. */
juce::var snapshotToJson (const AnalysisSnapshot& snapshot);

/** A reference analysis as a JSON object in the same way: every member under its own name. */
juce::var curveDataToJson (const CurveData& analysis);

} // namespace tn::offline
