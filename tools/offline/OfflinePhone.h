#pragma once

#include "OfflineOptions.h"

#include <iosfwd>

namespace tn::offline
{

/** Lets real clients listen to the processor's output: starts the processor's phone stream on
    loopback, writes its address as the first line to `out`, paints the phone panel into the
    chosen PNG file when asked, and plays the mix (looped) through the processor at the audio's own
    pace until `input` ends. Returns an empty text, or what went wrong. */
juce::String streamToPhones (const OfflineOptions& options, std::istream& input, std::ostream& out);

} // namespace tn::offline
