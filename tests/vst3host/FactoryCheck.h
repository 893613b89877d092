#pragma once

// Reads the module's VST3 class factory directly through the SDK interfaces: the factory
// information and both classes (component and controller) with their ids and texts.

#include "Checker.h"

namespace tn::vst3host
{

/** Opens the module inside the bundle, checks its exports and its factory, and closes it again. */
void checkFactory (const juce::File& bundle, Checker& checker);

/** The module file that a VST3 host on this platform loads from the bundle. */
juce::File getModuleFile (const juce::File& bundle);

} // namespace tn::vst3host
