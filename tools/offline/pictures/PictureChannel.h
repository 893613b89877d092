#pragma once

#include "../OfflineOptions.h"

#include <ostream>

namespace tn::offline
{

/** --render-view: plays the mix through the processor with the asked views driven in audio time
    (one display frame every 1/60 s of processed audio), then paints each view with the software
    renderer into its PNG (through a temporary file and a rename) and prints one JSON line per
    picture. Returns an empty text, or what went wrong. */
juce::String renderPictures (const OfflineOptions& options, std::ostream& out);

} // namespace tn::offline
