#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tn
{

/** Registers the formats that reference and mix files are read with: the framework's basic ones
    (WAV first, the default), then MP3 through libmpg123. */
void registerReferenceFormats (juce::AudioFormatManager& formats);

} // namespace tn
