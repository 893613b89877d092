/*
 * Builds a juce::File only from an absolute path and takes its last part, with or without the
 * extension; any other path gives an empty string.
 */
#include "ReferenceFileName.h"

namespace tn
{

juce::String referenceFileName (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : juce::String();
}

juce::String referenceDisplayName (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileNameWithoutExtension() : juce::String();
}

} // namespace tn
