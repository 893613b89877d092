#pragma once

#include "../OfflineOptions.h"

#include <ostream>

namespace tn::offline
{

/** --editor: plays the mix through the processor, then builds the plug-in's window on it in a
    window on the display, drives 90 display frames at 60 Hz through the manual frame clock so
    that every animation settles, opens what was asked for (the menu, the Skins sub-menu, the
    advanced panel, the about box), and paints the window together with the windows it opened
    with the software renderer into the PNG (through a temporary file and a rename). Prints one
    JSON line; with --layout-json also writes every visible child's name and bounds. Returns an
    empty text, or what went wrong. */
juce::String renderEditor (const OfflineOptions& options, std::ostream& out);

} // namespace tn::offline
