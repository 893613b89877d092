#pragma once

#include "engine/AnalysisSnapshot.h"

#include <juce_core/juce_core.h>

namespace tn::offline
{

/** The snapshot as a JSON object: every member under its own name, curves as arrays, readings
    as nested objects. Values that are not finite become null. */
juce::var snapshotToJson (const AnalysisSnapshot& snapshot);

} // namespace tn::offline
