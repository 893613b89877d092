#pragma once

#include "OfflineOptions.h"

#include "engine/AnalysisSnapshot.h"

namespace tn::offline
{

/** Runs the processor over the whole mix (the side-chain file looped alongside) in blocks of the
    chosen size, running one analysis step after every block on this thread with a clock that
    follows the audio's time, so a run is deterministic. Fills the snapshot published after the
    last block and returns an empty text, or returns what went wrong. */
juce::String renderOffline (const OfflineOptions& options, AnalysisSnapshot& result);

} // namespace tn::offline
