#pragma once

#include "../OfflineOptions.h"

#include <ostream>

namespace tn::offline
{

/** --editor: builds the plug-in's window on the processor and plays the mix through it with the
    window's frames driven through the manual frame clock in audio time (one every 1/60 s of
    audio, at least 90 so that every animation settles), then puts the window on the display,
    opens what was asked for (the menu, the Skins sub-menu, the advanced panel, the about box),
    and paints the window together with the windows it opened with the software renderer into
    the PNG (through a temporary file and a rename). Prints one JSON line; with --layout-json
    also writes every visible child's name and bounds. Returns an empty text, or what went
    wrong. */
juce::String renderEditor (const OfflineOptions& options, std::ostream& out);

} // namespace tn::offline
