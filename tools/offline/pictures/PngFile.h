#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tn::offline
{

/** Writes the image as a PNG through a temporary file and a rename, so that a reader never sees
    half a picture. Returns an empty text, or what went wrong. */
juce::String writePng (const juce::Image& image, const juce::File& file);

} // namespace tn::offline
