#pragma once

// An instance of the plug-in as the host test creates each one: at 48 kHz with 512-sample blocks,
// the creation checked.

#include "Checker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tn::vst3host
{

inline std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::VST3PluginFormat& format,
                                                                  const juce::PluginDescription& description,
                                                                  Checker& checker)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
    checker.expect (instance != nullptr, "create an instance: " + error);
    return instance;
}

} // namespace tn::vst3host
