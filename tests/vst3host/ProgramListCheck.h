#pragma once

// Reads the plug-in's program lists through the component's VST3 unit interface, as a host's
// program browser does: every listed program has a name.

#include "Checker.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tn::vst3host
{

void checkProgramLists (juce::AudioPluginInstance& instance, Checker& checker);

} // namespace tn::vst3host
