/*
 * Registers the framework's basic audio formats, then Mpg123AudioFormat, on a manager.
 */
#include "ReferenceFormats.h"

#include "Mpg123AudioFormat.h"

namespace tn
{

void registerReferenceFormats (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
    formats.registerFormat (new Mpg123AudioFormat(), false);
}

} // namespace tn
