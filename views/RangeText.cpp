/*
 * Joins two already formatted values with the spaced dash separator.
 */
#include "RangeText.h"

namespace tn
{

juce::String formatRange (const juce::String& from, const juce::String& to)
{
    return from + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 ")) + to;
}

} // namespace tn
